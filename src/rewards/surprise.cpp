#include "core/scrGameManager.h"
#include "generators/scrGeneratorItem.h"
#include "presentation/feedback.h"
#include "rewards/scrAdController.h"
#include "rewards/scrSuprisePanel.h"

namespace kw {

void scrGameManager::OpenSurprisePanel() {
  suprizeBallon->SetTrigger("click");
  // The first tap of a run makes the balloon rarer for the rest of it.
  if (supriseTimer == 30) supriseTimer = 120;
  currentSupriseTimer = supriseTimer;
  supriseChange = 75;

  auto random = Rt().Env().random->NewGenerator();
  bool isTc = random->Range(0, 100) >= 80;
  BigInt value = 0;
  if (isTc) {
    value = random->Range(1, 5);
  } else {
    for (scrGeneratorItem* gen : gens) value += gen->GetTimedMoney(1);
    value += 300;
    if (currentRecoin >= 1) value += value * currentRecoin / 10000;
  }
  suprisePanel->HandleMe(isTc, value);
  suprisePanel->Node().Show();
}

void scrGameManager::CloseSurprisePane() { suprisePanel->Node().Hide(); }

void scrGameManager::WatchAdForSupriseReward(bool isTc) {
  CloseSurprisePane();
  if (auto* ads = scrAdController::Instance())
    ads->ShowRewardAd(isTc ? RewardType::supriseTc : RewardType::supriseMoney);
}

void scrGameManager::GetSupriseReward(bool isTc) {
  BigInt value = suprisePanel->GetCurrentReward();
  Logger().Info(ToDecimal(value));
  if (isTc) {
    teslaCoin += ToInt32(value);
    DisplayTeslaCoin();
    // Coins paid for a watched video must survive a crash right after it.
    Store().SetInt("teslaCoin", teslaCoin);
    Store().Flush();
  } else {
    currentMoney += value;
    DisplayCurrentMoney();
    if (scrFeedback* fb = scrFeedback::Instance()) fb->Gained(value);
  }
}

void scrGameManager::SendSuprise() { suprizeBallon->SetTrigger("flow"); }

}  // namespace kw
