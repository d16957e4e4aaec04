// The controller's answers to managers, reborn, upgrades and the offline income
// (progression/progression_game.h).
#include "core/scrGameManager.h"
#include "presentation/feedback.h"
#include "presentation/statistics.h"
#include "rewards/scrAdController.h"

namespace kw {

// Passes progression events on to the ads, the statistics and the feedback. The ad controller and
// the feedback are looked up at each call, and a missing one means the event is silently skipped,
// so progression code need not test for them.
void scrGameManager::RequestRewardAd(RewardType type) {
  if (auto* ads = scrAdController::Instance()) ads->ShowRewardAd(type);
}

// Counts and announces the amount without adding it to currentMoney; crediting it is left to the
// caller.
void scrGameManager::Earned(const BigInt& amount) {
  if (statistics) statistics->MoneyEarned(amount);
  if (scrFeedback* fb = scrFeedback::Instance()) fb->Gained(amount);
}

void scrGameManager::AwayCounted(int seconds, bool capped) {
  if (scrFeedback* fb = scrFeedback::Instance()) fb->Away(seconds, capped);
}

// The feedback object also words the refusal, so the text is built only when there is one to show
// it.
void scrGameManager::RefusedNeedGenerator(UiButton& button, int row) {
  if (scrFeedback* fb = scrFeedback::Instance()) fb->Refused(button, fb->NeedGeneratorText(row));
}

void scrGameManager::RefusedNeedMoney(UiButton& button, const BigInt& missing) {
  if (scrFeedback* fb = scrFeedback::Instance()) fb->Refused(button, fb->NeedMoneyText(missing));
}

void scrGameManager::RefusedNeed(UiButton& button, const std::string& amount) {
  if (scrFeedback* fb = scrFeedback::Instance()) fb->Refused(button, fb->NeedText(amount));
}

}  // namespace kw
