// The runtime: the scene tree, the components' lifecycle, delayed calls by name and frame
// routines. One game thread; front ends feed it time and input.
#pragma once
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/routine.h"
#include "engine/ui.h"
#include "platform/ads.h"
#include "platform/clock.h"
#include "platform/game_services.h"
#include "platform/log.h"
#include "platform/os.h"
#include "platform/pref_store.h"
#include "platform/random.h"

namespace kw {

class Runtime;

// A due time that never comes: nothing changes until the next input.
inline constexpr double kNeverDue = std::numeric_limits<double>::infinity();

// The outside world, as one bundle of references that outlive the runtime. Ads and game
// services may be absent.
struct HostEnv {
  PrefStore* store = nullptr;
  GameClock* clock = nullptr;
  Log* log = nullptr;
  RandomSource* random = nullptr;
  AdService* ads = nullptr;
  GameServices* services = nullptr;
  OperatingSystem* os = nullptr;
};

// Base of every game component. Hooks run in this order: OnCreate (when the component
// comes into the scene), OnShown (when its node is visible then), OnStart (before the
// first frame it sees), OnFrame and OnLateFrame (every frame), OnPause, OnQuit.
class Component : public Attachment {
 public:
  ~Component() override;

  virtual void OnCreate() {}
  virtual void OnStart() {}
  // The plain hooks note that they ran: a component that keeps them changes nothing by itself.
  virtual void OnFrame() { plainFrame_ = true; }
  virtual void OnLateFrame() { plainLateFrame_ = true; }
  virtual void OnPause(bool /*paused*/) {}
  virtual void OnQuit() {}
  virtual void OnShown() {}
  virtual void OnHidden() {}

  // Seconds of game time from now to the first frame that may change what this component
  // shows or keeps, were no input to come: 0 for the next frame, kNeverDue for none. A frame
  // at or after that time must run; the frames before it may be skipped (the time they would
  // have counted goes into that one frame) with the same result. A component that overrides
  // OnFrame or OnLateFrame answers for them; otherwise it is taken to need every frame.
  virtual double NextDue() const { return plainFrame_ && plainLateFrame_ ? kNeverDue : 0; }

  Runtime& Rt() const { return *runtime_; }
  bool HasRuntime() const { return runtime_ != nullptr; }
  PrefStore& Store() const;
  Log& Logger() const;
  const GameClock& Clock() const;
  double DeltaTime() const;

  // Starts a routine; its first pass runs at once. It dies with this component.
  void StartRoutine(FrameRoutine routine);
  // Calls the operation registered under `name` after `seconds` of game time.
  void Invoke(const std::string& name, double seconds);
  void StopRoutines();

 protected:
  // Operations reachable by name for Invoke.
  void RegisterCall(std::string name, std::function<void()> fn) { calls_[std::move(name)] = std::move(fn); }

 private:
  friend class Runtime;
  void NodeShown() final;
  void NodeHidden() final;
  Runtime* runtime_ = nullptr;
  bool created_ = false;
  bool started_ = false;
  bool plainFrame_ = false, plainLateFrame_ = false;
  std::unordered_map<std::string, std::function<void()>> calls_;
};

class Runtime {
 public:
  // Builds scene `index` under the tree's root.
  using SceneBuilder = std::function<void(Runtime&, int index)>;

  Runtime(HostEnv env, SceneBuilder builder);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  const HostEnv& Env() const { return env_; }
  UiTree& Tree() { return tree_; }
  ChangeList& Changes() { return tree_.Changes(); }

  // Replaces the scene now: every root node not kept across scenes is destroyed, the
  // builder makes the new one and its components are created. Use RequestScene from
  // inside game code: that load happens at the start of the next frame.
  void LoadScene(int index);
  void RequestScene(int index) { pendingScene_ = index; }
  int SceneIndex() const { return sceneIndex_; }

  // One frame: pending scene load, creation of new components, OnStart of those not
  // started, every OnFrame, due routines and delayed calls, then every OnLateFrame.
  void Tick(double dt);
  // Seconds of game time from now to the first frame that may change anything: a pending scene
  // or component start, a component's own answer (Component::NextDue), a routine's resumption,
  // a delayed call. 0 for the next frame, kNeverDue when only input can change something. A
  // host may skip the frames before it and tick once for the whole time, with the result of
  // frame-by-frame play; after any input it asks again.
  double NextDue() const;
  void Pause(bool paused);
  void Quit();
  bool Paused() const { return paused_; }
  bool QuitRequested() const { return quit_; }

  double DeltaTime() const { return dt_; }
  double GameTime() const { return gameTime_; }
  long long FrameCount() const { return frames_; }

  // The label beat: labels refreshed from a sampled amount (an income per second, a time to
  // afford, a fast row's merged pay) move at most once per kLabelBeat of game time, counted in
  // the multiples a frame passes, so that a screen of them changes in a few frames a second
  // rather than with every pay. Frame-by-frame play and a sleeping host see the same beats.
  static constexpr double kLabelBeat = 0.25;
  // Whether this frame passed a beat (the first frame does).
  bool OnLabelBeat() const;
  // Seconds of game time from now to the first beat frame at least `after` from now.
  double ToLabelBeat(double after = 0) const;

  // Input for the next frame.
  void KeyDown(const std::string& key) { keysNext_.insert(key); }
  bool GetKeyDown(const std::string& key) const { return keys_.count(key) != 0; }

  // Player input by node id: false when nothing on that node reacted.
  bool Click(int nodeId);
  bool SetToggle(int nodeId, bool on);
  bool SetDropdown(int nodeId, int index);

  // Copies a template under a container and creates the copy's components at once.
  UiNode& Instantiate(const UiNode& source, UiNode& parent);
  void Destroy(UiNode& node) { tree_.Destroy(node); }

  // Runs OnCreate (and OnShown) of components attached since the last call.
  void CreatePending();

  // Every component, in creation order (skipping destroyed ones).
  template <class T>
  std::vector<T*> FindAll() const {
    std::vector<T*> out;
    for (auto* c : components_)
      if (c)
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
  }

 private:
  friend class Component;
  struct RoutineEntry {
    Component* owner;
    FrameRoutine routine;
    double due;  // game time; resumed at the first frame at or after it
    long long frame;  // not resumed again within the frame that scheduled it
  };
  struct CallEntry {
    Component* owner;
    std::string name;
    double due;
  };
  void Adopt(Attachment* a);
  void Forget(Component* c);
  void Schedule(Component* owner, FrameRoutine routine);
  void RunRoutines();
  void RunCalls();
  void Compact();

  HostEnv env_;
  SceneBuilder builder_;
  UiTree tree_;
  std::vector<Component*> components_;  // null where one was destroyed
  std::vector<Component*> pendingCreate_;
  std::vector<std::vector<Component*>*> creating_;  // batches CreatePending is working through
  std::vector<RoutineEntry> routines_;
  std::vector<CallEntry> calls_;
  std::unordered_set<std::string> keys_, keysNext_;
  int sceneIndex_ = -1;
  int pendingScene_ = -1;
  double dt_ = 0;
  double gameTime_ = 0;
  long long frames_ = 0;
  bool paused_ = false;
  bool quit_ = false;
  bool dirtyComponents_ = false;
};

}  // namespace kw
