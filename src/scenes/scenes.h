// The two scenes, built from the game data: every node the components reference, the
// containers of the screen, the components with their scene fields, and the bindings.
// Node names are listed in src/scenes/NODES.md.
#pragma once
#include "engine/runtime.h"
#include "records/game_data.h"

namespace kw {

inline constexpr int kTutorialScene = 0;
inline constexpr int kGameScene = 1;

// Builds scene `index` (0 tutorial, 1 game) from the shipped data under the tree's root.
void BuildScene(Runtime& rt, int index);
// The same from other data (tests, balance experiments).
void BuildSceneFrom(Runtime& rt, int index, const GameData& data);
// A scene builder for a Runtime that keeps its own copy of `data`.
Runtime::SceneBuilder SceneBuilderFor(const GameData& data);

}  // namespace kw
