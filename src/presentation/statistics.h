// The player's statistics: money earned, cycles run, reborns, time played and the best income
// per second. The controller tells the component what happens; the counters are saved with
// the bulk save under their own keys and shown on the statistics panel.
#pragma once
#include <cstdint>
#include <string>

#include "engine/runtime.h"
#include "records/bigint.h"

namespace kw {

struct GameView;

// Money per second the generators make now: every row with units pays its income per cycle,
// with the game's boost and recoin factors, once per cycle length. Rows without a manager
// count as kept running, which is what a tapping player gets.
BigInt IncomePerSecond(const GameView& gm);

// "h:mm:ss" with as many hours as it takes, e.g. 27:03:09.
std::string PlayTimeText(double seconds);

class scrStatistics : public Component {
 public:
  // Saved keys.
  static constexpr const char* kMoneyEarnedKey = "statMoneyEarned";
  static constexpr const char* kCyclesKey = "statCycles";
  static constexpr const char* kRebornsKey = "statReborns";
  static constexpr const char* kTimePlayedKey = "statTimePlayed";
  static constexpr const char* kBestIncomeKey = "statBestIncome";

  // The panel's value labels, set by the scene.
  UiText* moneyEarnedDisplayer = nullptr;
  UiText* cyclesDisplayer = nullptr;
  UiText* rebornsDisplayer = nullptr;
  UiText* timePlayedDisplayer = nullptr;
  UiText* bestIncomeDisplayer = nullptr;

  BigInt moneyEarned = 0;  // cycle income in play, offline income collected, income of background stays
  std::int64_t cyclesRun = 0;  // production cycles that paid while playing
  std::int32_t reborns = 0;
  double timePlayed = 0;  // seconds of frames, the foreground only
  BigInt bestIncomePerSecond = 0;

  // Reads the counters; after the start-up repair of the store, which runs before.
  void OnStart() override;
  void OnFrame() override;
  void OnShown() override;

  // Told by the controller.
  void CycleFinished(const BigInt& paid);
  void MoneyEarned(const BigInt& amount);
  void Reborned();
  // Writes the counters; the bulk save flushes them with the rest.
  void Save(PrefStore& store) const;

  void Display();

 private:
  void SampleIncome();
  // Play time of the last income sample; one a second is plenty and keeps cycles cheap.
  double lastSample_ = -1;
  double sinceDisplay_ = 0;
};

}  // namespace kw
