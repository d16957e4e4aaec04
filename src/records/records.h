// The balance records shared by the database, the rows and the controller.
#pragma once
#include <cstdint>
#include <string>

#include "engine/ui.h"

namespace kw {

// Plain data whose members have defaults, so a record built from only some values still has zeros,
// not garbage, in the rest.
struct Generator {
  std::int32_t id = 0;
  std::string genName;
  bool isAutomated = false;
  std::int32_t basePrice = 0;
  std::int32_t baseIncome = 0;
  std::int32_t baseTimer = 0;
  std::int32_t currentTimer = 0;
  std::int32_t currentCount = 0;
  std::int32_t genPriceMultiplier = 0;
  float recoinMultiplier = 0;
  Sprite avatar;

  Generator() = default;
  // Sets the id and the running timer only; prices, counts and multipliers stay 0 until they are
  // filled in.
  Generator(std::int32_t _id, std::int32_t _currentTimer) : id(_id), currentTimer(_currentTimer) {}
};

struct Manager {
  std::int32_t id = 0;
  std::int32_t price = 0;
  bool isActivated = false;
};

enum class UpgradeType : std::int32_t { increaseValue = 0, ShorterTime = 1 };

struct Upgrade {
  std::int32_t id = 0;  // the generator it improves; -1 for every generator
  std::int32_t price = 0;
  float value = 0;
  bool isOn = false;
  UpgradeType upgradeType = UpgradeType::increaseValue;
};

enum class ItemRewardType : std::int32_t { money = 0, recoin = 1, teslaCoin = 2 };

// `type` decides which balance `rewardValue` is added to; Shop refuses an item whose type is
// teslaCoin.
struct ShopItem {
  std::int32_t price = 0;
  std::int32_t rewardValue = 0;
  ItemRewardType type = ItemRewardType::money;
};

// `rewardValue` counts generator units, which ChestAnimation splits at random among the
// generators.
struct ChestItem {
  std::int32_t id = 0;
  std::int32_t price = 0;
  std::int32_t rewardValue = 0;
};

}  // namespace kw
