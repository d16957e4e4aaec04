// Operations of this subsystem that are not written yet. Each is deleted from here as
// it is written in its own file; this file must be gone before the work lands.
#include "core/scrGameManager.h"
#include "services/scrLeaderboard.h"
#include "services/GPGSIds.h"

namespace kw {

void scrGameManager::LeaderBoardLogin(bool) {}
void scrGameManager::IncreaseArchievement(int, int) {}
void scrGameManager::ShowLeaderboardUI() {}
void scrGameManager::ShowArchievements() {}
void scrLeaderboard::AuthenticateUser() {}
void scrLeaderboard::PostToLeaderboard(int) {}
void scrLeaderboard::ShowLeaderboardUI() {}
void scrLeaderboard::UnlockArchievement(const std::string&) {}
void scrLeaderboard::IncrementalArchievemnt(const std::string&, int) {}
void scrLeaderboard::ShowArchievementsUI() {}
void scrArchievementControl::OnStart() {}
void scrArchievementControl::SignIn() {}

}  // namespace kw
namespace kw {
const std::string GPGSIds::leaderboard_levelboard, GPGSIds::achievement_potato_1k, GPGSIds::achievement_wind_mill_1k,
    GPGSIds::achievement_solar_1k, GPGSIds::achievement_barrage_1k, GPGSIds::achievement_seapump_1k,
    GPGSIds::achievement_tesla_1k, GPGSIds::achievement_nuclear_1k, GPGSIds::achievement_fusion_1k,
    GPGSIds::achievement_dyson_hearth_1k;
}
