// Operations of this subsystem that are not written yet. Each is deleted from here as
// it is written in its own file; this file must be gone before the work lands.
#include "core/scrGameManager.h"

namespace kw {

scrGameManager::~scrGameManager() {}
void scrGameManager::OnCreate() {}
void scrGameManager::OnStart() {}
void scrGameManager::OnFrame() {}
void scrGameManager::OnPause(bool) {}
void scrGameManager::OnQuit() {}
void scrGameManager::DatabaseReady(std::vector<Generator>&) {}
void scrGameManager::CloseLoadingPanel() {}
void scrGameManager::SaveStuff() {}
void scrGameManager::LoadTeslaCoin() {}
void scrGameManager::OpenResetPanel() {}
void scrGameManager::CloseResetPanel() {}
void scrGameManager::ResetGame() {}
void scrGameManager::CollectGenIncome(BigInt) {}
void scrGameManager::DisplayCurrentMoney() {}
void scrGameManager::MakeMoneyDisplayerGlow() {}
void scrGameManager::LevelUP() {}
void scrGameManager::DisplayLevel() {}
BigInt scrGameManager::ReadBigInt(const std::string&, const std::string&) { return 0; }

}  // namespace kw
