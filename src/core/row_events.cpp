// The controller's answers to the rows and the database (generators/row_host.h).
#include "core/save_check.h"
#include "core/scrGameManager.h"
#include "generators/scrDatabase.h"
#include "presentation/feedback.h"
#include "services/scrLeaderboard.h"

namespace kw {

// Answers the generator rows and the database: pays finished cycles, announces milestones, posts
// the level on the first purchase and has the saved state repaired.
void scrGameManager::CyclePaid(int id, const BigInt& income) {
  // CollectGenIncome changes the amount, so the payment is measured as a difference: 1000 with a
  // boost factor of 2 and no recoins shows as 2000, and during a reset as 0.
  const BigInt before = currentMoney;
  CollectGenIncome(income);
  if (scrFeedback* fb = scrFeedback::Instance()) fb->Paid(id, currentMoney - before);
}

void scrGameManager::MilestonePassed(const scrGeneratorItem& row, int units, int oldFactor, int newFactor,
                                     float timeFactor) {
  if (scrFeedback* fb = scrFeedback::Instance()) fb->Milestone(row, units, oldFactor, newFactor, timeFactor);
}

void scrGameManager::FirstGeneratorBought() {
  if (leaderBoardScript) leaderBoardScript->PostToLeaderboard(ToInt32(currentLevel));
}

void scrGameManager::SavedStateLoading(const scrDatabase& db) {
  // The list sizes bound the stored positions: with 10 avatars, a "playerAvatar" of 12 is reset to
  // 0.
  CheckSavedState(Store(), Logger(), static_cast<int>(db.dbGens.size()), static_cast<int>(db.playerManagers.size()),
                  static_cast<int>(db.upgradeList.size()), static_cast<int>(avatarList.size()));
}

}  // namespace kw
