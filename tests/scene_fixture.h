// Tests on the two real scenes, with the outside world of a test: the headless game without
// videos or game services.
#pragma once
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "hosts/headless/headless_game.h"
#include "scenes/scenes.h"

namespace kw::scenetest {

class SceneRuntime : public HeadlessGame {
 public:
  // Without `load`, the caller fills the store and loads the scene itself.
  explicit SceneRuntime(int index, const GameData& data = ShippedData(), bool load = true) : HeadlessGame(HeadlessOptions::Bare()) {
    rt = &Open(load ? index : kNoScene, data);
  }

  // A press through the binding, whatever the button's state.
  void Press(const std::string& pathOrName) const { Invoke(pathOrName); }
  void Run(double seconds, double step = 0.1) { Play(seconds, step); }
  // The game quits and opens again on the same store `secondsAway` later, to its first frame.
  void Reopen(double secondsAway = 0) {
    Quit();
    Close();
    clock.Advance(secondsAway);
    rt = &Open(kGameScene, ShippedData());
    rt->Tick(0);
  }

  MemoryPrefStore& store = memory;
  Runtime* rt = nullptr;
};

// Every node of the tree below the root, depth first.
inline std::vector<UiNode*> AllNodes(Runtime& rt) {
  std::vector<UiNode*> out;
  for (auto& child : rt.Tree().Root().Children()) child->Visit([&](UiNode& n) { out.push_back(&n); });
  return out;
}

}  // namespace kw::scenetest
