#include "core/scrGameManager.h"
#include "records/CurrentyConvert.h"
#include "rewards/scrTcControl.h"

namespace kw {

void scrGameManager::DisplayTeslaCoin() {
  if (currentTeslaCoinDisplayer)
    currentTeslaCoinDisplayer->SetText(CurrentyConvert::FormatFloat(static_cast<float>(teslaCoin), false, false));
  for (scrTcControl* gate : tcControlList)
    if (gate) gate->HandleSelf();
}

void scrGameManager::SpendTeslaCoin(int amount) {
  teslaCoin -= amount;
  DisplayTeslaCoin();
  Store().SetInt("teslaCoin", teslaCoin);
}

bool scrGameManager::isTcEnough(int price) const { return teslaCoin >= price; }

}  // namespace kw
