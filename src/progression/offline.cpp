// Income earned while the game was closed, the idle panel that offers it, and the boost.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "core/scrGameManager.h"
#include "generators/scrGeneratorItem.h"
#include "presentation/feedback.h"
#include "presentation/statistics.h"
#include "progression/progression_text.h"
#include "rewards/scrAdController.h"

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

void scrGameManager::IdleStart() {
  PrefStore& store = Store();
  const LocalDateTime now = Clock().LocalNow();
  const std::optional<LocalDateTime> last = LocalDateTime::Parse(store.GetString("lastQuit", now.Format()));
  if (!last) Logger().Warning("Stored \"lastQuit\" is not a date and time; counting no time away");
  bool capped = false;
  const int away = AwaySeconds(last, now, capped);
  // A last quit later than now is a clock set back: the game goes on from the later time.
  latestSeen = std::max(now.ToSeconds(), last ? last->ToSeconds() : now.ToSeconds());
  seenRealTime = Clock().RealTimeSinceStartup();
  BigInt total = GetIdleTotalIncome(away) + ReadBigInt("idleStoredMoney", "0");

  currentBoostDuration = store.GetFloat("boostDuration", 0);
  if (currentBoostDuration > 0) total *= kOfflineBoostFactor;
  currentBoostDuration = std::max(currentBoostDuration - static_cast<float>(away), 0.0f);

  // Saved without the recoin bonus: the next start adds it again to the whole.
  store.SetString("idleStoredMoney", ToDecimal(total));
  store.Flush();
  if (total <= 0) return;

  if (idlePanel) idlePanel->Show();
  if (currentRecoin >= 2) total += total * currentRecoin / 8000;
  SetText(idleIncomeDisplayer, progression::Translation(*this, 98) + " " + progression::BigText(total));
  currentIdleIncome = total;
  if (scrFeedback* fb = scrFeedback::Instance()) fb->Away(away, capped);
}

BigInt scrGameManager::GetIdleTotalIncome(int seconds) {
  BigInt total = 0;
  for (scrGeneratorItem* row : gens)
    if (row) total += row->GetIdleIncome(seconds);
  return total;
}

void scrGameManager::IdlePanelButton(int choice) {
  if (choice == 0) {
    // Paid by the reward handler; until then the amount stays stored for the next start.
    if (auto* ads = scrAdController::Instance()) ads->ShowRewardAd(RewardType::idleIncomeReward);
    if (idlePanel) idlePanel->Hide();
    return;
  }
  currentMoney += currentIdleIncome;
  if (statistics) statistics->MoneyEarned(currentIdleIncome);
  if (scrFeedback* fb = scrFeedback::Instance()) fb->Gained(currentIdleIncome);
  currentIdleIncome = 0;
  Store().SetString("money", ToDecimal(currentMoney));
  Store().SetString("idleStoredMoney", "0");
  Store().Flush();
  DisplayCurrentMoney();
  if (idlePanel) idlePanel->Hide();
  MakeMoneyDisplayerGlow();
}

void scrGameManager::IdleIncomeReward(bool isFailed) {
  const BigInt paid = isFailed ? currentIdleIncome : currentIdleIncome * 2;
  currentMoney += paid;
  if (statistics) statistics->MoneyEarned(paid);
  if (scrFeedback* fb = scrFeedback::Instance()) fb->Gained(paid);
  currentIdleIncome = 0;
  Store().SetString("money", ToDecimal(currentMoney));
  Store().SetString("idleStoredMoney", "0");
  Store().Flush();
  DisplayCurrentMoney();
}

void scrGameManager::BoostAdButton() {
  if (auto* ads = scrAdController::Instance()) ads->ShowRewardAd(RewardType::boost);
}

void scrGameManager::Boost() {
  if (currentBoostDuration > kBoostRefusedAbove) {
    Logger().Info("Max boost time!");
    return;
  }
  currentBoostDuration = std::min(currentBoostDuration + kBoostPerAd, kMaxBoost);
  Store().SetFloat("boostDuration", currentBoostDuration);
  DisplayerBoostDuration();
}

void scrGameManager::DisplayerBoostDuration() {
  if (boostDurationDisplayer) boostDurationDisplayer->SetFill(currentBoostDuration / kMaxBoost);
}

}  // namespace kw
