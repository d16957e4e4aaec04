// The balance lists of the scene and their lookups; at start-up it loads the saved
// per-generator and per-manager values into its records and hands them to the controller.
#pragma once
#include <vector>

#include "engine/runtime.h"
#include "records/records.h"

namespace kw {

class scrDatabase : public Component {
 public:
  std::vector<Generator> dbGens;
  // The same list object as dbGens once started.
  std::vector<Generator>* playerGenLevels = nullptr;
  std::vector<Manager> playerManagers;
  std::vector<Upgrade> upgradeList;
  std::vector<ShopItem> ShopItemList;
  std::vector<ChestItem> chestItems;
  std::vector<Sprite> startList;

  void OnStart() override;

  void LoadManagers();
  void LoadGens();
  void LoadGenTimer();

  Sprite GetStart(int _val) const;
  std::vector<Upgrade>& GetUpgradeList();
  std::vector<Upgrade>& CleanUpgradeList();
  void ClearManagers();
  void BuyManager(int _id);
  bool isManagerActivated(int _id) const;
  int GetManagerPrice(int _id) const;
  bool isGenCanHaveManager(int _id) const;
  void IncreaseGenCount(int _id, int _count);
  ShopItem GetShopItem(int _id) const;
  ChestItem GetChestItem(int _id) const;
};

}  // namespace kw
