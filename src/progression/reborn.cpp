// Reborn: cumulated recoin turned into recoin, the four ways to reborn, the reset of a free
// reborn and the recoin displays.
#include "progression/reborn.h"

#include <string>

#include "generators/scrDatabase.h"
#include "generators/scrGeneratorItem.h"
#include "progression/managers.h"
#include "progression/progression_game.h"
#include "progression/progression_text.h"
#include "progression/upgrades.h"
#include "records/numeric.h"

namespace kw {

namespace {
constexpr int kPremiumRebornPrice = 5;
const char* const kNoPremium = "cant use premium reborn";
}  // namespace

void Recoin::HideCloseOnReborn() const {
  for (UiNode* n : f_.closeOnReborn)
    if (n) n->Hide();
}

void Recoin::HandleRebornButtons() {
  const BigInt required = f_.currentLevel * 10;
  SetText(f_.minCumRecoinRequiredDisplayer, progression::BigText(required) + "RC");
  const bool eligible = BigFromFloat(f_.cumulatedRecoin) >= required;
  for (UiButton* b : f_.rebornButtons)
    if (b) b->SetInteractable(eligible);
}

void Recoin::CollectCumulatedRecoin(bool doubled) {
  float& cumulated = f_.cumulatedRecoin;
  if (doubled) cumulated *= 2;
  f_.currentRecoin = SaturatingAdd(f_.currentRecoin, TruncToInt(cumulated));
  cumulated = 0;
  DisplayRebornCoin();
  DisplayCumulatedRecoin();
  SendRecoinInformationToGens();
  owner_.Store().SetInt("recoin", f_.currentRecoin);
  owner_.Store().SetFloat("cumulatedRecoin", 0);
  HideCloseOnReborn();
}

void Recoin::CollectCumulatedRecoin(float amount) {
  f_.cumulatedRecoin += amount;
  HandleRebornButtons();
  DisplayCumulatedRecoin();
}

void Recoin::DisplayCumulatedRecoin() {
  const float cumulated = f_.cumulatedRecoin;
  std::string text;
  if (cumulated <= 0.0001f)
    text = "0.0000";
  else if (cumulated >= 1000)
    text = progression::FloatText(cumulated);
  else
    text = CurrentyConvert::GeneralFloat(cumulated);
  SetText(f_.currentCumulatedRecoinDisplayer, text);
}

void Recoin::DisplayRebornCoin() {
  const std::string t = progression::FloatText(static_cast<float>(f_.currentRecoin));
  SetText(f_.currentRecoinDisplayer, t);
  SetText(f_.uppanelrecoinDisplayer, t + " RC");
  SetText(f_.topPanelRecoinDisplayer, t);
}

void Recoin::SendRecoinInformationToGens() {
  for (scrGeneratorItem* row : f_.gens) {
    if (!row) continue;
    row->currentRecoin = f_.currentRecoin;
    row->DisplayStuff();
  }
}

// Every way ends the same: the level rises, the recoin is collected, a free way resets the
// game, and the buttons reflect the emptied cumulated recoin at once.
void RebornWays::Finish(bool doubled, bool reset) {
  game_.LevelRaised();
  recoin_.CollectCumulatedRecoin(doubled);
  recoin_.HideCloseOnReborn();
  if (reset) Reborn();
  recoin_.HandleRebornButtons();
  game_.SaveAll();
}

// A premium way is paid before anything else; without the coins only the log line remains.
void RebornWays::Way(bool isPremium, bool doubled) {
  if (isPremium) {
    if (f_.teslaCoin < kPremiumRebornPrice) {
      owner_.Logger().Info(kNoPremium);
      return;
    }
    game_.PayTeslaCoins(kPremiumRebornPrice);
  }
  Finish(doubled, !isPremium);
}

void RebornWays::RebornButton(bool isPremium) { Way(isPremium, false); }

void RebornWays::RebornAdButton(bool isPremium) {
  game_.RequestRewardAd(isPremium ? RewardType::rebornPremium : RewardType::rebornFree);
}

void RebornWays::RebornExtraPanel(UiNode* _panel) {
  if (!_panel) return;
  if (_panel->Name() == "PremiumReborn" && f_.teslaCoin < kPremiumRebornPrice) {
    owner_.Logger().Info(kNoPremium);
    return;
  }
  if (f_.aysPanel) f_.aysPanel->Hide();
  f_.currentOpenPanel = _panel;
  _panel->Show();
}

void RebornWays::RebornFromAd(bool isPremium) { Way(isPremium, true); }

void RebornWays::Reborn() {
  PrefStore& store = owner_.Store();
  for (scrGeneratorItem* row : f_.gens) {
    if (!row) continue;
    row->Reborn();
    const std::string id = std::to_string(row->genId);
    store.SetInt("g" + id, 0);
    store.SetInt("mt" + id, 0);
    store.SetInt("m" + id, 0);
  }
  upgrades_.ClearUpgradeStuff();
  scrDatabase* db = f_.dataBase;
  db->ClearManagers();
  // The records back the hiring check; with their old counts a manager could be hired for
  // a generator the player no longer owns.
  if (db->playerGenLevels)
    for (Generator& g : *db->playerGenLevels) g.currentCount = 0;
  f_.currentMoney = f_.startingMoney;
  store.SetString("money", ToDecimal(f_.currentMoney));
  f_.currentIdleIncome = 0;
  store.SetString("idleStoredMoney", "0");
  store.Flush();
  game_.MoneyChanged();
  managers_.ClearManagers();
}

}  // namespace kw
