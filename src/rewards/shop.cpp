#include <string>

#include "core/scrGameManager.h"
#include "generators/scrDatabase.h"
#include "presentation/feedback.h"

namespace kw {

void scrGameManager::ItemShopButton(int index) {
  ShopItem item = dataBase->GetShopItem(index);
  if (item.price > teslaCoin) {
    Logger().Info("Not Enough: " + std::to_string(item.price) + "/" + std::to_string(teslaCoin));
    return;
  }
  // Tesla coins are not sold for Tesla coins here: taking the price would pay nothing.
  if (item.type != ItemRewardType::money && item.type != ItemRewardType::recoin) {
    Logger().Info("This item is not sold here");
    return;
  }
  SpendTeslaCoin(item.price);
  if (item.type == ItemRewardType::recoin) {
    currentRecoin += item.rewardValue;
    SendRecoinInformationToGens();
    DisplayRebornCoin();
  } else {
    currentMoney += BigInt(item.rewardValue);
    DisplayCurrentMoney();
    if (scrFeedback* fb = scrFeedback::Instance()) fb->Gained(BigInt(item.rewardValue));
  }
  SaveStuff();
}

}  // namespace kw
