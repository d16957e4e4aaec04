// The controller's side of the game services: sign-in result, achievement per generator,
// and the two screen buttons.
#include <array>

#include "core/scrGameManager.h"
#include "presentation/feedback.h"
#include "records/GPGSIds.h"
#include "services/scrLeaderboard.h"

namespace kw {

namespace {

// Position i is the achievement of generator id i.
const std::array<const std::string*, 9> kGeneratorAchievements = {
    &GPGSIds::achievement_potato_1k,  &GPGSIds::achievement_wind_mill_1k, &GPGSIds::achievement_solar_1k,
    &GPGSIds::achievement_barrage_1k, &GPGSIds::achievement_seapump_1k,   &GPGSIds::achievement_tesla_1k,
    &GPGSIds::achievement_nuclear_1k, &GPGSIds::achievement_fusion_1k,    &GPGSIds::achievement_dyson_hearth_1k,
};

}  // namespace

void scrGameManager::LeaderBoardLogin(bool _success) {
  if (!_success) Logger().Info("Google Play Login Failed");
  if (scrFeedback* fb = scrFeedback::Instance()) fb->SignedIn(_success);
}

void scrGameManager::IncreaseArchievement(int _id, int _count) {
  Logger().Info("IncreaseArchievement:" + std::to_string(_id) + ":" + std::to_string(_count));
  const std::string* achievement =
      _id >= 0 && _id < static_cast<int>(kGeneratorAchievements.size()) ? kGeneratorAchievements[static_cast<std::size_t>(_id)]
                                                                          : nullptr;
  if (!achievement || achievement->empty()) {
    Logger().Info("this archievement is not exist yet:" + std::to_string(_id));
    return;
  }
  if (leaderBoardScript) leaderBoardScript->IncrementalArchievemnt(*achievement, _count);
}

void scrGameManager::ShowLeaderboardUI() {
  if (leaderBoardScript) leaderBoardScript->ShowLeaderboardUI();
}

void scrGameManager::ShowArchievements() {
  if (leaderBoardScript) leaderBoardScript->ShowArchievementsUI();
}

}  // namespace kw
