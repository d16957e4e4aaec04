// The controller's game-services operations, handed to the services' own object.
#include "core/scrGameManager.h"
#include "presentation/feedback.h"

namespace kw {

void scrGameManager::LeaderBoardLogin(bool _success) { achievements_.LeaderBoardLogin(_success); }
void scrGameManager::IncreaseArchievement(int _id, int _count) { achievements_.IncreaseArchievement(_id, _count); }
void scrGameManager::ShowLeaderboardUI() { achievements_.ShowLeaderboardUI(); }
void scrGameManager::ShowArchievements() { achievements_.ShowArchievements(); }

// Unlike the calls above, which go to the member achievements_, this one needs a feedback object
// that may not exist. Instance() can answer null, and the sign-in result is then dropped silently.
void scrGameManager::ShowSignIn(bool success) {
  if (scrFeedback* fb = scrFeedback::Instance()) fb->SignedIn(success);
}

}  // namespace kw
