// Income earned while the game was closed, the idle panel that offers it, and the boost.
#include "progression/offline.h"

#include <algorithm>
#include <optional>
#include <string>

#include "generators/scrGeneratorItem.h"
#include "platform/clock.h"
#include "progression/progression_game.h"
#include "progression/progression_text.h"
#include "records/numeric.h"
#include "records/stored_amount.h"

namespace kw {

namespace {

constexpr int kMaxAwaySeconds = 172800;  // 48 hours
constexpr float kMaxBoost = 28800;       // 8 hours
constexpr float kBoostRefusedAbove = 25200;
constexpr float kBoostPerAd = 7200;
constexpr int kOfflineBoostFactor = 5;

// Whole seconds since the last save, at most 48 hours (`capped` says the cap cut it). A clock
// set back counts as no time away, so it can neither lengthen the boost nor the rows'
// remaining cycles.
int AwaySeconds(const std::optional<LocalDateTime>& last, const LocalDateTime& now, bool& capped) {
  capped = false;
  if (!last) return 0;
  const double away = static_cast<double>(now.ToSeconds() - last->ToSeconds());
  capped = away > kMaxAwaySeconds;
  return std::clamp(TruncToInt(away), 0, kMaxAwaySeconds);
}

}  // namespace

void OfflineIncome::IdleStart() {
  PrefStore& store = owner_.Store();
  const GameClock& clock = owner_.Clock();
  const LocalDateTime now = clock.LocalNow();
  const std::optional<LocalDateTime> last = LocalDateTime::Parse(store.GetString("lastQuit", now.Format()));
  if (!last) owner_.Logger().Warning("Stored \"lastQuit\" is not a date and time; counting no time away");
  bool capped = false;
  const int away = AwaySeconds(last, now, capped);
  // A last quit later than now is a clock set back: the game goes on from the later time.
  f_.latestSeen = std::max(now.ToSeconds(), last ? last->ToSeconds() : now.ToSeconds());
  f_.seenRealTime = clock.RealTimeSinceStartup();
  BigInt total = GetIdleTotalIncome(away) + ReadStoredBigInt(store, owner_.Logger(), "idleStoredMoney", "0");

  float& boost = f_.currentBoostDuration;
  boost = store.GetFloat("boostDuration", 0);
  if (boost > 0) total *= kOfflineBoostFactor;
  boost = std::max(boost - static_cast<float>(away), 0.0f);

  // Saved without the recoin bonus: the next start adds it again to the whole.
  store.SetString("idleStoredMoney", ToDecimal(total));
  store.Flush();
  if (total <= 0) return;

  if (f_.idlePanel) f_.idlePanel->Show();
  if (f_.currentRecoin >= 2) total += total * f_.currentRecoin / 8000;
  SetText(f_.idleIncomeDisplayer, game_.Translation(98) + " " + progression::BigText(total));
  f_.currentIdleIncome = total;
  game_.AwayCounted(away, capped);
}

BigInt OfflineIncome::GetIdleTotalIncome(int seconds) {
  BigInt total = 0;
  for (scrGeneratorItem* row : f_.gens)
    if (row) total += row->GetIdleIncome(seconds);
  return total;
}

void OfflineIncome::Pay(BigInt paid) {
  f_.currentMoney += paid;
  game_.Earned(paid);
  f_.currentIdleIncome = 0;
  PrefStore& store = owner_.Store();
  store.SetString("money", ToDecimal(f_.currentMoney));
  store.SetString("idleStoredMoney", "0");
  store.Flush();
  game_.MoneyChanged();
}

void OfflineIncome::IdlePanelButton(int choice) {
  if (choice == 0) {
    // Paid by the reward handler; until then the amount stays stored for the next start.
    game_.RequestRewardAd(RewardType::idleIncomeReward);
    if (f_.idlePanel) f_.idlePanel->Hide();
    return;
  }
  Pay(f_.currentIdleIncome);
  if (f_.idlePanel) f_.idlePanel->Hide();
  game_.MoneyGlow();
}

void OfflineIncome::IdleIncomeReward(bool isFailed) { Pay(isFailed ? f_.currentIdleIncome : f_.currentIdleIncome * 2); }

void BoostTime::BoostAdButton() { game_.RequestRewardAd(RewardType::boost); }

void BoostTime::Boost() {
  if (duration_ > kBoostRefusedAbove) {
    owner_.Logger().Info("Max boost time!");
    return;
  }
  duration_ = std::min(duration_ + kBoostPerAd, kMaxBoost);
  owner_.Store().SetFloat("boostDuration", duration_);
  DisplayerBoostDuration();
}

void BoostTime::DisplayerBoostDuration() {
  if (displayer_) displayer_->SetFill(duration_ / kMaxBoost);
}

}  // namespace kw
