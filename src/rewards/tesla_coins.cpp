/*
 * Spending lowers the shared balance, redraws the label, calls HandleSelf on each non-null gate
 * and only then writes the new balance to the store.
 */
#include "rewards/tesla_coins.h"

#include "records/CurrentyConvert.h"
#include "rewards/scrTcControl.h"

namespace kw {

void TeslaCoins::DisplayTeslaCoin() {
  if (displayer_) displayer_->SetText(CurrentyConvert::FormatFloat(static_cast<float>(teslaCoin_), false, false));
  for (scrTcControl* gate : gates_)
    if (gate) gate->HandleSelf();
}

void TeslaCoins::SpendTeslaCoin(int amount) {
  teslaCoin_ -= amount;
  DisplayTeslaCoin();
  owner_.Store().SetInt("teslaCoin", teslaCoin_);
}

}  // namespace kw
