// A whole game without a device: the runtime on an outside world held in memory (or a store
// the caller lends), a clock that moves only when told, a log that keeps every line, seeded
// draws that a test can script, a device that records what it was asked, scripted videos and
// game services, and the real scenes. The driver, the soak, the simulator, the benchmarks,
// the fuzz targets and the tests all play through it.
//
// The world outlives any number of runs, so a run can end (cleanly, or as a crash) and the
// next start on the same store. Only one run is open at a time: the controller is a single
// instance.
#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/runtime.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/pref_store.h"
#include "platform/random.h"
#include "platform/recording_os.h"
#include "platform/scripted_ads.h"
#include "platform/scripted_services.h"
#include "records/game_data.h"

namespace kw {

class scrGameManager;

struct HeadlessOptions {
  LocalDateTime clockStart = {2026, 1, 1, 12, 0, 0};
  // The game's draws come from this seed once the scripted ones are used up.
  std::uint64_t seed = 12345;
  // Whether the world has rewarded videos and game services at all.
  bool ads = true;
  bool services = true;

  // A world without videos or game services, as the benchmarks and the simulator play.
  static HeadlessOptions Bare() {
    HeadlessOptions o;
    o.ads = false;
    o.services = false;
    return o;
  }
};

// A name path or name that finds no node, or more than one.
class NodeNotFound : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class HeadlessGame {
 public:
  explicit HeadlessGame(HeadlessOptions options = {});
  // Ends an open run as a crash would: no quit.
  ~HeadlessGame();
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;

  // --- The outside world, kept across runs ---
  MemoryPrefStore memory;
  ManualClock clock;
  CapturingLog log;
  ScriptedRandomSource random;
  RecordingOs os;
  ScriptedAdService ads;
  ScriptedGameServices services;
  bool withAds;
  bool withServices;

  // The next runs save to `store` (an SQLite file, a store that fails), which outlives them;
  // null goes back to `memory`.
  void UseStore(PrefStore* store) { store_ = store ? store : &memory; }
  PrefStore& Store() const { return *store_; }
  // The next runs log to `sink` instead of `log` (a tool that counts or echoes lines).
  void UseLog(Log* sink) { log_ = sink ? sink : &log; }
  // The next runs show the videos of `service` (one that outlives several runs) instead of
  // `ads`.
  void UseAds(AdService* service) { ads_ = service ? service : &ads; }
  HostEnv Env();

  // --- Runs ---
  // A new runtime with the real scenes built from the shipped data set, from `data` (copied),
  // or from a builder of the caller's own; it loads `scene`, or nothing when `scene` is
  // kNoScene. Nothing is ticked yet. An open run is closed first, as a crash.
  static constexpr int kNoScene = -1;
  Runtime& Open(int scene);
  Runtime& Open(int scene, const GameData& data);
  Runtime& Open(int scene, Runtime::SceneBuilder builder);
  // Open, then the first frame (every start step, the start-up sequence included).
  Runtime& Start(int scene, double dt = 0);
  // As the program starts again: real time from 0 and a device with nothing asked of it yet.
  void Relaunch();
  // The run ends without a quit, as a crash or a killed process ends it.
  void Close();
  // The player quits: the game saves and stops; the runtime stays to be looked at.
  void Quit();
  bool IsOpen() const { return rt_ != nullptr; }
  Runtime& Rt() const { return *rt_; }
  // The controller of the game scene, when one is up.
  scrGameManager* Controller() const;

  // --- Time ---
  // One frame of `dt`: the clock moves, then the runtime ticks.
  void Frame(double dt);
  // Frames of `dt` until `seconds` have passed (exact binary fractions keep the sums exact).
  void Play(double seconds, double dt);
  // A stay in the background: pause, time passes without frames, resume.
  void Background(double seconds);
  // Time passes with no run or no frame (the game is closed).
  void Sleep(double seconds) { clock.Advance(seconds); }

  // --- Nodes, by name path ("gen3/buyButton") or a name unique in the scene ---
  UiNode* Find(std::string_view pathOrName) const;
  // The node, or NodeNotFound saying whether the name is unknown or not unique.
  UiNode& Node(std::string_view pathOrName) const;
  template <class T>
  T& Handle(std::string_view pathOrName) const {
    T* h = Node(pathOrName).Get<T>();
    if (!h) throw NodeNotFound("no such handle on '" + std::string(pathOrName) + "'");
    return *h;
  }
  // A button's binding, whatever the button's state (as the game's own code calls it).
  void Invoke(std::string_view pathOrName) const { Handle<UiButton>(pathOrName).Invoke(); }
  // A press by the player: false when the button is missing, hidden or off.
  bool Press(std::string_view pathOrName) const;
  bool Visible(std::string_view pathOrName) const;
  // The first text at or below the node.
  const std::string& TextOf(std::string_view pathOrName) const;

 private:
  Runtime& Create(Runtime::SceneBuilder builder, int scene);

  PrefStore* store_ = &memory;
  Log* log_ = &log;
  AdService* ads_ = &ads;
  std::unique_ptr<Runtime> rt_;
};

}  // namespace kw
