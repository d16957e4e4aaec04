/*
 * Drives one runtime at a time against a world that outlives it. The Open overloads and Start all
 * go through Create, which closes the previous run and hands the new runtime the pointers gathered
 * by Env. Time moves only through the shared clock, which is advanced before the runtime ticks.
 * Frame, Play and Background need an open run, while lookups by name treat a closed one as finding
 * nothing.
 */
#include "hosts/headless/headless_game.h"

#include <utility>

#include "core/scrGameManager.h"
#include "scenes/scenes.h"

namespace kw {

HeadlessGame::HeadlessGame(HeadlessOptions options)
    : clock(options.clockStart), random(options.seed), withAds(options.ads), withServices(options.services) {}

HeadlessGame::~HeadlessGame() { Close(); }

HostEnv HeadlessGame::Env() {
  // A switch that is off gives null, even when UseAds has lent a service.
  return HostEnv{store_, &clock, log_, &random, withAds ? ads_ : nullptr, withServices ? &services : nullptr, &os};
}

Runtime& HeadlessGame::Create(Runtime::SceneBuilder builder, int scene) {
  // The old runtime must go first: assigning over rt_ alone would destroy it only after the new
  // one was built, with two alive at once.
  Close();
  rt_ = std::make_unique<Runtime>(Env(), std::move(builder));
  if (scene != kNoScene) rt_->LoadScene(scene);
  return *rt_;
}

// The shipped data set is built without a copy of it, as the page does.
Runtime& HeadlessGame::Open(int scene) {
  return Create([](Runtime& rt, int index) { BuildScene(rt, index); }, scene);
}

Runtime& HeadlessGame::Open(int scene, const GameData& data) { return Create(SceneBuilderFor(data), scene); }

Runtime& HeadlessGame::Open(int scene, Runtime::SceneBuilder builder) { return Create(std::move(builder), scene); }

Runtime& HeadlessGame::Start(int scene, double dt) {
  Open(scene);
  Frame(dt);
  return *rt_;
}

void HeadlessGame::Relaunch() {
  Close();
  clock.RestartRealTime();
  os = RecordingOs{};
}

void HeadlessGame::Close() { rt_.reset(); }

void HeadlessGame::Quit() {
  if (rt_) rt_->Quit();
}

scrGameManager* HeadlessGame::Controller() const { return rt_ ? scrGameManager::Instance() : nullptr; }

void HeadlessGame::Frame(double dt) {
  clock.Advance(dt);
  rt_->Tick(dt);
}

void HeadlessGame::Play(double seconds, double dt) {
  // dt must be above zero. Only whole frames run: 1 second at 0.3 takes four frames and moves the
  // clock by 1.2.
  for (double t = 0; t < seconds; t += dt) Frame(dt);
}

void HeadlessGame::Background(double seconds) {
  rt_->Pause(true);
  clock.Advance(seconds);
  rt_->Pause(false);
}

UiNode* HeadlessGame::Find(std::string_view pathOrName) const { return rt_ ? rt_->Tree().Find(pathOrName) : nullptr; }

UiNode& HeadlessGame::Node(std::string_view pathOrName) const {
  if (UiNode* n = Find(pathOrName)) return *n;
  const std::string name(pathOrName);
  // Find gives null for a shared name too, so the count tells the two failures apart.
  if (rt_ && rt_->Tree().CountNamed(pathOrName) > 1)
    throw NodeNotFound("node name '" + name + "' is not unique; give its path");
  throw NodeNotFound("unknown node '" + name + "'");
}

bool HeadlessGame::Press(std::string_view pathOrName) const {
  UiNode* n = Find(pathOrName);
  UiButton* b = n ? n->Get<UiButton>() : nullptr;
  return b && b->Press();
}

bool HeadlessGame::Visible(std::string_view pathOrName) const {
  UiNode* n = Find(pathOrName);
  return n && n->IsShownInHierarchy();
}

const std::string& HeadlessGame::TextOf(std::string_view pathOrName) const {
  UiText* t = Node(pathOrName).GetInChildren<UiText>();
  if (!t) throw NodeNotFound("node '" + std::string(pathOrName) + "' has no text");
  return t->Text();
}

}  // namespace kw
