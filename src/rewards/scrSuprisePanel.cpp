/*
 * Shows a surprise offer and passes the player's acceptance to the game. HandleMe has to run
 * first: it stores the kind that WatchAd sends on and the amount that is read back when the reward
 * is paid.
 */
#include "rewards/scrSuprisePanel.h"

#include "records/CurrentyConvert.h"
#include "rewards/rewards_game.h"

namespace kw {

void scrSuprisePanel::WatchAd() {
  if (RewardsGame* game = RewardsGame::Current()) game->WatchSurpriseAd(isTc);
}

void scrSuprisePanel::HandleMe(bool _isTc, const BigInt& value) {
  if (_isTc) {
    if (imageDisplayer) imageDisplayer->SetSprite(tcSprite);
    if (textDisplayer) textDisplayer->SetText(ToDecimal(value) + " TC!");
  } else {
    if (imageDisplayer) imageDisplayer->SetSprite(dollarSprite);
    if (textDisplayer) textDisplayer->SetText(CurrentyConvert::FormatBigInt(value, false, false) + " Dollar!");
  }
  // Stored even if the image or text is not set, because the payout reads this value and not the
  // label.
  currentValue = value;
  isTc = _isTc;
}

}  // namespace kw
