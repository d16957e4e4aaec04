/*
 * Sets the amount notation from the player's stored preference, then hands over to the builder of
 * the scene asked for. An unknown index builds nothing and is logged if there is a log.
 */
#include "scenes/scenes.h"

#include <string>

#include "records/CurrentyConvert.h"
#include "scenes/scenes_internal.h"

namespace kw {

void BuildSceneFrom(Runtime& rt, int index, const GameData& data) {
  // Both scenes show amounts from their first frame on, in the player's notation.
  if (PrefStore* store = rt.Env().store) {
    const std::int32_t n = store->GetInt("notation", 0);
    // A stored number outside 0 to kNotationCount - 1 becomes Standard, so the cast yields a
    // listed notation.
    CurrentyConvert::SetNotation(n >= 0 && n < kNotationCount ? static_cast<Notation>(n) : Notation::Standard);
  }
  if (index == kTutorialScene)
    scene::BuildTutorialScene(rt, data);
  else if (index == kGameScene)
    scene::BuildGameScene(rt, data);
  else if (rt.Env().log)
    rt.Env().log->Error("No scene " + std::to_string(index));
}

void BuildScene(Runtime& rt, int index) { BuildSceneFrom(rt, index, ShippedData()); }

Runtime::SceneBuilder SceneBuilderFor(const GameData& data) {
  return [data](Runtime& rt, int index) { BuildSceneFrom(rt, index, data); };
}

}  // namespace kw
