// The game-services wrapper: sign-in, the level leaderboard and the achievements.
#include "records/GPGSIds.h"
#include "records/build_config.h"
#include "services/scrLeaderboard.h"
#include "services/services_game.h"

namespace kw {

// The ids are fixed at build time through macros. IncreaseArchievement skips an achievement whose
// id is empty.
const std::string GPGSIds::leaderboard_levelboard = KW_GPGS_LEADERBOARD;
const std::string GPGSIds::achievement_potato_1k = KW_GPGS_ACH_POTATO;
const std::string GPGSIds::achievement_wind_mill_1k = KW_GPGS_ACH_WIND_MILL;
const std::string GPGSIds::achievement_solar_1k = KW_GPGS_ACH_SOLAR;
const std::string GPGSIds::achievement_barrage_1k = KW_GPGS_ACH_BARRAGE;
const std::string GPGSIds::achievement_seapump_1k = KW_GPGS_ACH_SEAPUMP;
const std::string GPGSIds::achievement_tesla_1k = KW_GPGS_ACH_TESLA;
const std::string GPGSIds::achievement_nuclear_1k = KW_GPGS_ACH_NUCLEAR;
const std::string GPGSIds::achievement_fusion_1k = KW_GPGS_ACH_FUSION;
const std::string GPGSIds::achievement_dyson_hearth_1k = KW_GPGS_ACH_DYSON_HEARTH;

namespace {

// Initialize comes before Activate. AuthenticateUser, and OnStart of the control, both go through
// here to keep that order.
void PrepareClient(GameServices& services) {
  services.Initialize();
  services.Activate();
}

// Both sign-in paths report the same way. The provider may answer after the component is
// gone, so the callback holds only the log, which outlives the runtime.
void SignInWith(GameServices& services, Log& log) {
  services.Authenticate([&log](bool success) {
    // The game is looked up when the answer arrives, not when the request is sent. If none is in
    // play by then, the answer is only logged.
    if (ServicesGame* game = ServicesGame::Current()) game->SignInAnswered(success);
    log.Info(std::string("AuthenticateUser Status: ") + (success ? "True" : "False"));
  });
}

}  // namespace

// Prepares the client itself before signing in, so it does not depend on a control having started
// in the scene. Without services only the first log line remains.
void scrLeaderboard::AuthenticateUser() {
  Logger().Info("AuthenticateUser Started 2");
  GameServices* services = Rt().Env().services;
  if (!services) return;
  PrepareClient(*services);
  SignInWith(*services, Logger());
}

void scrLeaderboard::PostToLeaderboard(int _val) {
  GameServices* services = Rt().Env().services;
  if (!services) return;
  // The log is taken out here so that the callback need not capture the component, which may be
  // gone when the answer comes.
  Log& log = Logger();
  services->ReportScore(static_cast<std::int64_t>(_val), GPGSIds::leaderboard_levelboard,
                        [&log](bool success) { log.Info(success ? "Posted new Score" : "Failed!"); });
}

void scrLeaderboard::ShowLeaderboardUI() {
  if (GameServices* services = Rt().Env().services) services->ShowLeaderboard(GPGSIds::leaderboard_levelboard);
}

// Reports the full 100.0 at once instead of adding steps; the answer is ignored.
void scrLeaderboard::UnlockArchievement(const std::string& _id) {
  if (GameServices* services = Rt().Env().services) services->ReportProgress(_id, 100.0, [](bool) {});
}

// The steps are an amount to add, not a new total, so a repeated call counts again. The log line
// is written even when there are no services.
void scrLeaderboard::IncrementalArchievemnt(const std::string& _id, int _stepsToIncrement) {
  Logger().Info(_id + ":" + std::to_string(_stepsToIncrement));
  if (GameServices* services = Rt().Env().services) services->IncrementAchievement(_id, _stepsToIncrement, [](bool) {});
}

void scrLeaderboard::ShowArchievementsUI() {
  if (GameServices* services = Rt().Env().services) services->ShowAchievements();
}

void scrArchievementControl::OnStart() {
  if (GameServices* services = Rt().Env().services) PrepareClient(*services);
}

// Does not prepare the client: that was done in OnStart, so signing in belongs after the scene has
// started.
void scrArchievementControl::SignIn() {
  if (GameServices* services = Rt().Env().services) SignInWith(*services, Logger());
}

}  // namespace kw
