// Recoin upgrades: buying, applying to the rows, re-applying at start-up, losing at reborn.
#include "progression/upgrades.h"

#include <string>

#include "generators/scrDatabase.h"
#include "generators/scrGeneratorItem.h"
#include "progression/progression_game.h"
#include "progression/progression_text.h"
#include "progression/reborn.h"
#include "records/numeric.h"

namespace kw {

namespace {

// Turns recoin into lasting effects on generator rows. A purchase checks the list entry and the
// balance, pays, marks the entry on and applies it through the same path that start-up uses for
// entries already on. The upgrade list belongs to the database and is reached through a shared
// pointer, which loading and clearing set anew.
void Apply(const Upgrade& u, scrGeneratorItem& row) {
  if (u.upgradeType == UpgradeType::ShorterTime)
    row.ChangeTimer(u.value);
  else
    row.ModifyIncomeMultiplier(TruncToInt(u.value));
}

}  // namespace

UiText* RecoinUpgrades::UpgradeLabel(std::size_t i) const {
  return i < f_.upgradeButtons.size() ? progression::ButtonLabel(f_.upgradeButtons[i]) : nullptr;
}

// Reads the list unchecked: callers make sure the pointer is set and i is inside the list. There
// may be fewer buttons than upgrades.
void RecoinUpgrades::ShowUpgradePrice(std::size_t i) const {
  SetText(UpgradeLabel(i), progression::FloatText(static_cast<float>((*f_.playerUpgrades)[i].price)) + "RC");
}

void RecoinUpgrades::BuyUpgrade(int _id) {
  std::vector<Upgrade>* upgrades = f_.playerUpgrades;
  if (!upgrades || _id < 0 || static_cast<std::size_t>(_id) >= upgrades->size()) return;
  const auto at = static_cast<std::size_t>(_id);
  const std::string pos = std::to_string(_id);
  Upgrade& u = (*upgrades)[at];
  Log& log = owner_.Logger();
  if (u.isOn) {
    log.Info(pos + " is already on ");
    return;
  }
  std::int32_t& recoin = f_.currentRecoin;
  // A balance equal to the price is enough. With 30 recoin and a price of 50 the refusal shows 20,
  // joined to its unit by a no-break space.
  if (recoin < u.price) {
    log.Info(pos + " is expensive for you");
    if (at < f_.upgradeButtons.size() && f_.upgradeButtons[at])
      game_.RefusedNeed(*f_.upgradeButtons[at], std::to_string(u.price - recoin) + "\xC2\xA0RC");
    return;
  }
  SetText(UpgradeLabel(at), progression::BoughtLabel(game_));
  // recoin refers to the shared balance, so it must drop before the rows and labels are refreshed
  // from it.
  recoin -= u.price;
  recoin_.SendRecoinInformationToGens();
  recoin_.DisplayRebornCoin();
  owner_.Store().SetInt("recoin", recoin);
  u.isOn = true;
  log.Info(pos + " is bought");
  HandleUpgrade(_id);
  owner_.Store().SetInt("u" + pos, 1);
  game_.SaveAll();
}

// Does not look at isOn, so every call applies the effect once more; callers decide when it is
// due.
void RecoinUpgrades::HandleUpgrade(int _id) {
  const std::vector<Upgrade>* upgrades = f_.playerUpgrades;
  if (!upgrades || _id < 0 || static_cast<std::size_t>(_id) >= upgrades->size()) return;
  const std::string pos = std::to_string(_id);
  Log& log = owner_.Logger();
  log.Info(pos);
  const Upgrade& u = (*upgrades)[static_cast<std::size_t>(_id)];
  const std::vector<scrGeneratorItem*>& gens = f_.gens;
  // The entry's own id names the target row, not its place in the list: -1 means every row, and an
  // id without a row changes nothing.
  if (u.id == -1) {
    for (scrGeneratorItem* row : gens) {
      if (!row) continue;
      if (u.upgradeType == UpgradeType::ShorterTime) log.Info(pos);
      Apply(u, *row);
      row->DisplayStuff();
    }
  } else if (u.id >= 0 && static_cast<std::size_t>(u.id) < gens.size() && gens[static_cast<std::size_t>(u.id)]) {
    scrGeneratorItem& row = *gens[static_cast<std::size_t>(u.id)];
    Apply(u, row);
    row.DisplayStuff();
  }
}

void RecoinUpgrades::GetUpgradeStuff() {
  f_.playerUpgrades = &f_.dataBase->GetUpgradeList();
  for (std::size_t i = 0; i < f_.playerUpgrades->size(); ++i) {
    if ((*f_.playerUpgrades)[i].isOn) {
      SetText(UpgradeLabel(i), progression::BoughtLabel(game_));
      HandleUpgrade(static_cast<int>(i));
    } else {
      ShowUpgradePrice(i);
    }
  }
}

// Skips bought entries so that their bought label stays.
void RecoinUpgrades::ShowUpgradePrices() {
  if (!f_.playerUpgrades) return;
  for (std::size_t i = 0; i < f_.playerUpgrades->size(); ++i)
    if (!(*f_.playerUpgrades)[i].isOn) ShowUpgradePrice(i);
}

// Resets the list and labels only; effects already applied to rows are not undone here.
void RecoinUpgrades::ClearUpgradeStuff() {
  f_.playerUpgrades = &f_.dataBase->CleanUpgradeList();
  for (std::size_t i = 0; i < f_.playerUpgrades->size(); ++i) ShowUpgradePrice(i);
}

}  // namespace kw
