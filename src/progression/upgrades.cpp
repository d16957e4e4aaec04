// Recoin upgrades: buying, applying to the rows, re-applying at start-up, losing at reborn.
#include <cstddef>
#include <string>

#include "core/scrGameManager.h"
#include "generators/scrDatabase.h"
#include "generators/scrGeneratorItem.h"
#include "presentation/feedback.h"
#include "progression/progression_text.h"

namespace kw {

namespace {

UiText* UpgradeLabel(const scrGameManager& gm, std::size_t i) {
  return i < gm.upgradeButtons.size() ? progression::ButtonLabel(gm.upgradeButtons[i]) : nullptr;
}

void ShowUpgradePrice(const scrGameManager& gm, std::size_t i) {
  SetText(UpgradeLabel(gm, i),
                       progression::FloatText(static_cast<float>((*gm.playerUpgrades)[i].price)) + "RC");
}

void Apply(const Upgrade& u, scrGeneratorItem& row) {
  if (u.upgradeType == UpgradeType::ShorterTime)
    row.ChangeTimer(u.value);
  else
    row.ModifyIncomeMultiplier(TruncToInt(u.value));
}

}  // namespace

void scrGameManager::BuyUpgrade(int _id) {
  if (!playerUpgrades || _id < 0 || static_cast<std::size_t>(_id) >= playerUpgrades->size()) return;
  const std::string pos = std::to_string(_id);
  Upgrade& u = (*playerUpgrades)[static_cast<std::size_t>(_id)];
  if (u.isOn) {
    Logger().Info(pos + " is already on ");
    return;
  }
  if (currentRecoin < u.price) {
    Logger().Info(pos + " is expensive for you");
    if (scrFeedback* fb = scrFeedback::Instance())
      if (static_cast<std::size_t>(_id) < upgradeButtons.size() && upgradeButtons[static_cast<std::size_t>(_id)])
        fb->Refused(*upgradeButtons[static_cast<std::size_t>(_id)],
                    fb->NeedText(std::to_string(u.price - currentRecoin) + "\xC2\xA0RC"));
    return;
  }
  SetText(UpgradeLabel(*this, static_cast<std::size_t>(_id)), progression::BoughtLabel(*this));
  currentRecoin -= u.price;
  SendRecoinInformationToGens();
  DisplayRebornCoin();
  Store().SetInt("recoin", currentRecoin);
  u.isOn = true;
  Logger().Info(pos + " is bought");
  HandleUpgrade(_id);
  Store().SetInt("u" + pos, 1);
  SaveStuff();
}

void scrGameManager::HandleUpgrade(int _id) {
  if (!playerUpgrades || _id < 0 || static_cast<std::size_t>(_id) >= playerUpgrades->size()) return;
  const std::string pos = std::to_string(_id);
  Logger().Info(pos);
  const Upgrade& u = (*playerUpgrades)[static_cast<std::size_t>(_id)];
  if (u.id == -1) {
    for (scrGeneratorItem* row : gens) {
      if (!row) continue;
      if (u.upgradeType == UpgradeType::ShorterTime) Logger().Info(pos);
      Apply(u, *row);
      row->DisplayStuff();
    }
  } else if (u.id >= 0 && static_cast<std::size_t>(u.id) < gens.size() && gens[static_cast<std::size_t>(u.id)]) {
    scrGeneratorItem& row = *gens[static_cast<std::size_t>(u.id)];
    Apply(u, row);
    row.DisplayStuff();
  }
}

void scrGameManager::GetUpgradeStuff() {
  playerUpgrades = &dataBase->GetUpgradeList();
  for (std::size_t i = 0; i < playerUpgrades->size(); ++i) {
    if ((*playerUpgrades)[i].isOn) {
      SetText(UpgradeLabel(*this, i), progression::BoughtLabel(*this));
      HandleUpgrade(static_cast<int>(i));
    } else {
      ShowUpgradePrice(*this, i);
    }
  }
}

void scrGameManager::ShowUpgradePrices() {
  if (!playerUpgrades) return;
  for (std::size_t i = 0; i < playerUpgrades->size(); ++i)
    if (!(*playerUpgrades)[i].isOn) ShowUpgradePrice(*this, i);
}

void scrGameManager::ClearUpgradeStuff() {
  playerUpgrades = &dataBase->CleanUpgradeList();
  for (std::size_t i = 0; i < playerUpgrades->size(); ++i) ShowUpgradePrice(*this, i);
}

}  // namespace kw
