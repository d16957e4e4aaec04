// The game's side of the game services: the sign-in's answer, the achievement of each
// generator, and the two screen buttons.
#pragma once
#include "engine/runtime.h"

namespace kw {

class ServicesGame;
class scrLeaderboard;

class Achievements {
 public:
  Achievements(const Component& owner, scrLeaderboard* const& leaderBoardScript, ServicesGame& game)
      : owner_(owner), leaderBoardScript_(leaderBoardScript), game_(game) {}

  void LeaderBoardLogin(bool _success);
  void IncreaseArchievement(int _id, int _count);
  void ShowLeaderboardUI();
  void ShowArchievements();

 private:
  const Component& owner_;
  scrLeaderboard* const& leaderBoardScript_;
  ServicesGame& game_;
};

}  // namespace kw
