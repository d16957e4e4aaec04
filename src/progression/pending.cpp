// Operations of this subsystem that are not written yet. Each is deleted from here as
// it is written in its own file; this file must be gone before the work lands.
#include "core/scrGameManager.h"
#include "generators/scrGeneratorItem.h"

namespace kw {

void scrGameManager::BuyManager(int) {}
void scrGameManager::HandleManagerButton(int) {}
void scrGameManager::GetManagerPrices() {}
void scrGameManager::ClearManagers() {}
void scrGameManager::RebornButton(bool) {}
void scrGameManager::RebornAdButton(bool) {}
void scrGameManager::RebornExtraPanel(UiNode*) {}
void scrGameManager::RebornFromAd(bool) {}
void scrGameManager::HandleRebornButtons() {}
void scrGameManager::CollectCumulatedRecoin(bool) {}
void scrGameManager::CollectCumulatedRecoin(float) {}
void scrGameManager::DisplayCumulatedRecoin() {}
void scrGameManager::DisplayRebornCoin() {}
void scrGameManager::SendRecoinInformationToGens() {}
void scrGameManager::Reborn() {}
void scrGameManager::BuyUpgrade(int) {}
void scrGameManager::HandleUpgrade(int) {}
void scrGameManager::GetUpgradeStuff() {}
void scrGameManager::ClearUpgradeStuff() {}
void scrGameManager::IdleStart() {}
BigInt scrGameManager::GetIdleTotalIncome(int) { return 0; }
void scrGameManager::IdlePanelButton(int) {}
void scrGameManager::IdleIncomeReward(bool) {}
void scrGameManager::BoostAdButton() {}
void scrGameManager::Boost() {}
void scrGameManager::DisplayerBoostDuration() {}
BigInt scrGeneratorItem::GetIdleIncome(int) { return 0; }
void scrGeneratorItem::Reborn() {}

}  // namespace kw
