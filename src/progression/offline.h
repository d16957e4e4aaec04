// Income earned while the game was closed, the idle panel that offers it, and the boost.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/runtime.h"
#include "records/bigint.h"

namespace kw {

class ProgressionGame;
class scrGeneratorItem;

class OfflineIncome {
 public:
  // Views of the controller's fields, so a scene or a test that sets those sets these.
  struct Fields {
    BigInt& currentMoney;
    BigInt& currentIdleIncome;
    float& currentBoostDuration;
    const std::int32_t& currentRecoin;
    std::int64_t& latestSeen;
    double& seenRealTime;
    const std::vector<scrGeneratorItem*>& gens;
    UiNode* const& idlePanel;
    UiText* const& idleIncomeDisplayer;
  };
  OfflineIncome(const Component& owner, ProgressionGame& game, Fields fields)
      : owner_(owner), game_(game), f_(fields) {}

  void IdleStart();
  BigInt GetIdleTotalIncome(int seconds);
  void IdlePanelButton(int choice);
  void IdleIncomeReward(bool isFailed);

 private:
  // The payout reaches money and disk at once: the stored amount is spent.
  void Pay(BigInt paid);

  const Component& owner_;
  ProgressionGame& game_;
  Fields f_;
};

// The boost: rewarded videos add time, the frame step and the time away use it up.
class BoostTime {
 public:
  BoostTime(const Component& owner, ProgressionGame& game, float& currentBoostDuration,
            UiImage* const& boostDurationDisplayer)
      : owner_(owner), game_(game), duration_(currentBoostDuration), displayer_(boostDurationDisplayer) {}

  void BoostAdButton();
  void Boost();
  void DisplayerBoostDuration();

 private:
  const Component& owner_;
  ProgressionGame& game_;
  float& duration_;
  UiImage* const& displayer_;
};

}  // namespace kw
