// Recoin upgrades: buying, applying to the rows, re-applying at start-up, losing at reborn.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/runtime.h"
#include "records/records.h"

namespace kw {

class ProgressionGame;
class Recoin;
class scrDatabase;
class scrGeneratorItem;

class RecoinUpgrades {
 public:
  // Views of the controller's fields, so a scene or a test that sets those sets these.
  struct Fields {
    std::int32_t& currentRecoin;
    std::vector<Upgrade>*& playerUpgrades;
    const std::vector<scrGeneratorItem*>& gens;
    scrDatabase* const& dataBase;
    const std::vector<UiButton*>& upgradeButtons;
  };
  RecoinUpgrades(const Component& owner, ProgressionGame& game, Recoin& recoin, Fields fields)
      : owner_(owner), game_(game), recoin_(recoin), f_(fields) {}

  void BuyUpgrade(int _id);
  void HandleUpgrade(int _id);
  void GetUpgradeStuff();
  void ClearUpgradeStuff();
  void ShowUpgradePrices();

 private:
  UiText* UpgradeLabel(std::size_t i) const;
  void ShowUpgradePrice(std::size_t i) const;

  const Component& owner_;
  ProgressionGame& game_;
  Recoin& recoin_;
  Fields f_;
};

}  // namespace kw
