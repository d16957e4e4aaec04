// The balance lists: the start-up load of the saved per-generator and per-manager values,
// and the lookups the rest of the game makes.
#include "generators/scrDatabase.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "generators/row_host.h"

namespace kw {

namespace {
std::string Key(const char* prefix, std::size_t i) { return prefix + std::to_string(i); }
}  // namespace

void scrDatabase::OnStart() {
  RowHost& host = *RowHost::Current();
  // A hand-edited or damaged save is repaired before the first read of it.
  host.SavedStateLoading(*this);
  playerGenLevels = &dbGens;
  LoadManagers();
  LoadGens();
  LoadGenTimer();
  host.RecordsReady(*playerGenLevels);
}

void scrDatabase::LoadManagers() {
  for (std::size_t i = 0; i < playerManagers.size(); ++i) {
    playerManagers[i].isActivated = Store().GetInt(Key("m", i), 0) == 1;
    if (playerManagers[i].isActivated) RowHost::Current()->ManagerLoaded(static_cast<int>(i));
  }
}

void scrDatabase::LoadGens() {
  for (std::size_t i = 0; i < dbGens.size(); ++i) (*playerGenLevels)[i].currentCount = Store().GetInt(Key("g", i), 0);
}

void scrDatabase::LoadGenTimer() {
  for (std::size_t i = 0; i < dbGens.size(); ++i)
    (*playerGenLevels)[i].currentTimer = Store().GetInt(Key("mt", i), 0);
}

Sprite scrDatabase::GetStart(int _val) const { return startList[static_cast<std::size_t>(_val)]; }

std::vector<Upgrade>& scrDatabase::GetUpgradeList() {
  for (std::size_t i = 0; i < upgradeList.size(); ++i) upgradeList[i].isOn = Store().GetInt(Key("u", i), 0) == 1;
  return upgradeList;
}

std::vector<Upgrade>& scrDatabase::CleanUpgradeList() {
  for (std::size_t i = 0; i < upgradeList.size(); ++i) {
    Store().SetInt(Key("u", i), 0);
    upgradeList[i].isOn = false;
  }
  return upgradeList;
}

void scrDatabase::ClearManagers() {
  for (Manager& m : playerManagers) m.isActivated = false;
}

void scrDatabase::BuyManager(int _id) {
  for (Manager& m : playerManagers)
    if (m.id == _id) m.isActivated = true;
  Store().SetInt("m" + std::to_string(_id), 1);
}

bool scrDatabase::isManagerActivated(int _id) const {
  for (const Manager& m : playerManagers)
    if (m.id == _id) return m.isActivated;
  return false;
}

int scrDatabase::GetManagerPrice(int _id) const {
  for (const Manager& m : playerManagers)
    if (m.id == _id) return m.price;
  return -1;
}

bool scrDatabase::isGenCanHaveManager(int _id) const {
  // Before the start step the player's list is not yet linked; it will be dbGens.
  const std::vector<Generator>& gens = playerGenLevels ? *playerGenLevels : dbGens;
  for (const Generator& g : gens)
    if (g.id == _id) return g.currentCount > 0;
  return false;
}

void scrDatabase::IncreaseGenCount(int _id, int _count) {
  std::vector<Generator>& gens = playerGenLevels ? *playerGenLevels : dbGens;
  for (Generator& g : gens)
    if (g.id == _id) {
      // A count at the top of the range stays there instead of wrapping to a negative one.
      const std::int64_t sum = static_cast<std::int64_t>(g.currentCount) + _count;
      g.currentCount = static_cast<std::int32_t>(std::clamp<std::int64_t>(
          sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    }
}

ShopItem scrDatabase::GetShopItem(int _id) const { return ShopItemList[static_cast<std::size_t>(_id)]; }

ChestItem scrDatabase::GetChestItem(int _id) const { return chestItems[static_cast<std::size_t>(_id)]; }

}  // namespace kw
