/*
 * Turns a generator's id into its achievement and passes calls on to the leaderboard component,
 * while sign-in answers go to the game. The component is held as a reference to the owner's
 * pointer, so each call sees its present value, and while it is null the calls do nothing.
 */
#include "services/archievements.h"

#include <array>
#include <string>

#include "records/GPGSIds.h"
#include "services/scrLeaderboard.h"
#include "services/services_game.h"

namespace kw {

namespace {

// Position i is the achievement of generator id i.
const std::array<const std::string*, 9> kGeneratorAchievements = {
    &GPGSIds::achievement_potato_1k,  &GPGSIds::achievement_wind_mill_1k, &GPGSIds::achievement_solar_1k,
    &GPGSIds::achievement_barrage_1k, &GPGSIds::achievement_seapump_1k,   &GPGSIds::achievement_tesla_1k,
    &GPGSIds::achievement_nuclear_1k, &GPGSIds::achievement_fusion_1k,    &GPGSIds::achievement_dyson_hearth_1k,
};

}  // namespace

void Achievements::LeaderBoardLogin(bool _success) {
  if (!_success) owner_.Logger().Info("Google Play Login Failed");
  game_.ShowSignIn(_success);
}

void Achievements::IncreaseArchievement(int _id, int _count) {
  owner_.Logger().Info("IncreaseArchievement:" + std::to_string(_id) + ":" + std::to_string(_count));
  // The range check comes before the lookup: ids 0 to 8 have an entry, while -1 or 9 gives null.
  // The table holds addresses, so the text is read only at the call.
  const std::string* achievement =
      _id >= 0 && _id < static_cast<int>(kGeneratorAchievements.size()) ? kGeneratorAchievements[static_cast<std::size_t>(_id)]
                                                                          : nullptr;
  // An achievement with no id set in the build ends here as well, before anything is sent.
  if (!achievement || achievement->empty()) {
    owner_.Logger().Info("this archievement is not exist yet:" + std::to_string(_id));
    return;
  }
  if (leaderBoardScript_) leaderBoardScript_->IncrementalArchievemnt(*achievement, _count);
}

void Achievements::ShowLeaderboardUI() {
  if (leaderBoardScript_) leaderBoardScript_->ShowLeaderboardUI();
}

void Achievements::ShowArchievements() {
  if (leaderBoardScript_) leaderBoardScript_->ShowArchievementsUI();
}

}  // namespace kw
