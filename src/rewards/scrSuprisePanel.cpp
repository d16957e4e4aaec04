#include "rewards/scrSuprisePanel.h"

#include "core/scrGameManager.h"
#include "records/CurrentyConvert.h"

namespace kw {

void scrSuprisePanel::WatchAd() {
  if (auto* gm = scrGameManager::Instance()) gm->WatchAdForSupriseReward(isTc);
}

void scrSuprisePanel::HandleMe(bool _isTc, const BigInt& value) {
  if (_isTc) {
    if (imageDisplayer) imageDisplayer->SetSprite(tcSprite);
    if (textDisplayer) textDisplayer->SetText(ToDecimal(value) + " TC!");
  } else {
    if (imageDisplayer) imageDisplayer->SetSprite(dollarSprite);
    if (textDisplayer) textDisplayer->SetText(CurrentyConvert::FormatBigInt(value, false, false) + " Dollar!");
  }
  currentValue = value;
  isTc = _isTc;
}

}  // namespace kw
