// A game-services provider whose answers the test or the driver script sets, with every
// call it received recorded. Callbacks are delivered synchronously.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/game_services.h"

namespace kw {

class ScriptedGameServices : public GameServices {
 public:
  struct Score {
    std::int64_t score = 0;
    std::string leaderboardId;
    bool operator==(const Score&) const = default;
  };
  struct Increment {
    std::string achievementId;
    int steps = 0;
    bool operator==(const Increment&) const = default;
  };

  void Initialize() override { ++initializeCount_; }
  void Activate() override { ++activateCount_; }
  void Authenticate(std::function<void(bool success)> done) override;
  void ReportScore(std::int64_t score, const std::string& leaderboardId,
                   std::function<void(bool success)> done) override;
  void ShowLeaderboard(const std::string& leaderboardId) override { leaderboardScreens_.push_back(leaderboardId); }
  void ReportProgress(const std::string& achievementId, double percent,
                      std::function<void(bool success)> done) override;
  void IncrementAchievement(const std::string& achievementId, int steps,
                            std::function<void(bool success)> done) override;
  void ShowAchievements() override { ++achievementScreens_; }

  // Outcomes of the next calls.
  void SetSignInSucceeds(bool ok) { signInOk_ = ok; }
  void SetScorePostSucceeds(bool ok) { scoreOk_ = ok; }
  // A service that never answers (no network): calls are still recorded, no callback comes
  // and nobody is signed in by them.
  void SetAnswering(bool answering) { answering_ = answering; }

  // What was asked.
  int InitializeCount() const { return initializeCount_; }
  int ActivateCount() const { return activateCount_; }
  int AuthenticateCount() const { return authenticateCount_; }
  // Signed in by the last successful sign-in (a failed one signs out).
  bool SignedIn() const { return signedIn_; }
  const std::vector<Score>& ScoresPosted() const { return scores_; }
  const std::vector<Increment>& Increments() const { return increments_; }
  // Steps reported so far for one achievement.
  int StepsOf(const std::string& achievementId) const;
  // Percent last reported, per achievement.
  const std::map<std::string, double>& ProgressReported() const { return progress_; }
  const std::vector<std::string>& LeaderboardScreens() const { return leaderboardScreens_; }
  int AchievementScreens() const { return achievementScreens_; }

 private:
  bool signInOk_ = true;
  bool answering_ = true;
  bool scoreOk_ = true;
  bool signedIn_ = false;
  int initializeCount_ = 0;
  int activateCount_ = 0;
  int authenticateCount_ = 0;
  std::vector<Score> scores_;
  std::vector<Increment> increments_;
  std::map<std::string, int> steps_;
  std::map<std::string, double> progress_;
  std::vector<std::string> leaderboardScreens_;
  int achievementScreens_ = 0;
};

}  // namespace kw
