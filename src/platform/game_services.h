// The game-services client: sign-in, one leaderboard, incremental achievements.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace kw {

// A purely abstract interface that holds no state. Sign-in, scores and achievement updates return
// nothing and report success or failure through their `done` callback; set-up and the two Show
// calls have no result at all. Achievement progress goes in either as a percentage or as a whole
// number of steps.
class GameServices {
 public:
  virtual ~GameServices() = default;
  virtual void Initialize() = 0;  // default client configuration; may be called twice
  virtual void Activate() = 0;
  virtual void Authenticate(std::function<void(bool success)> done) = 0;
  virtual void ReportScore(std::int64_t score, const std::string& leaderboardId,
                           std::function<void(bool success)> done) = 0;
  virtual void ShowLeaderboard(const std::string& leaderboardId) = 0;
  virtual void ReportProgress(const std::string& achievementId, double percent,
                              std::function<void(bool success)> done) = 0;
  virtual void IncrementAchievement(const std::string& achievementId, int steps,
                                    std::function<void(bool success)> done) = 0;
  virtual void ShowAchievements() = 0;
};

}  // namespace kw
