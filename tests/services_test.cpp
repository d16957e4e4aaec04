// Sign-in, the level leaderboard, the achievements and the scripted provider behind them.
#include <gtest/gtest.h>

#include <algorithm>

#include "presentation_fixture.h"
#include "records/GPGSIds.h"

namespace kw::presentationtest {
namespace {

using Lines = std::vector<std::string>;

// Building the scene must prepare the client without signing in, so the authentication count
// starts at 0 and the 1 at the end can only come from AuthenticateUser.
TEST(Services, BothComponentsPrepareTheClient) {
  GameScene s;
  // The achievement control prepared it before the first frame; sign-in prepares it again.
  EXPECT_EQ(s.services.InitializeCount(), 1);
  EXPECT_EQ(s.services.ActivateCount(), 1);
  EXPECT_EQ(s.services.AuthenticateCount(), 0);
  s.leaderboard->AuthenticateUser();
  EXPECT_EQ(s.services.InitializeCount(), 2);
  EXPECT_EQ(s.services.ActivateCount(), 2);
  EXPECT_EQ(s.services.AuthenticateCount(), 1);
}

TEST(Services, SignInReportsItsOutcome) {
  // The callback lines depend on the outcome alone: success logs one line, while failure logs the
  // reason first and then the status.
  struct Case {
    bool ok;
    Lines callback;
  };
  const Case cases[] = {
      {true, {"AuthenticateUser Status: True"}},
      {false, {"Google Play Login Failed", "AuthenticateUser Status: False"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ok);
    // A new scene for each outcome starts the counts afresh, which is why the 2 at the end of the
    // loop holds for both cases.
    GameScene s;
    s.services.SetSignInSucceeds(c.ok);
    s.log.Clear();
    s.leaderboard->AuthenticateUser();
    // The start line comes before the outcome whichever way the sign-in goes. SignIn, called
    // further down, must not log it.
    Lines expected = {"AuthenticateUser Started 2"};
    expected.insert(expected.end(), c.callback.begin(), c.callback.end());
    EXPECT_EQ(s.Lines(), expected);
    EXPECT_EQ(s.services.SignedIn(), c.ok);

    // The sign-in button: the same callback, without preparing the client again.
    s.log.Clear();
    s.archievements->SignIn();
    EXPECT_EQ(s.Lines(), c.callback);
    // One preparation came with the scene and one with AuthenticateUser. If SignIn prepared the
    // client too, this would be 3.
    EXPECT_EQ(s.services.InitializeCount(), 2);
  }
}

TEST(Services, PostingTheLevelReportsItsOutcome) {
  for (bool ok : {true, false}) {
    GameScene s;
    s.services.SetScorePostSucceeds(ok);
    s.log.Clear();
    s.leaderboard->PostToLeaderboard(7);
    EXPECT_EQ(s.Lines(), Lines{ok ? "Posted new Score" : "Failed!"});
    // The provider records the post in both cases, so a refused score still shows here. Success
    // decides only which line is logged.
    EXPECT_EQ(s.services.ScoresPosted(),
              (std::vector<ScriptedGameServices::Score>{{7, GPGSIds::leaderboard_levelboard}}));
  }
}

TEST(Services, EachGeneratorAdvancesItsOwnAchievement) {
  // The position in this table is the generator's id, so its order is the mapping under test: id 0
  // is the potato achievement and id 8 the Dyson hearth.
  const std::string* ids[] = {
      &GPGSIds::achievement_potato_1k,  &GPGSIds::achievement_wind_mill_1k, &GPGSIds::achievement_solar_1k,
      &GPGSIds::achievement_barrage_1k, &GPGSIds::achievement_seapump_1k,   &GPGSIds::achievement_tesla_1k,
      &GPGSIds::achievement_nuclear_1k, &GPGSIds::achievement_fusion_1k,    &GPGSIds::achievement_dyson_hearth_1k,
  };
  GameScene s;
  for (int id = 0; id < 9; ++id) {
    EXPECT_EQ(ids[id]->size(), 18u) << id;
    // The steps differ for every generator, from 1 for id 0 to 9 for id 8, so two achievements
    // swapped by mistake would show up as wrong totals.
    s.gm->IncreaseArchievement(id, id + 1);
    EXPECT_EQ(s.services.StepsOf(*ids[id]), id + 1) << id;
  }
  // Nine calls leave nine increments, so no call advanced a second achievement on the side.
  EXPECT_EQ(s.services.Increments().size(), 9u);
}

TEST(Services, BuyingTenUnitsOfSolarLogsAndIncrementsByTen) {
  GameScene s;
  s.log.Clear();
  s.gm->IncreaseArchievement(2, 10);
  EXPECT_EQ(s.Lines(), (Lines{"IncreaseArchievement:2:10", GPGSIds::achievement_solar_1k + ":10"}));
  EXPECT_EQ(s.services.Increments(),
            (std::vector<ScriptedGameServices::Increment>{{GPGSIds::achievement_solar_1k, 10}}));
  // StepsOf adds up the calls for one achievement: 10 and then 5 give 15.
  s.gm->IncreaseArchievement(2, 5);
  EXPECT_EQ(s.services.StepsOf(GPGSIds::achievement_solar_1k), 15);
}

TEST(Services, AGeneratorWithoutAnAchievementReachesNoProvider) {
  // The nine generators have ids 0 to 8, so 9 is the first id past the end, -1 lies below the
  // range and 1000 far above it.
  for (int id : {9, -1, 1000}) {
    GameScene s;
    s.log.Clear();
    s.gm->IncreaseArchievement(id, 3);
    const std::string n = std::to_string(id);
    EXPECT_EQ(s.Lines(), (Lines{"IncreaseArchievement:" + n + ":3", "this archievement is not exist yet:" + n}));
    EXPECT_TRUE(s.services.Increments().empty());
  }
}

TEST(Services, TheScreenButtonsOpenTheProvidersScreens) {
  GameScene s;
  s.gm->ShowLeaderboardUI();
  s.gm->ShowArchievements();
  EXPECT_EQ(s.services.LeaderboardScreens(), std::vector<std::string>{GPGSIds::leaderboard_levelboard});
  EXPECT_EQ(s.services.AchievementScreens(), 1);
  // Unlocking does not go through the step counter: it reports the achievement's progress as a
  // full 100 percent.
  s.leaderboard->UnlockArchievement(GPGSIds::achievement_tesla_1k);
  EXPECT_EQ(s.services.ProgressReported().at(GPGSIds::achievement_tesla_1k), 100.0);
}

TEST(Services, WithoutAProviderEveryCallOnlyLogs) {
  // The scripted services object is still there to be read, but the scene is built without a
  // provider, so its counts must stay at 0.
  GameScene s({.services = false});
  s.log.Clear();
  s.leaderboard->AuthenticateUser();
  s.archievements->SignIn();
  s.leaderboard->PostToLeaderboard(3);
  s.gm->IncreaseArchievement(0, 4);
  s.leaderboard->UnlockArchievement(GPGSIds::achievement_potato_1k);
  s.gm->ShowLeaderboardUI();
  s.gm->ShowArchievements();
  // Seven calls leave three lines: the start of the sign-in and the two lines of
  // IncreaseArchievement. No outcome of a sign-in or a post is logged, because no result ever
  // comes back.
  EXPECT_EQ(s.Lines(), (Lines{"AuthenticateUser Started 2", "IncreaseArchievement:0:4",
                              GPGSIds::achievement_potato_1k + ":4"}));
  EXPECT_EQ(s.services.InitializeCount() + s.services.AuthenticateCount(), 0);
}

TEST(Services, OnlyTheFirstMoneyPurchasePostsTheLevelAndEveryLevelUpPostsAgain) {
  GameScene s;
  s.gm->currentMoney = 100;
  s.gm->currentLevel = 7;
  // The 100 money covers both purchases at 10 each, so the missing second post cannot be blamed on
  // a refused purchase.
  ASSERT_TRUE(s.gm->BuyGen(0, BigInt(10), 1, 0));
  ASSERT_TRUE(s.gm->BuyGen(1, BigInt(10), 2, 0));
  s.gm->BuyGen(0, 1);  // a grant without payment never posts
  const std::string board = GPGSIds::leaderboard_levelboard;
  EXPECT_EQ(s.services.ScoresPosted(), (std::vector<ScriptedGameServices::Score>{{7, board}}));
  // The level must rise before it is posted: the second score is 8, not the 7 that was current
  // before the call.
  s.gm->LevelUP();
  EXPECT_EQ(s.services.ScoresPosted(), (std::vector<ScriptedGameServices::Score>{{7, board}, {8, board}}));
  // Every purchase, paid or not, advanced its achievement.
  EXPECT_EQ(s.services.StepsOf(GPGSIds::achievement_potato_1k), 2);
  // The mill got its 2 steps from one purchase of two units, the potato farm from one paid unit
  // and one granted unit.
  EXPECT_EQ(s.services.StepsOf(GPGSIds::achievement_wind_mill_1k), 2);
}

}  // namespace
}  // namespace kw::presentationtest

namespace kw::presentationtest {
namespace {

TEST(ShippedGame, AFailedSignInAtStartUpIsOnlyLogged) {
  ShippedScenes s;
  // The failure has to be scripted before Start, since the sign-in under test runs during
  // start-up.
  s.services.SetSignInSucceeds(false);
  s.store.SetInt("tutarial", 1);
  s.Start(1);
  const Lines lines = s.Lines();
  auto it = std::find(lines.begin(), lines.end(), "AuthenticateUser Started 2");
  ASSERT_NE(it, lines.end());
  // The end of the range is capped so that a log with fewer than three lines left gives a short
  // list and a failed comparison, not a read past the end.
  EXPECT_EQ(Lines(it, std::min(it + 3, lines.end())),
            (Lines{"AuthenticateUser Started 2", "Google Play Login Failed", "AuthenticateUser Status: False"}));
  EXPECT_EQ(s.services.InitializeCount(), 2);
  EXPECT_EQ(s.services.ActivateCount(), 2);
  // The failed sign-in must not hold the game up: after 2.5 seconds of play the loading screen has
  // to be gone.
  s.Play(2.5);
  EXPECT_FALSE(s.Visible("loadingScreen"));
}

}  // namespace
}  // namespace kw::presentationtest
