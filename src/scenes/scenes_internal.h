// The two scene builders behind BuildScene.
#pragma once
#include "core/game_data.h"
#include "host/runtime.h"

namespace kw::scene {

void BuildTutorialScene(Runtime& rt, const GameData& data);
void BuildGameScene(Runtime& rt, const GameData& data);

}  // namespace kw::scene
