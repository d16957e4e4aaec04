// Money: cycle income with the boost and recoin factors, the money label; the level.
#include "core/scrGameManager.h"
#include "generators/scrGeneratorItem.h"
#include "presentation/statistics.h"
#include "records/CurrentyConvert.h"
#include "records/stored_amount.h"
#include "services/scrLeaderboard.h"

namespace kw {

// Adds cycle income to currentMoney and keeps the labels in step with it and with the level. A
// cycle's raw amount is boosted, raised by the recoins, credited, counted and then shown through
// DisplayCurrentMoney, which also updates the buy buttons. Code that changes currentMoney
// elsewhere has to call DisplayCurrentMoney itself.
void scrGameManager::CollectGenIncome(BigInt _val) {
  // Income that arrives during a reset is dropped, so it cannot leak into the new run.
  if (isGameReseting) {
    cumulatedRecoin = 0;
    return;
  }
  BigInt income = std::move(_val);
  // The boost comes first, so recoins raise the boosted sum: with a factor of 2 and 250 recoins,
  // 1000 becomes 2000, then 2000 * 250 / 10000 adds 50.
  if (currentBoostDuration > 0) income *= boostIncomeMultipler;
  // 0.01 % per recoin, on the boosted income; the remainder is dropped.
  if (currentRecoin >= 1) income += income * currentRecoin / 10000;
  currentMoney += income;
  if (statistics) statistics->CycleFinished(income);
  DisplayCurrentMoney();
}

void scrGameManager::DisplayCurrentMoney() {
  HandleGenBuyButton();
  const CurrentyConvert* fmt = CurrentyConvert::Instance();
  currentMoneyDisplayer->SetText(fmt ? fmt->GetCurrentyBigIntToStringConvert(currentMoney, false, false)
                                     : CurrentyConvert::FormatBigInt(currentMoney, false, false));
  if (isXNextOn)
    for (scrGeneratorItem* row : gens) row->CheckXNext(currentMoney);
}

void scrGameManager::RefreshAmounts() {
  DisplayCurrentMoney();
  for (scrGeneratorItem* row : gens) {
    row->DisplayStuff();
    row->HandleClosedGenPanel();
  }
  GetManagerPrices();
  ShowUpgradePrices();
  DisplayCumulatedRecoin();
  DisplayRebornCoin();
  DisplayTeslaCoin();
  if (statistics) statistics->Display();
  // Labels carrying scrAmountText are found by walking the tree, so they need no list here.
  for (auto& child : Rt().Tree().Root().Children())
    child->Visit([](UiNode& n) {
      if (auto* a = n.Get<scrAmountText>()) a->Show();
    });
}

void scrGameManager::MakeMoneyDisplayerGlow() {
  if (auto* anim = currentMoneyDisplayer->Node().Get<UiAnimator>()) anim->SetTrigger("IncomeColour");
}

void scrGameManager::LevelUP() {
  currentLevel += 1;
  // Only a reborn raises the level.
  if (statistics) statistics->Reborned();
  // Saved as decimal text, which DatabaseReady reads back through ReadBigInt. The label stays as
  // it was until DisplayLevel runs.
  Store().SetString("level", ToDecimal(currentLevel));
  if (leaderBoardScript) leaderBoardScript->PostToLeaderboard(ToInt32(currentLevel));
}

void scrGameManager::DisplayLevel() { levelDisplayer->SetText("Lvl " + ToDecimal(currentLevel)); }

BigInt scrGameManager::ReadBigInt(const std::string& key, const std::string& def) {
  return ReadStoredBigInt(Store(), Logger(), key, def);
}

}  // namespace kw
