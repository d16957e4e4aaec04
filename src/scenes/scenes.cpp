#include "scenes/scenes.h"

#include <string>

#include "scenes/scenes_internal.h"

namespace kw {

void BuildSceneFrom(Runtime& rt, int index, const GameData& data) {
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
