// A runtime holding one of the two real scenes, with the outside world of a test.
#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/os.h"
#include "platform/pref_store.h"
#include "platform/random.h"
#include "scenes/scenes.h"

namespace kw::scenetest {

struct QuietOs : OperatingSystem {
  void MoveTaskToBack() override {}
  void Quit() override {}
  void OpenUrl(const std::string&) override {}
};

class SceneRuntime {
 public:
  // Without `load`, the caller fills the store and loads the scene itself.
  explicit SceneRuntime(int index, const GameData& data = ShippedData(), bool load = true) {
    rt = std::make_unique<Runtime>(HostEnv{&store, &clock, &log, &random, nullptr, nullptr, &os},
                                   SceneBuilderFor(data));
    if (load) rt->LoadScene(index);
  }

  UiNode& Node(const std::string& pathOrName) const {
    UiNode* n = rt->Tree().Find(pathOrName);
    if (!n) throw std::runtime_error("no node " + pathOrName);
    return *n;
  }
  template <class T>
  T& Handle(const std::string& pathOrName) const {
    T* h = Node(pathOrName).Get<T>();
    if (!h) throw std::runtime_error("no such handle on " + pathOrName);
    return *h;
  }
  // A press through the binding, whatever the button's state.
  void Press(const std::string& pathOrName) const { Handle<UiButton>(pathOrName).Invoke(); }
  bool Visible(const std::string& pathOrName) const { return Node(pathOrName).IsShownInHierarchy(); }
  void Run(double seconds, double step = 0.1) {
    for (double t = 0; t < seconds; t += step) {
      clock.Advance(step);
      rt->Tick(step);
    }
  }

  MemoryPrefStore store;
  ManualClock clock;
  CapturingLog log;
  ScriptedRandomSource random;
  QuietOs os;
  std::unique_ptr<Runtime> rt;
};

// Every node of the tree below the root, depth first.
inline std::vector<UiNode*> AllNodes(Runtime& rt) {
  std::vector<UiNode*> out;
  for (auto& child : rt.Tree().Root().Children()) child->Visit([&](UiNode& n) { out.push_back(&n); });
  return out;
}

}  // namespace kw::scenetest
