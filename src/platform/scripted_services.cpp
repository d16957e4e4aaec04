/*
 * Records each request before deciding whether to call back, so the records grow even while the
 * service is not answering.
 */
#include "platform/scripted_services.h"

namespace kw {

void ScriptedGameServices::Authenticate(std::function<void(bool success)> done) {
  ++authenticateCount_;
  // Without an answer the earlier sign-in state stays as it was.
  if (!answering_) return;
  // Set before the callback, so that done already sees the new SignedIn().
  signedIn_ = signInOk_;
  if (done) done(signInOk_);
}

void ScriptedGameServices::ReportScore(std::int64_t score, const std::string& leaderboardId,
                                       std::function<void(bool success)> done) {
  // A refused post is still recorded as asked; the outcome is what the caller is told.
  scores_.push_back({score, leaderboardId});
  if (answering_ && done) done(scoreOk_);
}

void ScriptedGameServices::ReportProgress(const std::string& achievementId, double percent,
                                          std::function<void(bool success)> done) {
  // The last report replaces the one before, even if it is lower.
  progress_[achievementId] = percent;
  if (answering_ && done) done(true);
}

void ScriptedGameServices::IncrementAchievement(const std::string& achievementId, int steps,
                                                std::function<void(bool success)> done) {
  increments_.push_back({achievementId, steps});
  // Calls and totals are kept apart: steps of 3 and then 4 leave two Increments() entries and
  // StepsOf 7.
  steps_[achievementId] += steps;
  if (answering_ && done) done(true);
}

int ScriptedGameServices::StepsOf(const std::string& achievementId) const {
  auto it = steps_.find(achievementId);
  return it == steps_.end() ? 0 : it->second;
}

}  // namespace kw
