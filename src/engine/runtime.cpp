/*
 * Drives the scene's components frame by frame on one accumulated game time. Attaching a component
 * to the tree queues it, CreatePending runs its creation hooks, and Tick then starts it, gives it
 * frames and runs the routines and named calls that have come due. A hook may destroy components,
 * so Forget nulls their entries in the shared lists instead of erasing them, which keeps the index
 * loops valid. NextDue reads the same lists to tell a host how long it may sleep.
 */
#include "engine/runtime.h"

#include <cmath>

#include <algorithm>

namespace kw {

Component::~Component() {
  if (runtime_) runtime_->Forget(this);
}

PrefStore& Component::Store() const { return *runtime_->Env().store; }
Log& Component::Logger() const { return *runtime_->Env().log; }
const GameClock& Component::Clock() const { return *runtime_->Env().clock; }
double Component::DeltaTime() const { return runtime_->DeltaTime(); }

void Component::StartRoutine(FrameRoutine routine) { runtime_->Schedule(this, std::move(routine)); }

void Component::Invoke(const std::string& name, double seconds) {
  runtime_->calls_.push_back({this, name, runtime_->gameTime_ + seconds});
}

void Component::StopRoutines() {
  // Entries only lose their owner here and RunRoutines erases them after its pass, so a routine
  // may stop itself or its siblings while it runs. Calls queued by Invoke are untouched.
  for (auto& r : runtime_->routines_)
    if (r.owner == this) r.owner = nullptr;
}

// Before creation a visibility change is dropped, because CreatePending calls OnShown itself after
// OnCreate; passing it on here would run OnShown first.
void Component::NodeShown() {
  if (created_) OnShown();
}
void Component::NodeHidden() {
  if (created_) OnHidden();
}

Runtime::Runtime(HostEnv env, SceneBuilder builder) : env_(env), builder_(std::move(builder)) {
  tree_.onAttach = [this](Attachment* a) { Adopt(a); };
}

Runtime::~Runtime() {
  // Components go with the tree; they must not call back into a half-destroyed runtime.
  for (auto* c : components_)
    if (c) c->runtime_ = nullptr;
  for (auto* c : pendingCreate_)
    if (c) c->runtime_ = nullptr;
  routines_.clear();
  components_.clear();
  tree_.onAttach = nullptr;
}

void Runtime::Adopt(Attachment* a) {
  auto* c = dynamic_cast<Component*>(a);
  if (!c) return;
  c->runtime_ = this;
  components_.push_back(c);
  pendingCreate_.push_back(c);
}

void Runtime::Forget(Component* c) {
  std::replace(components_.begin(), components_.end(), c, static_cast<Component*>(nullptr));
  std::replace(pendingCreate_.begin(), pendingCreate_.end(), c, static_cast<Component*>(nullptr));
  for (auto* batch : creating_) std::replace(batch->begin(), batch->end(), c, static_cast<Component*>(nullptr));
  for (auto& r : routines_)
    if (r.owner == c) r.owner = nullptr;
  for (auto& k : calls_)
    if (k.owner == c) k.owner = nullptr;
  dirtyComponents_ = true;
}

void Runtime::Compact() {
  if (!dirtyComponents_) return;
  components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
  dirtyComponents_ = false;
}

void Runtime::CreatePending() {
  // Creation may create more components (copies) or destroy some (a second singleton): Forget
  // clears a destroyed one from the batches being created, so nothing here searches the list.
  while (!pendingCreate_.empty()) {
    // Taking the list leaves pendingCreate_ empty, so components attached by a hook wait for the
    // next round, or are created by a nested CreatePending when the hook calls Instantiate. That
    // nesting is why creating_ is a stack of batches.
    std::vector<Component*> batch = std::exchange(pendingCreate_, {});
    creating_.push_back(&batch);
    struct Done {
      std::vector<std::vector<Component*>*>& stack;
      ~Done() { stack.pop_back(); }
    } done{creating_};
    for (size_t i = 0; i < batch.size(); ++i) {
      Component* c = batch[i];
      if (!c) continue;
      c->created_ = true;
      c->OnCreate();
      // The hook may have destroyed c.
      if (!batch[i]) continue;
      if (c->Node().IsShownInHierarchy()) c->OnShown();
    }
  }
}

void Runtime::LoadScene(int index) {
  // Cleared first, so a scene requested by the builder or by a creation hook survives this load
  // and is taken up by the next Tick.
  pendingScene_ = -1;
  // Collected before destroying, since Destroy edits the child list being walked.
  std::vector<UiNode*> doomed;
  for (auto& child : tree_.Root().Children())
    if (!child->KeepAcrossScenes()) doomed.push_back(child.get());
  for (auto* n : doomed) tree_.Destroy(*n);
  Compact();
  sceneIndex_ = index;
  if (builder_) builder_(*this, index);
  CreatePending();
}

void Runtime::Schedule(Component* owner, FrameRoutine routine) {
  double wait = routine.Resume();
  if (routine.Done()) return;
  // A negative wait means the next frame: the entry is due at once, but the stored frame number
  // holds it back within this one. WaitSeconds{0.5} at game time 2.0 is due at 2.5.
  routines_.push_back({owner, std::move(routine), wait < 0 ? gameTime_ : gameTime_ + wait, frames_});
}

void Runtime::RunRoutines() {
  // Routines started during this pass wait for the next frame.
  size_t count = routines_.size();
  for (size_t i = 0; i < count; ++i) {
    if (!routines_[i].owner) continue;
    if (routines_[i].frame == frames_ || gameTime_ < routines_[i].due) continue;
    FrameRoutine r = std::move(routines_[i].routine);
    double wait = r.Resume();
    // The routine may have destroyed its owner, or started routines (the vector may move).
    if (!routines_[i].owner || r.Done()) {
      routines_[i].owner = nullptr;
      continue;
    }
    routines_[i].routine = std::move(r);
    // The new wait counts from this frame, not from the old due time: a routine due at 1.0 but
    // resumed at 1.1 that waits 0.5 is next due at 1.6.
    routines_[i].due = wait < 0 ? gameTime_ : gameTime_ + wait;
    routines_[i].frame = frames_;
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& r) { return !r.owner; }),
                  routines_.end());
}

void Runtime::RunCalls() {
  size_t count = calls_.size();
  // Due calls are copied out and removed before any of them runs, so an operation can Invoke
  // itself again without disturbing the walk; even with a delay of 0 it waits for the next frame.
  // Calls run in the order they were queued, not by due time.
  std::vector<CallEntry> due;
  for (size_t i = 0; i < count; ++i)
    if (calls_[i].owner && gameTime_ >= calls_[i].due) {
      due.push_back(calls_[i]);
      calls_[i].owner = nullptr;
    }
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](auto& c) { return !c.owner; }), calls_.end());
  for (auto& c : due) {
    // An earlier call in this batch may have destroyed the owner, and Forget does not reach this
    // local copy. The pointer is only compared here, before anything is read through it.
    if (std::find(components_.begin(), components_.end(), c.owner) == components_.end()) continue;
    auto it = c.owner->calls_.find(c.name);
    if (it != c.owner->calls_.end())
      it->second();
    else
      env_.log->Warning("Trying to Invoke method: " + c.name + " couldn't be called.");
  }
}

void Runtime::Tick(double dt) {
  if (pendingScene_ >= 0) LoadScene(pendingScene_);
  // Keys reported during a frame collect in keysNext_, so GetKeyDown sees each press in one Tick
  // only.
  keys_ = std::move(keysNext_);
  keysNext_.clear();
  dt_ = dt;
  gameTime_ += dt;
  ++frames_;
  CreatePending();
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c && !c->started_) {
      c->started_ = true;
      c->OnStart();
    }
  }
  // Picks up components attached by OnStart. They are created now, but without started_ they get
  // no OnFrame until the next Tick has started them.
  CreatePending();
  for (size_t i = 0; i < components_.size(); ++i)
    if (Component* c = components_[i]; c && c->started_) c->OnFrame();
  RunRoutines();
  RunCalls();
  for (size_t i = 0; i < components_.size(); ++i)
    if (Component* c = components_[i]; c && c->started_) c->OnLateFrame();
  Compact();
  keys_.clear();
}

bool Runtime::OnLabelBeat() const {
  return frames_ <= 1 || std::floor((gameTime_ - dt_) / kLabelBeat) < std::floor(gameTime_ / kLabelBeat);
}

// At game time 0.3 the answer is 0.2, to the beat at 0.5; with `after` 0.5 it is 0.7, to the beat
// at 1.0. Exactly on 0.5 it is 0.25, because the beat just passed does not count again.
double Runtime::ToLabelBeat(double after) const {
  // The next multiple strictly ahead, or the first one at or past `after`: a frame that ends on
  // a multiple passes it.
  const double beat =
      std::max(std::floor(gameTime_ / kLabelBeat) + 1, std::ceil((gameTime_ + std::max(after, 0.0)) / kLabelBeat));
  return beat * kLabelBeat - gameTime_;
}

double Runtime::NextDue() const {
  if (quit_ || paused_) return kNeverDue;
  if (pendingScene_ >= 0 || !pendingCreate_.empty() || !keysNext_.empty()) return 0;
  double due = kNeverDue;
  for (const Component* c : components_) {
    if (!c) continue;
    if (!c->started_) return 0;
    due = std::min(due, c->NextDue());
    if (due <= 0) return 0;
  }
  for (const RoutineEntry& r : routines_)
    if (r.owner) due = std::min(due, r.due - gameTime_);
  for (const CallEntry& k : calls_)
    if (k.owner) due = std::min(due, k.due - gameTime_);
  // NaN from a component counts as the next frame.
  return due > 0 ? due : 0;
}

void Runtime::Pause(bool paused) {
  paused_ = paused;
  for (size_t i = 0; i < components_.size(); ++i)
    if (Component* c = components_[i]; c && c->started_) c->OnPause(paused);
}

void Runtime::Quit() {
  quit_ = true;
  for (size_t i = 0; i < components_.size(); ++i)
    if (Component* c = components_[i]; c && c->started_) c->OnQuit();
  // The host's own last flush.
  if (env_.store) env_.store->Flush();
}

bool Runtime::Click(int nodeId) {
  UiNode* n = tree_.FindById(nodeId);
  if (!n) return false;
  // Visibility is not checked here because Press does it; the PlayerSet methods do not, so
  // SetToggle and SetDropdown check it themselves.
  auto* b = n->Get<UiButton>();
  return b && b->Press();
}

bool Runtime::SetToggle(int nodeId, bool on) {
  UiNode* n = tree_.FindById(nodeId);
  if (!n || !n->IsShownInHierarchy()) return false;
  auto* t = n->Get<UiToggle>();
  if (!t) return false;
  t->PlayerSet(on);
  return true;
}

bool Runtime::SetDropdown(int nodeId, int index) {
  UiNode* n = tree_.FindById(nodeId);
  if (!n || !n->IsShownInHierarchy()) return false;
  auto* d = n->Get<UiDropdown>();
  if (!d) return false;
  d->PlayerSet(index);
  return true;
}

UiNode& Runtime::Instantiate(const UiNode& source, UiNode& parent) {
  UiNode& copy = tree_.Copy(source, parent);
  // Runs after the whole copy is built and its references remapped, so OnCreate sees a complete
  // subtree.
  CreatePending();
  return copy;
}

}  // namespace kw
