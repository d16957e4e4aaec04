// The two scene builders behind BuildScene.
#pragma once
#include "engine/runtime.h"
#include "records/game_data.h"

namespace kw::scene {

void BuildTutorialScene(Runtime& rt, const GameData& data);
void BuildGameScene(Runtime& rt, const GameData& data);

}  // namespace kw::scene
