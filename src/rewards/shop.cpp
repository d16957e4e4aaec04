/*
 * Sells money and recoin for Tesla coins. ItemShopButton looks up the item, refuses it if the
 * balance or the type does not fit, and only then charges, adds the reward, notifies the game and
 * saves.
 */
#include "rewards/shop.h"

#include <string>

#include "generators/scrDatabase.h"
#include "rewards/rewards_game.h"
#include "rewards/tesla_coins.h"

namespace kw {

void Shop::ItemShopButton(int index) {
  ShopItem item = dataBase_->GetShopItem(index);
  // A price equal to the balance is accepted: 50 coins buy an item costing 50.
  if (item.price > wallet_.teslaCoin) {
    owner_.Logger().Info("Not Enough: " + std::to_string(item.price) + "/" + std::to_string(wallet_.teslaCoin));
    return;
  }
  // Tesla coins are not sold for Tesla coins here: taking the price would pay nothing.
  if (item.type != ItemRewardType::money && item.type != ItemRewardType::recoin) {
    owner_.Logger().Info("This item is not sold here");
    return;
  }
  coins_.SpendTeslaCoin(item.price);
  if (item.type == ItemRewardType::recoin) {
    wallet_.currentRecoin += item.rewardValue;
    game_.RecoinChanged();
  } else {
    wallet_.currentMoney += BigInt(item.rewardValue);
    game_.MoneyChanged();
    game_.Gained(BigInt(item.rewardValue));
  }
  // Saving comes last so that the price and the reward are saved together.
  game_.SaveAll();
}

}  // namespace kw
