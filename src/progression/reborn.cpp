// Reborn: cumulated recoin turned into recoin, the four ways to reborn, the reset of a free
// reborn and the recoin displays.
#include <string>

#include "core/scrGameManager.h"
#include "generators/scrDatabase.h"
#include "generators/scrGeneratorItem.h"
#include "progression/progression_text.h"
#include "rewards/scrAdController.h"

namespace kw {

namespace {

constexpr int kPremiumRebornPrice = 5;
const char* const kNoPremium = "cant use premium reborn";

void HideCloseOnReborn(const scrGameManager& gm) {
  for (UiNode* n : gm.closeOnReborn)
    if (n) n->Hide();
}

// Every way ends the same: the level rises, the recoin is collected, a free way resets the
// game, and the buttons reflect the emptied cumulated recoin at once.
void FinishReborn(scrGameManager& gm, bool doubled, bool reset) {
  gm.LevelUP();
  gm.DisplayLevel();
  gm.CollectCumulatedRecoin(doubled);
  HideCloseOnReborn(gm);
  if (reset) gm.Reborn();
  gm.HandleRebornButtons();
  gm.SaveStuff();
}

// A premium way is paid before anything else; without the coins only the log line remains.
void RebornWay(scrGameManager& gm, bool isPremium, bool doubled) {
  if (isPremium) {
    if (gm.teslaCoin < kPremiumRebornPrice) {
      gm.Logger().Info(kNoPremium);
      return;
    }
    gm.SpendTeslaCoin(kPremiumRebornPrice);
  }
  FinishReborn(gm, doubled, !isPremium);
}

}  // namespace

void scrGameManager::RebornButton(bool isPremium) { RebornWay(*this, isPremium, false); }

void scrGameManager::RebornAdButton(bool isPremium) {
  if (auto* ads = scrAdController::Instance())
    ads->ShowRewardAd(isPremium ? RewardType::rebornPremium : RewardType::rebornFree);
}

void scrGameManager::RebornExtraPanel(UiNode* _panel) {
  if (!_panel) return;
  if (_panel->Name() == "PremiumReborn" && teslaCoin < kPremiumRebornPrice) {
    Logger().Info(kNoPremium);
    return;
  }
  if (aysPanel) aysPanel->Hide();
  currentOpenPanel = _panel;
  _panel->Show();
}

void scrGameManager::RebornFromAd(bool isPremium) { RebornWay(*this, isPremium, true); }

void scrGameManager::HandleRebornButtons() {
  const BigInt required = currentLevel * 10;
  SetText(minCumRecoinRequiredDisplayer, progression::BigText(required) + "RC");
  const bool eligible = BigFromFloat(cumulatedRecoin) >= required;
  for (UiButton* b : rebornButtons)
    if (b) b->SetInteractable(eligible);
}

void scrGameManager::CollectCumulatedRecoin(bool doubled) {
  if (doubled) cumulatedRecoin *= 2;
  currentRecoin = SaturatingAdd(currentRecoin, TruncToInt(cumulatedRecoin));
  cumulatedRecoin = 0;
  DisplayRebornCoin();
  DisplayCumulatedRecoin();
  SendRecoinInformationToGens();
  Store().SetInt("recoin", currentRecoin);
  Store().SetFloat("cumulatedRecoin", 0);
  HideCloseOnReborn(*this);
}

void scrGameManager::CollectCumulatedRecoin(float amount) {
  cumulatedRecoin += amount;
  HandleRebornButtons();
  DisplayCumulatedRecoin();
}

void scrGameManager::DisplayCumulatedRecoin() {
  std::string text;
  if (cumulatedRecoin <= 0.0001f)
    text = "0.0000";
  else if (cumulatedRecoin >= 1000)
    text = progression::FloatText(cumulatedRecoin);
  else
    text = CurrentyConvert::GeneralFloat(cumulatedRecoin);
  SetText(currentCumulatedRecoinDisplayer, text);
}

void scrGameManager::DisplayRebornCoin() {
  const std::string t = progression::FloatText(static_cast<float>(currentRecoin));
  SetText(currentRecoinDisplayer, t);
  SetText(uppanelrecoinDisplayer, t + " RC");
  SetText(topPanelRecoinDisplayer, t);
}

void scrGameManager::SendRecoinInformationToGens() {
  for (scrGeneratorItem* row : gens) {
    if (!row) continue;
    row->currentRecoin = currentRecoin;
    row->DisplayStuff();
  }
}

void scrGameManager::Reborn() {
  PrefStore& store = Store();
  for (scrGeneratorItem* row : gens) {
    if (!row) continue;
    row->Reborn();
    const std::string id = std::to_string(row->genId);
    store.SetInt("g" + id, 0);
    store.SetInt("mt" + id, 0);
    store.SetInt("m" + id, 0);
  }
  ClearUpgradeStuff();
  dataBase->ClearManagers();
  // The records back the hiring check; with their old counts a manager could be hired for
  // a generator the player no longer owns.
  if (dataBase->playerGenLevels)
    for (Generator& g : *dataBase->playerGenLevels) g.currentCount = 0;
  currentMoney = startingMoney;
  store.SetString("money", ToDecimal(currentMoney));
  currentIdleIncome = 0;
  store.SetString("idleStoredMoney", "0");
  store.Flush();
  DisplayCurrentMoney();
  ClearManagers();
}

}  // namespace kw
