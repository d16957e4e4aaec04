// The frame step (back key, boost countdown, surprise balloon) and pause/resume.
#include <gtest/gtest.h>

#include <ostream>

#include "core_fixture.h"

namespace kw::coretest {
namespace {

// Drives the controller frame by frame and checks what a frame does with a key press, the boost
// time and the balloon timer, and what pause and resume add. Options, data and store are changed
// before Start, which builds the scene and runs the first frame with no time passed. Controller
// fields can be set after that, and Frame or Play moves the time. Dice rolls are queued with
// random.Push, and Remaining shows whether a frame has used one.
TEST(CoreFrame, BackKeySendsTheGameToTheBackgroundThenThePauseSaves) {
  CoreWorld w;
  w.gameScene = true;
  w.Start();
  w.gm->currentMoney = 321;
  w.rt->KeyDown("Escape");
  w.Frame(0.5);
  EXPECT_EQ(w.os.movedToBack, 1);
  EXPECT_EQ(w.os.quits, 0);
  w.Frame(0.5);
  EXPECT_EQ(w.os.movedToBack, 1);

  w.rt->Pause(true);  // what the host delivers next
  EXPECT_EQ(w.memory.Flushed().at("money"), PrefValue(std::string("321")));
}

TEST(CoreFrame, BoostCountsDownOnlyWhileLeftAndEndsJustBelowZero) {
  CoreWorld w;
  w.gameScene = true;
  w.Start();
  w.gm->currentBoostDuration = 1.0f;
  w.Play(0.75, 0.25);
  EXPECT_EQ(w.gm->currentBoostDuration, 0.25f);
  w.Frame(0.5);
  EXPECT_EQ(w.gm->currentBoostDuration, -0.25f);
  w.Play(5);
  EXPECT_EQ(w.gm->currentBoostDuration, -0.25f);
  w.gm->CollectGenIncome(100);
  EXPECT_EQ(w.gm->currentMoney, 150);
}

TEST(CoreBalloon, FirstRollAfterFifteenSeconds) {
  CoreWorld w;
  w.gameScene = true;
  w.random.Push(10);
  w.Start();
  // Thirty frames of half a second use up the first wait without a roll; the roll comes in the
  // frame after.
  w.Play(15);
  EXPECT_EQ(w.random.Remaining(), 1u);
  w.Frame(0.5);
  EXPECT_EQ(w.random.Remaining(), 0u);
  EXPECT_EQ(w.gm->currentSupriseTimer, 30);
}

struct RollCase {
  const char* what;
  int roll;
  bool adController;
  bool adReady;
  // 30 after a miss or a balloon, 10 when no video is ready, 0 when there is no ad controller.
  float timerAfter;
  int balloons;
};
std::ostream& operator<<(std::ostream& o, const RollCase& c) { return o << c.what; }


class CoreBalloonRoll : public ::testing::TestWithParam<RollCase> {};

TEST_P(CoreBalloonRoll, OutcomeOfOneRoll) {
  const RollCase& c = GetParam();
  CoreWorld w;
  // The game scene has its ad controller; the small scene has none.
  w.gameScene = c.adController;
  w.ads.SetSecondReady(c.adReady);
  w.Start();
  w.gm->supriseChange = 75;  // as after an opened balloon
  w.gm->currentSupriseTimer = 0;
  w.random.Push(c.roll);
  w.Frame(0.5);
  EXPECT_EQ(w.gm->currentSupriseTimer, c.timerAfter) << c.what;
  EXPECT_EQ(w.gm->suprizeBallon->TriggerCount("flow"), c.balloons) << c.what;
  // A roll below 75 misses and lowers the threshold by 5; a hit leaves it at 75, whether or not a
  // balloon appears.
  EXPECT_EQ(w.gm->supriseChange, c.roll < 75 ? 70 : 75) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Rolls, CoreBalloonRoll,
    ::testing::Values(RollCase{"miss", 74, true, true, 30, 0},
                      RollCase{"hit, ad ready", 75, true, true, 30, 1},
                      RollCase{"hit, no ad ready", 99, true, false, 10, 0},
                      RollCase{"hit, no ad controller", 80, false, false, 0, 0},
                      RollCase{"miss without ad controller", 3, false, false, 30, 0}));

TEST(CoreBalloon, WithoutAdControllerTheRollRepeatsEveryFrame) {
  CoreWorld w;
  w.Start();
  w.gm->currentSupriseTimer = 0;
  // 90, 70 and 99 have to count as hits, which leave the timer at 0 and so roll again; 10 misses
  // and sets it to 30.
  for (int r : {90, 70, 99, 10}) w.random.Push(r);
  for (int i = 0; i < 3; ++i) {
    w.Frame(0.5);
    EXPECT_EQ(w.gm->currentSupriseTimer, 0);
  }
  EXPECT_EQ(w.random.Remaining(), 1u);
  w.Frame(0.5);
  EXPECT_EQ(w.gm->currentSupriseTimer, 30);
  EXPECT_EQ(w.random.Remaining(), 0u);
}

TEST(CoreBalloon, NoAdReadyTriesAgainTenSecondsLater) {
  CoreWorld w;
  w.gameScene = true;
  w.Start();
  w.gm->currentSupriseTimer = 0;
  w.random.Push(80);
  w.Frame(0.5);
  ASSERT_EQ(w.gm->currentSupriseTimer, 10);
  w.ads.SetSecondReady(true);
  w.random.Push(80);
  w.Play(10);
  EXPECT_EQ(w.random.Remaining(), 1u);
  w.Frame(0.5);
  EXPECT_EQ(w.random.Remaining(), 0u);
  EXPECT_EQ(w.gm->suprizeBallon->TriggerCount("flow"), 1);
}

// An automated potato farm with a one-second cycle, some recoin and a boost running.
void SeedFarm(CoreWorld& w) {
  w.gameScene = true;
  w.data.generators[0].baseTimer = 1;
  w.store->SetInt("g0", 5);
  w.store->SetInt("m0", 1);
  // Recoin of 10000 would double an income and the boost would multiply it, so either one wrongly
  // applied shows in the amount.
  w.store->SetInt("recoin", 10000);
  w.store->SetFloat("boostDuration", 100);
}

TEST(CoreResume, BackgroundIncomeCountsWholeSecondsAfterMoreThanOne) {
  // What the rows earn in one second, asked of a game in the same state.
  BigInt oneSecond = 0;
  {
    // The block ends the twin's run before the other world opens its own.
    CoreWorld twin;
    SeedFarm(twin);
    twin.Start();
    for (scrGeneratorItem* row : twin.rows) oneSecond += row->GetIdleIncome(1);
  }
  ASSERT_GT(oneSecond, 0);

  CoreWorld w;
  SeedFarm(w);
  w.Start();
  const BigInt before = w.gm->currentMoney;

  // Exactly one second is not more than one, so nothing is paid.
  w.Background(1.0);
  EXPECT_EQ(w.gm->currentMoney, before);
  EXPECT_EQ(w.gm->totalTimeInBackground, 0);

  // 1.5 s counts as one; neither the boost nor the recoin applies.
  w.Background(1.5);
  EXPECT_EQ(w.gm->currentMoney, before + oneSecond);
  EXPECT_EQ(w.gm->currentMoneyDisplayer->Text(), CurrentyConvert::FormatBigInt(before + oneSecond));
  EXPECT_EQ(w.gm->totalTimeInBackground, 0);
}

TEST(CoreResume, PauseRemembersWhenItBegan) {
  CoreWorld w;
  w.gameScene = true;
  w.Start();
  w.Play(7);
  w.rt->Pause(true);
  EXPECT_EQ(w.gm->pauseBeginTime, 7);
}

}  // namespace
}  // namespace kw::coretest
