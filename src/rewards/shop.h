// The item shop: money and recoin sold for Tesla coins.
#pragma once
#include "engine/runtime.h"
#include "records/wallet.h"

namespace kw {

class RewardsGame;
class TeslaCoins;
class scrDatabase;

class Shop {
 public:
  Shop(const Component& owner, scrDatabase* const& dataBase, Wallet wallet, TeslaCoins& coins, RewardsGame& game)
      : owner_(owner), dataBase_(dataBase), wallet_(wallet), coins_(coins), game_(game) {}

  void ItemShopButton(int index);

 private:
  const Component& owner_;
  scrDatabase* const& dataBase_;
  Wallet wallet_;
  TeslaCoins& coins_;
  RewardsGame& game_;
};

}  // namespace kw
