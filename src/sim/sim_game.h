// The real game scene, played headlessly by an automated player: a runtime on a store in
// memory, time counted in frames of one fixed step, and the player's hands on the scene's
// own buttons.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "hosts/headless/headless_game.h"
#include "platform/log.h"
#include "platform/pref_store.h"
#include "records/bigint.h"
#include "records/game_data.h"

namespace kw {
class scrGameManager;
class scrGeneratorItem;
class scrStatistics;
}  // namespace kw

namespace kw::sim {

// The frame step of frame-by-frame play. A power of two: every countdown of the game (cycle
// times, the boost) then loses exactly one step per frame, without rounding.
inline constexpr double kDefaultStep = 1.0 / 64;

// Keeps warnings and errors, counts the information lines: a long run logs millions.
class CountingLog : public Log {
 public:
  void Write(LogLevel level, std::string_view line) override;
  long long infoLines = 0;
  std::map<std::string, int> problems;  // "warning: ..." / "error: ..." with their counts
};

// A free reborn as the player took it.
struct RebornTaken {
  double seconds = 0;
  std::int32_t recoinBefore = 0;  // the recoin held just before
  std::int32_t collected = 0;  // the recoin the reborn added
};

class SimGame {
 public:
  // Loads the game scene on a store holding `saved` (the tutorial counts as done). `seed` feeds
  // the game's own random draws. `step` must be a power of two.
  explicit SimGame(const GameData& data, double step = kDefaultStep, std::uint64_t seed = 1,
                   const std::map<std::string, PrefValue>& saved = {});
  ~SimGame();
  SimGame(const SimGame&) = delete;
  SimGame& operator=(const SimGame&) = delete;

  scrGameManager& Gm() const;
  scrStatistics* Stats() const;
  Runtime& Rt() { return game_.Rt(); }
  const CountingLog& GameLog() const { return log_; }
  MemoryPrefStore& Store() { return game_.memory; }

  double Step() const { return step_; }
  // Frames since start-up; the start-up frame itself has no length.
  long long Frame() const { return frame_; }
  double Seconds() const { return static_cast<double>(frame_) * step_; }

  // `frames` frames of play in one runtime tick.
  void Advance(long long frames);

  // The player's hands. Each presses the scene's button for it, as a player can: only when the
  // button takes presses; false when it does not or nothing changed.
  bool BuyUnit(int gen);
  bool StartCycle(int gen);
  bool HireManager(int id);
  bool BuyUpgrade(int position);
  bool FreeReborn();

  // Units, managers and upgrades bought through the hands above, and when the last one was.
  long long Purchases() const { return purchases_; }
  double LastPurchaseSeconds() const { return lastPurchase_; }
  const std::vector<RebornTaken>& Reborns() const { return reborns_; }

 private:
  bool Bought(bool done);


  double step_;
  long long frame_ = 0;
  CountingLog log_;
  HeadlessGame game_;
  long long purchases_ = 0;
  double lastPurchase_ = 0;
  std::vector<RebornTaken> reborns_;
};

// log10 of a positive amount of any size; -infinity for 0 and below.
double Log10(const BigInt& v);

// True when `step` is a positive power of two (1/64, 0.25, 1, 2 ...).
bool IsPowerOfTwo(double step);

}  // namespace kw::sim
