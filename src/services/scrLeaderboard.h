#pragma once
#include <string>

#include "engine/runtime.h"

namespace kw {

// Carries every leaderboard and achievement call to the game services.
class scrLeaderboard : public Component {
 public:
  void AuthenticateUser();
  void PostToLeaderboard(int _val);
  void ShowLeaderboardUI();
  void UnlockArchievement(const std::string& _id);
  void IncrementalArchievemnt(const std::string& _id, int _stepsToIncrement);
  void ShowArchievementsUI();
};

// Prepares the services client when the scene starts; offers a sign-in button.
class scrArchievementControl : public Component {
 public:
  void OnStart() override;
  void SignIn();
};

}  // namespace kw
