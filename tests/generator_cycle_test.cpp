/*
 * Drives generator rows through their production cycle: a tap or a manager starts it, Tick counts
 * the remaining time down, and its end pays the row's income to the scene's manager object. A row
 * is usually set up from a TestRecord with a few fields changed, after which time advances in
 * chosen steps so that the expected seconds and coins can be worked out by hand. Several tests set
 * currentMoney to 0 after the setup, so that the balance read later is the payout alone. The
 * static helpers for time text and division are checked with plain tables.
 */
#include <gtest/gtest.h>

#include <limits>

#include "generator_fixture.h"
#include "presentation/scrTutarialManager.h"

namespace kw {
namespace {

using testing::GeneratorScene;
using testing::TestRecord;

TEST(GeneratorCycleTest, IncomeOfOneCycleAndItsLabel) {
  GeneratorScene s;
  Generator r = TestRecord(0, 7);
  r.baseIncome = 3;
  auto& g = s.SetUp(0, r);
  ASSERT_EQ(g.incomeMultiplier, 3);  // the milestone at 5 units
  // 7 units times base income 3 times multiplier 3 is 63, and the fixed parts bring it to 74. The
  // recoin set next raises the label to 75, but the payout stays at 74.
  EXPECT_EQ(g.currentIncome(), 7 * 3 * 3 + 10 + 1);
  g.currentRecoin = 250;
  g.DisplayStuff();
  EXPECT_EQ(g.genTickValueText->Text(), "75");
  // The row pays its plain income; the recoin bonus is the controller's business.
  s.gm->currentMoney = 0;
  g.GenFinish(false);
  EXPECT_EQ(s.gm->currentMoney, 74);
}

TEST(GeneratorCycleTest, ARowWithoutUnitsEarnsTheBaseAndCannotBeStarted) {
  GeneratorScene s;
  auto& g = s.SetUp(0, TestRecord(0, 0));
  EXPECT_EQ(g.currentIncome(), 10);
  // The button itself accepts the press; it is the row that refuses to start without units.
  EXPECT_TRUE(s.H(0).tap->Press());
  EXPECT_FALSE(g.isActive);
  EXPECT_EQ(g.currentProgressTime, 0);
  EXPECT_FALSE(g.anim->GetBool("isActive"));
}

TEST(GeneratorCycleTest, CountdownShowsWholeSecondsRoundedUp) {
  GeneratorScene s;
  auto& g = s.SetUp(0, TestRecord(0, 1));
  const struct {
    float left;
    const char* text;
  } cases[] = {{0.4f, "00:00:01"}, {0.999f, "00:00:01"}, {1.0f, "00:00:02"}, {3.0f, "00:00:04"},
               {59.5f, "00:01:00"}, {3599.2f, "01:00:00"}};
  for (const auto& c : cases) {
    // Set again for each case, so that the result does not depend on the state the previous tick
    // left behind.
    g.isActive = true;
    g.currentProgressTime = c.left;
    g.GenTick();
    EXPECT_EQ(g.genTimerText->Text(), c.text) << c.left;
  }
}

TEST(GeneratorCycleTest, TheFrameCountsTheCycleDown) {
  GeneratorScene s;
  Generator r = TestRecord(0, 1);
  r.baseTimer = 4;
  auto& g = s.SetUp(0, r);
  ASSERT_TRUE(s.H(0).tap->Press());
  EXPECT_TRUE(g.anim->GetBool("isActive"));
  // The tap's own frame shows the new cycle's time, as its first tick will.
  EXPECT_EQ(g.genTimerText->Text(), "00:00:04");
  s.Tick(1.0);
  EXPECT_FLOAT_EQ(g.currentProgressTime, 3.0f);
  EXPECT_EQ(g.genTimerText->Text(), "00:00:04");
  // The bar shows the elapsed share: 1 of 4 seconds is 0.25.
  EXPECT_FLOAT_EQ(g.genProgressBar->Fill(), 0.25f);
  // A tap on a running row changes nothing.
  s.H(0).tap->Press();
  EXPECT_FLOAT_EQ(g.currentProgressTime, 3.0f);
}

// Whole days are dropped: 90000 seconds are 25 hours and show as 01:00:00. Fractions are rounded
// here, so 59.9996 becomes a minute.
TEST(GeneratorCycleTest, TimeTextKeepsHoursWithinTheDay) {
  const struct {
    float seconds;
    const char* text;
  } cases[] = {{0, "00:00:00"},         {59, "00:00:59"},        {3661, "01:01:01"}, {86399, "23:59:59"},
               {90000, "01:00:00"},     {59.9996f, "00:01:00"},  {172800 + 125, "00:02:05"}};
  for (const auto& c : cases) EXPECT_EQ(scrGeneratorItem::SecondToTime(c.seconds), c.text) << c.seconds;

  GeneratorScene s;
  Generator r = TestRecord(0, 1);
  r.baseTimer = 90000;
  auto& g = s.SetUp(0, r);
  g.Click();
  // 89999.5 seconds remain; the running display counts that as 90000, which again wraps to one
  // hour.
  s.Tick(0.5);
  EXPECT_EQ(g.genTimerText->Text(), "01:00:00");
}

// The cycle lasts 10 seconds. After 4 + 4 there are 2 left, so a step of 7 runs 5 over. Those 5
// seconds are lost: a managed row starts again with the full 10, and a row without a manager
// stops. A long step therefore pays a single income.
TEST(GeneratorCycleTest, ACycleEndPaysOnceAndDropsTheSurplus) {
  for (bool manager : {false, true}) {
    SCOPED_TRACE(manager ? "with a manager" : "without a manager");
    GeneratorScene s;
    Generator r = TestRecord(0, 3);
    r.baseTimer = 10;
    r.isAutomated = manager;
    auto& g = s.SetUp(0, r);
    if (!manager) g.Click();
    ASSERT_TRUE(g.isActive);
    const BigInt income = g.currentIncome();
    s.gm->currentMoney = 0;
    s.Tick(4);
    s.Tick(4);
    EXPECT_EQ(s.gm->currentMoney, 0);
    s.Tick(7);  // 5 s more than the cycle had left
    EXPECT_EQ(s.gm->currentMoney, income);
    if (manager) {
      // The next cycle starts whole, in the same call, and its countdown with it.
      EXPECT_TRUE(g.isActive);
      EXPECT_FLOAT_EQ(g.currentProgressTime, 10.0f);
      EXPECT_EQ(g.genTimerText->Text(), "00:00:10");
      s.Tick(9.5);
      EXPECT_EQ(s.gm->currentMoney, income);
      // The two steps add up to exactly 10, so a cycle also ends when the time left reaches 0
      // without going below it.
      s.Tick(0.5);
      EXPECT_EQ(s.gm->currentMoney, income * 2);
    } else {
      EXPECT_FALSE(g.isActive);
      EXPECT_EQ(g.currentProgressTime, 0);
      EXPECT_FALSE(g.anim->GetBool("isActive"));
      EXPECT_EQ(g.genTimerText->Text(), "00:00:00");
      EXPECT_EQ(g.genProgressBar->Fill(), 0);
      // Time passing on a stopped row must not pay a second time.
      s.Tick(20);
      EXPECT_EQ(s.gm->currentMoney, income);
    }
  }
}

TEST(GeneratorCycleTest, AnIdleEndAddsRecoinButNoMoney) {
  GeneratorScene s;
  Generator r = TestRecord(0, 3);
  r.isAutomated = true;
  auto& g = s.SetUp(0, r);
  s.gm->currentMoney = 100;
  s.gm->cumulatedRecoin = 1;
  // The argument marks an idle end: recoin still grows, by 0.75 for these 3 units, but the balance
  // is left alone.
  g.GenFinish(true);
  EXPECT_EQ(s.gm->currentMoney, 100);
  EXPECT_FLOAT_EQ(s.gm->cumulatedRecoin, 1 + 3.0f / 4.0f);
  // The manager restarts it all the same.
  EXPECT_TRUE(g.isActive);
  EXPECT_FLOAT_EQ(g.currentProgressTime, 60.0f);
}

TEST(GeneratorCycleTest, SetUpResumesASavedCycle) {
  GeneratorScene s;
  Generator r = TestRecord(0, 2);
  r.currentTimer = 15;
  auto& g = s.SetUp(0, r);
  EXPECT_TRUE(g.isActive);
  EXPECT_FALSE(g.anim->GetBool("isActive"));  // left as the scene has it
  // 15 of 60 seconds are left, so three quarters have passed. The text right after SetUp is the
  // saved time itself, without the extra second of a running display.
  EXPECT_FLOAT_EQ(g.genProgressBar->Fill(), 0.75f);
  EXPECT_EQ(g.genTimerText->Text(), "00:00:15");
  EXPECT_EQ(g.GetRemainTimer(), 15);
}

TEST(GeneratorCycleTest, ASavedTimeLongerThanTheCycleIsHalvedAtTheLateStep) {
  GeneratorScene s;
  Generator r = TestRecord(0, 2);
  // Far beyond the 60 second cycle. The setup shows it as saved, 8 minutes and 20 seconds, and the
  // first frame then replaces it with 30, half the cycle length and not half of 500. The next step
  // counts down from there as usual.
  r.currentTimer = 500;
  auto& g = s.SetUp(0, r);
  EXPECT_EQ(g.genTimerText->Text(), "00:08:20");
  s.Tick(0.25);
  EXPECT_FLOAT_EQ(g.currentProgressTime, 30.0f);
  s.Tick(1);
  EXPECT_FLOAT_EQ(g.currentProgressTime, 29.0f);
}

// A restored cycle skips the check that a tap goes through, so it runs out even without units and
// pays the base income of 10.
TEST(GeneratorCycleTest, ASavedCycleOnARowWithoutUnitsStillEnds) {
  GeneratorScene s;
  Generator r = TestRecord(0, 0);
  r.currentTimer = 5;
  auto& g = s.SetUp(0, r);
  s.gm->currentMoney = 0;
  s.Tick(5);
  EXPECT_FALSE(g.isActive);
  EXPECT_EQ(s.gm->currentMoney, 10);
}

TEST(GeneratorCycleTest, SetUpShowsTheRow) {
  GeneratorScene s;
  Generator manned = TestRecord(0, 1500);
  manned.isAutomated = true;
  auto& a = s.SetUp(0, manned);
  EXPECT_EQ(a.genCount->Text(), "1.5K");
  EXPECT_FALSE(s.H(0).closed->IsShown());
  EXPECT_TRUE(a.isActive);
  EXPECT_TRUE(a.anim->GetBool("isActive"));
  // That cycle started before the milestones were replayed, so it runs the base time.
  EXPECT_FLOAT_EQ(a.currentProgressTime, 60.0f);
  // The milestones passed at 1500 units shorten the cycle by one factor of 0.8 and four of 0.9, to
  // about 31.5 seconds; it applies from the next start on.
  EXPECT_FLOAT_EQ(a.currentmaxProgressTime, 60.0f * 0.8f * 0.9f * 0.9f * 0.9f * 0.9f);
  EXPECT_EQ(a.genAvatar, "gen/0");
  EXPECT_EQ(a.genName, "gen0");

  Generator closed = TestRecord(1, 0);
  closed.isAutomated = true;
  auto& b = s.SetUp(1, closed);
  EXPECT_FALSE(b.isActive);  // a manager cannot start a row without units
  EXPECT_TRUE(s.H(1).closed->IsShown());
  EXPECT_EQ(s.H(1).closedPrice->Text(), "20");
  EXPECT_EQ(b.genPriceText->Text(), "20");
  EXPECT_EQ(b.genCount->Text(), "0");
  EXPECT_EQ(b.genTickValueText->Text(), "10");
  EXPECT_EQ(b.genTimerText->Text(), "00:00:00");
}

TEST(GeneratorCycleTest, TheTutorialRowPaysNothing) {
  GeneratorScene s;
  auto& g = s.Row(0);
  g.isTutarial = true;
  // A value that the row's start step must overwrite with its own 10.
  g.genBasePrice = 999;
  s.Tick(0);  // its start step
  EXPECT_EQ(g.genBasePrice, 10);
  EXPECT_EQ(g.CalculateMultipleBuyPrice(1), 20);
  g.ChangeCurrentGenCount(1);
  // The row has not been through SetUp, so its cycle length is given by hand.
  g.maxProgressTime = g.currentmaxProgressTime = 5;
  g.isAutomated = true;
  // The tutorial counts its own fake money at every cycle end of an automated farm.
  scrTutarialManager tutorial;
  UiNode& label = s.rt->Tree().Root().AddChild("fakeMoney");
  tutorial.currentMoneyDisplayer = &label.Add<UiText>();
  // The row and the tutorial point at each other, and both links must be in place before the cycle
  // ends, because the row reports that end to the tutorial.
  tutorial.tutarialGen = &g;
  g.tutarial = &tutorial;
  g.Click();
  s.gm->currentMoney = 0;
  s.gm->cumulatedRecoin = 0;
  s.Tick(5);
  EXPECT_EQ(tutorial.FakeMoney(), 30);
  EXPECT_EQ(s.gm->currentMoney, 0);
  EXPECT_EQ(s.gm->cumulatedRecoin, 0);
  EXPECT_TRUE(g.isActive);  // restarted by its manager
  EXPECT_FLOAT_EQ(g.currentProgressTime, 5.0f);
}

TEST(GeneratorCycleTest, TimersAndFactors) {
  GeneratorScene s;
  auto& g = s.SetUp(0, TestRecord(0, 1));
  g.Click();
  s.Tick(10.5);
  // 49.5 seconds are left; the whole number returned is cut, not rounded.
  EXPECT_EQ(g.GetRemainTimer(), 49);
  g.ChangeTimer(0.5f);
  EXPECT_FLOAT_EQ(g.currentmaxProgressTime, 30.0f);
  EXPECT_FLOAT_EQ(g.currentProgressTime, 49.5f);  // the running cycle keeps its time
  // Ends the running cycle, so that the next tap starts one with the shortened time.
  s.Tick(49.5);
  g.Click();
  EXPECT_FLOAT_EQ(g.currentProgressTime, 30.0f);
  g.ResetTimer();
  EXPECT_FLOAT_EQ(g.currentmaxProgressTime, 60.0f);

  g.ModifyIncomeMultiplier(4);
  // The value is added to the starting multiplier of 1, not multiplied with it. Adding the largest
  // int afterwards stops at that limit instead of overflowing.
  EXPECT_EQ(g.incomeMultiplier, 5);
  g.ModifyIncomeMultiplier(std::numeric_limits<int>::max());
  EXPECT_EQ(g.incomeMultiplier, std::numeric_limits<int>::max());
}

// 2147483000 + 647 reaches the int limit exactly and 646 stops one below it. Beyond that the sum
// has to be held at the limit, as signed overflow is undefined in C++.
TEST(GeneratorCycleTest, UnitCountSaturates) {
  const struct {
    int count, add, result;
  } cases[] = {{0, 100, 100},
               {2147483000, 646, 2147483646},
               {2147483000, 647, 2147483647},
               {2147483000, 1000, 2147483647},
               {2147483647, 1, 2147483647},
               {2147483647, 2147483647, 2147483647}};
  GeneratorScene s(1);
  auto& g = s.Row(0);
  for (const auto& c : cases) {
    g.ChangeCurrentGenCount(c.count);
    g.IncreaseCurrentGenCount(c.add);
    EXPECT_EQ(g.currentGenCount, c.result) << c.count << " + " << c.add;
  }
}

// Both parts are cut towards zero: 10.9 / 3 gives 3 with 1.9 left, shown as 1, and -7 / 2 gives -3
// and -1. A divisor of 0 returns two zeros, so a caller cannot tell that case from 0 divided by
// something else.
TEST(GeneratorCycleTest, ModMathSplitsIntoWholeCyclesAndTheRest) {
  const struct {
    float a, b;
    int whole, rest;
  } cases[] = {{125, 60, 2, 5}, {59, 60, 0, 59}, {120, 60, 2, 0}, {10.9f, 3, 3, 1},
               {-7, 2, -3, -1}, {100, 0, 0, 0},  {0, 0, 0, 0}};
  for (const auto& c : cases) {
    auto r = scrGeneratorItem::ModMath(c.a, c.b);
    EXPECT_EQ(r[0], c.whole) << c.a << " / " << c.b;
    EXPECT_EQ(r[1], c.rest) << c.a << " % " << c.b;
  }
}

}  // namespace
}  // namespace kw
