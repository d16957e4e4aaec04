// Operations of this subsystem that are not written yet. Each is deleted from here as
// it is written in its own file; this file must be gone before the work lands.
#include "core/scrGameManager.h"
#include "generators/scrGeneratorItem.h"
#include "generators/scrDatabase.h"

namespace kw {

bool scrGameManager::BuyGen(int, const BigInt&, int, int) { return false; }
void scrGameManager::BuyGen(int, int) {}
scrGeneratorItem* scrGameManager::GetWantedGen(int) const { return nullptr; }
void scrGameManager::HandleGenBuyButton() {}
void scrGameManager::MultiplierButton() {}
void scrGeneratorItem::OnStart() {}
void scrGeneratorItem::OnFrame() {}
void scrGeneratorItem::OnLateFrame() {}
void scrGeneratorItem::SetUp(Generator&) {}
void scrGeneratorItem::Click() {}
void scrGeneratorItem::ActivateGenerator() {}
void scrGeneratorItem::GenTick() {}
void scrGeneratorItem::GenFinish(bool) {}
BigInt scrGeneratorItem::currentIncome() const { return 0; }
BigInt scrGeneratorItem::DisplayedIncome() const { return 0; }
void scrGeneratorItem::DisplayStuff() {}
void scrGeneratorItem::HandleClosedGenPanel() {}
void scrGeneratorItem::SetUpTimerDisplayer(int) {}
std::string scrGeneratorItem::SecondToTime(float) { return {}; }
int scrGeneratorItem::GetRemainTimer() const { return 0; }
void scrGeneratorItem::ChangeTimer(float) {}
void scrGeneratorItem::ResetTimer() {}
void scrGeneratorItem::ModifyIncomeMultiplier(int) {}
void scrGeneratorItem::IncreaseCurrentGenCount(int) {}
void scrGeneratorItem::ChangeCurrentGenCount(int) {}
std::array<int, 2> scrGeneratorItem::ModMath(float, float) { return {0, 0}; }
BigInt scrGeneratorItem::CalculateMultipleBuyPrice(int) const { return 0; }
BigInt scrGeneratorItem::UnitPrice(std::int32_t) const { return 0; }
void scrGeneratorItem::BuyGen() {}
void scrGeneratorItem::HandleBuyButton() {}
void scrGeneratorItem::ChangeMultiplier(int) {}
void scrGeneratorItem::CheckXNext(const BigInt&) {}
FrameRoutine scrGeneratorItem::ICalculateXNext(BigInt) { co_return; }
std::int32_t scrGeneratorItem::AffordableCount(const BigInt&) const { return 0; }
int scrGeneratorItem::GetGenFromChest(int) { return 0; }
void scrGeneratorItem::HandleEvolotion() {}
void scrGeneratorItem::MileStoneControl() {}
void scrDatabase::OnStart() {}
void scrDatabase::LoadManagers() {}
void scrDatabase::LoadGens() {}
void scrDatabase::LoadGenTimer() {}
Sprite scrDatabase::GetStart(int) const { return {}; }
std::vector<Upgrade>& scrDatabase::GetUpgradeList() { return upgradeList; }
std::vector<Upgrade>& scrDatabase::CleanUpgradeList() { return upgradeList; }
void scrDatabase::ClearManagers() {}
void scrDatabase::BuyManager(int) {}
bool scrDatabase::isManagerActivated(int) const { return false; }
int scrDatabase::GetManagerPrice(int) const { return 0; }
bool scrDatabase::isGenCanHaveManager(int) const { return false; }
void scrDatabase::IncreaseGenCount(int, int) {}
ShopItem scrDatabase::GetShopItem(int) const { return {}; }
ChestItem scrDatabase::GetChestItem(int) const { return {}; }

}  // namespace kw
