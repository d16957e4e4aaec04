// The headless host itself: runs on one world, a program's restart, nodes by name path, and
// the scripted parts of its world that the fixtures and the driver rely on.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/scrGameManager.h"
#include "hosts/headless/headless_game.h"
#include "platform/random.h"
#include "scenes/scenes.h"

namespace kw {
namespace {

// Checks the headless host from outside: a game is started on a scene, played and quit, and then
// its clocks, its record of OS calls, its stores and its nodes are read back. The later tests
// leave the game out and question the scripted random source, game services and ad service
// directly. What has to survive a run, such as the wall clock and the preference store, belongs to
// the HeadlessGame object or is lent to it, so a restart is played on the same object and not on a
// new one.
TEST(HeadlessGame, ARelaunchRestartsRealTimeWhileTheWallClockRunsOn) {
  HeadlessGame game;
  game.Start(kGameScene);
  game.Play(10, 0.5);
  game.os.MoveTaskToBack();
  // Read before the quit, so that the 60 seconds slept after the relaunch are the whole
  // difference.
  const LocalDateTime before = game.clock.LocalNow();
  game.Quit();
  game.Relaunch();
  game.Sleep(60);
  // Relaunch alone opens no scene; that takes another Start.
  EXPECT_FALSE(game.IsOpen());
  EXPECT_EQ(game.clock.RealTimeSinceStartup(), 60);
  EXPECT_EQ(game.clock.LocalNow().ToSeconds(), before.ToSeconds() + 60);
  EXPECT_EQ(game.os.movedToBack, 0);
  EXPECT_FALSE(game.os.TakeMoveToBack());
  // The device clock set forward an hour moves the wall clock only.
  game.clock.Shift(3600);
  // 3660 is the 60 seconds slept plus the 3600 of the shift.
  EXPECT_EQ(game.clock.LocalNow().ToSeconds(), before.ToSeconds() + 3660);
  EXPECT_EQ(game.clock.RealTimeSinceStartup(), 60);
}

TEST(HeadlessGame, TheNextRunStartsOnWhatTheLastOneSaved) {
  HeadlessGame game;
  MemoryPrefStore lent;
  lent.SetInt("tutarial", 1);
  game.UseStore(&lent);
  game.Start(kGameScene);
  ASSERT_NE(game.Controller(), nullptr);
  // Set in memory only: the amount has to reach the store through Quit and Close, without a save
  // asked for here.
  game.Controller()->currentMoney = 1234;
  game.Quit();
  game.Close();
  EXPECT_EQ(game.Controller(), nullptr);
  EXPECT_EQ(lent.GetString("money", ""), "1234");
  // The game's own store must stay untouched while another one is lent.
  EXPECT_FALSE(game.memory.HasKey("money"));
  game.Start(kGameScene);
  EXPECT_EQ(game.Controller()->currentMoney, 1234);
}

TEST(HeadlessGame, NodesByPathOrUniqueName) {
  HeadlessGame game;
  game.Start(kGameScene);
  EXPECT_EQ(&game.Node("gen3/buyButton"), game.Find("gen3/buyButton"));
  EXPECT_EQ(game.Node("gen3/buyButton").Name(), "buyButton");
  struct Case {
    const char* name;
    const char* message;
  };
  // Find answers null for an unknown name and for an ambiguous one alike; Node throws for both,
  // and its message tells them apart.
  for (const Case& c : {Case{"noSuchNode", "unknown node 'noSuchNode'"},
                        Case{"buyButton", "node name 'buyButton' is not unique; give its path"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(game.Find(c.name), nullptr);
    try {
      game.Node(c.name);
      // Reached only when Node returned, so a missing exception cannot pass unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const NodeNotFound& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  EXPECT_FALSE(game.Press("noSuchNode"));
}

// The soak, the simulator and the fuzz targets rely on it: an unscripted draw is the seed's.
TEST(HeadlessGame, UnscriptedDrawsAreThoseOfTheSeed) {
  for (std::uint64_t seed : {1ull, 11ull, 12345ull, 987654321ull}) {
    SCOPED_TRACE(seed);
    SeededRandomSource seeded(seed);
    ScriptedRandomSource scripted(seed);
    // Fifty generators in a row show that both sources stay in step from one decision to the next,
    // not just on the first.
    for (int decision = 0; decision < 50; ++decision) {
      auto a = seeded.NewGenerator();
      auto b = scripted.NewGenerator();
      for (int draw = 0; draw < 3; ++draw) ASSERT_EQ(a->Range(0, 1000), b->Range(0, 1000));
    }
  }
  ScriptedRandomSource scripted(1);
  scripted.Push(7);
  EXPECT_EQ(scripted.NewGenerator()->Range(0, 100), 7);
}

TEST(HeadlessGame, AServiceThatNeverAnswersStillRecordsWhatWasAsked) {
  ScriptedGameServices services;
  services.SetAnswering(false);
  int answers = 0;
  services.Authenticate([&](bool) { ++answers; });
  services.ReportScore(5, "board", [&](bool) { ++answers; });
  EXPECT_EQ(answers, 0);
  EXPECT_FALSE(services.SignedIn());
  EXPECT_EQ(services.AuthenticateCount(), 1);
  EXPECT_EQ(services.ScoresPosted(), (std::vector<ScriptedGameServices::Score>{{5, "board"}}));

  ScriptedAdService ads;
  ads.SetFirstLoadOutcome(ScriptedAdService::LoadOutcome::pending());
  bool loadedEvent = false, failedEvent = false;
  RewardedVideo::Events events;
  events.loaded = [&] { loadedEvent = true; };
  events.failedToLoad = [&](const std::string&) { failedEvent = true; };
  // Subscribed before the load, so that an event raised within LoadAd itself would be seen.
  ads.First().SharedRewardedVideo().Subscribe(events);
  ads.First().SharedRewardedVideo().LoadAd("unit");
  EXPECT_FALSE(loadedEvent);
  EXPECT_FALSE(failedEvent);
  EXPECT_FALSE(ads.FirstLoaded());
  EXPECT_EQ(ads.FirstLoadCalls(), std::vector<std::string>{"unit"});
}

}  // namespace
}  // namespace kw
