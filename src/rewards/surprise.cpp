/*
 * Builds the balloon's offer and pays it after the video. Opening draws the kind and amount and
 * hands them to the panel, which holds them while the video plays; GetSupriseReward then reads the
 * amount back from there.
 */
#include "rewards/surprise.h"

#include "generators/scrGeneratorItem.h"
#include "rewards/rewards_game.h"
#include "rewards/scrAdController.h"
#include "rewards/scrSuprisePanel.h"
#include "rewards/tesla_coins.h"

namespace kw {

void Surprise::OpenSurprisePanel() {
  ui_.suprizeBallon->SetTrigger("click");
  // The first tap of a run makes the balloon rarer for the rest of it.
  if (timers_.supriseTimer == 30) timers_.supriseTimer = 120;
  timers_.currentSupriseTimer = timers_.supriseTimer;
  timers_.supriseChange = 75;

  auto random = owner_.Rt().Env().random->NewGenerator();
  // The draw is 0 to 99, so 80 to 99 gives coins: a 20 in 100 chance. The amount is then 1 to 4.
  bool isTc = random->Range(0, 100) >= 80;
  BigInt value = 0;
  if (isTc) {
    value = random->Range(1, 5);
  } else {
    for (scrGeneratorItem* gen : gens_) value += gen->GetTimedMoney(1);
    // The fixed part keeps the offer above zero when the generators yield nothing.
    value += 300;
    // Each recoin adds a ten-thousandth. Multiplying first keeps the precision: 10300 with 50
    // recoin adds 515000 / 10000 = 51, giving 10351.
    if (wallet_.currentRecoin >= 1) value += value * wallet_.currentRecoin / 10000;
  }
  ui_.suprisePanel->HandleMe(isTc, value);
  ui_.suprisePanel->Node().Show();
}

void Surprise::CloseSurprisePane() { ui_.suprisePanel->Node().Hide(); }

void Surprise::WatchAdForSupriseReward(bool isTc) {
  CloseSurprisePane();
  if (auto* ads = scrAdController::Instance())
    ads->ShowRewardAd(isTc ? RewardType::supriseTc : RewardType::supriseMoney);
}

// `isTc` must match the kind offered, since the panel returns a bare number.
void Surprise::GetSupriseReward(bool isTc) {
  BigInt value = ui_.suprisePanel->GetCurrentReward();
  owner_.Logger().Info(ToDecimal(value));
  if (isTc) {
    wallet_.teslaCoin += ToInt32(value);
    coins_.DisplayTeslaCoin();
    // Coins paid for a watched video must survive a crash right after it.
    owner_.Store().SetInt("teslaCoin", wallet_.teslaCoin);
    owner_.Store().Flush();
  } else {
    wallet_.currentMoney += value;
    game_.MoneyChanged();
    game_.Gained(value);
  }
}

void Surprise::SendSuprise() { ui_.suprizeBallon->SetTrigger("flow"); }

}  // namespace kw
