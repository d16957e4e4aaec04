// Offline income at start-up, the idle panel, each row's offline step, and the boost.
#include <gtest/gtest.h>

#include "progression_fixture.h"

namespace kw::test {
namespace {

// Row 0 with a manager and one unit: 11 every 10 seconds, 3 seconds left when saved.
void SaveAutomatedRow(ProgressionScene& s) {
  // Call this before Start(). The digit in each key is the row: "g" holds its units, "m" its
  // manager and "mt" the seconds left in its cycle.
  s.store.SetInt("g0", 1);
  s.store.SetInt("m0", 1);
  s.store.SetInt("mt0", 3);
}

// With no "lastQuit" in the store there is nothing to measure from, so the 3 seconds left stay as
// saved.
TEST(ProgressionOffline, FirstRunCountsNoTimeAway) {
  ProgressionScene s;
  SaveAutomatedRow(s);
  s.Start();
  EXPECT_FALSE(s.gm->idlePanel->IsShown());
  EXPECT_EQ(s.gm->currentIdleIncome, 0);
  // The zero is written out even though nothing is offered.
  EXPECT_EQ(s.FlushedText("idleStoredMoney"), "0");
  EXPECT_FLOAT_EQ(s.rows[0]->currentProgressTime, 3);
}

TEST(ProgressionOffline, TimeAwayPaysTheAutomatedRowsUpToTwoDays) {
  struct Case {
    long long away;
    int cycles;
    float left;
  };
  // A 7 s cycle, 3 s left when saved: the cycles count over the whole time away, not from
  // the time that was left. Three days count as two.
  for (const Case c : {Case{25, 3, 4}, Case{3600, 514, 2}, Case{172800, 24685, 5}, Case{3 * 86400, 24685, 5}}) {
    // For 25 seconds away, 25 / 7 gives 3 full cycles with 4 over, and that rest becomes the new
    // time left. Two days are 172800 seconds: 24685 cycles with 5 over, and the three-day case has
    // to give the same result.
    SCOPED_TRACE(c.away);
    ProgressionOptions o;
    o.rows[0].baseTimer = 7;
    ProgressionScene s(o);
    SaveAutomatedRow(s);
    s.SavedSecondsAgo(c.away);
    s.Start();

    const BigInt total = 11 * c.cycles;
    EXPECT_EQ(s.gm->currentIdleIncome, total);
    EXPECT_EQ(s.FlushedText("idleStoredMoney"), ToDecimal(total));
    EXPECT_TRUE(s.gm->idlePanel->IsShown());
    EXPECT_EQ(s.gm->idleIncomeDisplayer->Text(), "Offline income " + CurrentyConvert::FormatBigInt(total));
    // A cycle adds units divided by the row's recoinMultiplier, here 1 / 2, so 3 cycles add 1.5.
    EXPECT_FLOAT_EQ(s.gm->cumulatedRecoin, c.cycles / 2.0f);
    EXPECT_FLOAT_EQ(s.rows[0]->currentProgressTime, c.left);
    EXPECT_TRUE(s.rows[0]->isActive);
  }
}

TEST(ProgressionOffline, ClockSetBackOrUnreadableSaveCountsNoTimeAway) {
  struct Case {
    const char* name;
    bool unreadable;
  };
  for (const Case c : {Case{"clock set back", false}, Case{"unreadable", true}}) {
    SCOPED_TRACE(c.name);
    ProgressionScene s;
    SaveAutomatedRow(s);
    // Row 1 has no manager, so an automated row, a manual row and the boost are all shown to keep
    // their remaining time.
    s.store.SetInt("g1", 1);
    s.store.SetInt("mt1", 2);
    s.store.SetFloat("boostDuration", 100);
    if (c.unreadable)
      s.store.SetString("lastQuit", "12/31/2025 11:00:00 PM");
    else
      s.SavedSecondsAgo(-3600);
    s.Start();

    EXPECT_FLOAT_EQ(s.rows[0]->currentProgressTime, 3);
    EXPECT_FLOAT_EQ(s.rows[1]->currentProgressTime, 2);
    EXPECT_FLOAT_EQ(s.gm->currentBoostDuration, 100);
    EXPECT_FALSE(s.gm->idlePanel->IsShown());
    EXPECT_EQ(s.gm->currentIdleIncome, 0);
    bool warned = false;
    for (const LogLine& l : s.log.Lines())
      warned |= l.level == LogLevel::Warning && l.text.find("lastQuit") != std::string::npos;
    // Only the unreadable text is worth a warning; a save time in the future counts as no time
    // away without one.
    EXPECT_EQ(warned, c.unreadable);
  }
}

TEST(ProgressionOffline, PayoutReadsAnUnreadableSaveAsNoTimeAway) {
  ProgressionScene s;
  SaveAutomatedRow(s);
  s.Start();
  // Written after Start(), so it is the direct IdleStart() call that has to read both the bad date
  // and the boost.
  s.store.SetString("lastQuit", "31.12.2025 23:00");
  s.store.SetFloat("boostDuration", 100);
  // Makes sure that the warning found below comes from IdleStart() and not from start-up.
  s.log.Clear();

  s.gm->IdleStart();

  EXPECT_TRUE(s.log.Contains("Stored \"lastQuit\" is not a date and time; counting no time away"));
  EXPECT_FLOAT_EQ(s.rows[0]->currentProgressTime, 3);
  EXPECT_FLOAT_EQ(s.gm->currentBoostDuration, 100);
  EXPECT_EQ(s.gm->currentIdleIncome, 0);
}

TEST(ProgressionOffline, BoostLeftAtStartMultipliesTheWholeTotalByFive) {
  struct Case {
    float boost;
    long long away;
    int factor;
    float boostAfter;
  };
  // One second of boost left is enough to multiply ten hours: (11 × 3600 + 1000) × 5 = 203000. The
  // stored 1000 is multiplied along with the new income. In the last case an hour away takes 3600
  // off the 7200 seconds of boost.
  for (const Case c : {Case{1, 36000, 5, 0}, Case{0, 36000, 1, 0}, Case{7200, 3600, 5, 3600}}) {
    SCOPED_TRACE(c.boost);
    ProgressionScene s;
    SaveAutomatedRow(s);
    s.store.SetString("idleStoredMoney", "1000");
    s.store.SetFloat("boostDuration", c.boost);
    s.SavedSecondsAgo(c.away);
    s.Start();

    const BigInt total = (11 * (c.away / 10) + 1000) * c.factor;
    EXPECT_EQ(s.gm->currentIdleIncome, total);
    EXPECT_EQ(s.FlushedText("idleStoredMoney"), ToDecimal(total));
    EXPECT_FLOAT_EQ(s.gm->currentBoostDuration, c.boostAfter);
    // The bar is full at 28800 seconds, so 3600 left shows as 0.125.
    EXPECT_FLOAT_EQ(s.gm->boostDurationDisplayer->Fill(), c.boostAfter / 28800);
  }
}

TEST(ProgressionOffline, RecoinBonusOnTheOfferOnly) {
  struct Case {
    int recoin;
    const char* stored;
    int offered;
  };
  // On 8000, two recoins add 2 and 400 add 400, while a single one adds nothing. On 3999 two
  // recoins add nothing either.
  for (const Case c : {Case{1, "8000", 8000}, Case{2, "8000", 8002}, Case{2, "3999", 3999}, Case{400, "8000", 8400},
                       Case{0, "0", 0}}) {
    SCOPED_TRACE(testing::Message() << c.recoin << " " << c.stored);
    ProgressionScene s;
    s.store.SetInt("recoin", c.recoin);
    s.store.SetString("idleStoredMoney", c.stored);
    s.Start();

    EXPECT_EQ(s.gm->currentIdleIncome, c.offered);
    // The store keeps the amount without the bonus, so an offer left uncollected does not gain the
    // bonus again at each start.
    EXPECT_EQ(s.FlushedText("idleStoredMoney"), c.stored);
    EXPECT_EQ(s.gm->idlePanel->IsShown(), c.offered > 0);
  }
}

// The leading 12 must not be taken as an amount: the whole text counts as zero, and that zero
// replaces it in the store.
TEST(ProgressionOffline, UnreadableStoredAmountCountsAsNothing) {
  ProgressionScene s;
  s.store.SetString("idleStoredMoney", "12abc");
  s.Start();
  EXPECT_EQ(s.gm->currentIdleIncome, 0);
  EXPECT_EQ(s.FlushedText("idleStoredMoney"), "0");
  EXPECT_FALSE(s.gm->idlePanel->IsShown());
}

TEST(ProgressionOffline, RowOfflineStep) {
  struct Case {
    const char* name;
    bool automated;
    float left;
    int away;
    int cycles;
    float leftAfter;
    bool activeAfter;
    const char* timer;
  };
  // One unit on a 10 s cycle paying 11; a cycle adds 0.5 cumulated recoin.
  const Case cases[] = {
      {"automated, several cycles", true, 3, 25, 2, 5, true, "00:00:05"},
      {"automated, cycle not over", true, 3, 2, 0, 1, true, "scene"},
      {"automated, cycles fit exactly", true, 3, 20, 2, 0, true, "00:00:00"},
      {"automated, stopped", true, 0, 25, 2, 5, true, "00:00:05"},
      {"manual, ends exactly", false, 4, 4, 1, 0, false, "00:00:00"},
      {"manual, ends early", false, 4, 30, 1, 0, false, "00:00:00"},
      {"manual, within the tolerance", false, 4.0625f, 4, 0, 0.0625f, true, "00:00:00"},
      {"manual, idle", false, 0, 100, 0, 0, false, "scene"},
  };
  // Automated with 3 left and 25 away: 25 / 10 gives 2 cycles and 5 left. With only 2 away no
  // cycle ends, so 3 - 2 = 1 is left. A manual row pays at most one cycle and then stops, however
  // long the time away. In the tolerance case 4.0625 - 4 leaves 0.0625: nothing is paid and the
  // row stays active, though its timer already shows zero.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgressionScene s;
    s.store.SetInt("g0", 1);
    s.Start();
    scrGeneratorItem& row = *s.rows[0];
    row.isAutomated = c.automated;
    // The state is set by hand after start-up, so each case tests GetIdleIncome() alone.
    row.currentProgressTime = c.left;
    row.isActive = c.left > 0;
    // A marker text: if it is still there afterwards, the step did not touch the timer.
    row.genTimerText->SetText("scene");
    s.gm->cumulatedRecoin = 0;

    const BigInt income = row.GetIdleIncome(c.away);

    EXPECT_EQ(income, 11 * c.cycles);
    EXPECT_FLOAT_EQ(row.currentProgressTime, c.leftAfter);
    EXPECT_EQ(row.isActive, c.activeAfter);
    EXPECT_FLOAT_EQ(s.gm->cumulatedRecoin, 0.5f * c.cycles);
    EXPECT_EQ(row.genTimerText->Text(), c.timer);
    // The step returns the income and books the recoin but pays no money, so the 50 of a new game
    // is unchanged.
    EXPECT_EQ(s.gm->currentMoney, 50);
  }
}

TEST(ProgressionOffline, ManyUnitsOverTwoDaysKeepTheirRecoin) {
  ProgressionScene s;
  s.Start();
  scrGeneratorItem& row = *s.rows[0];
  // The fields are set directly, which avoids saving 50000 units. A one second cycle turns two
  // days into 172800 cycles.
  row.isAutomated = true;
  row.currentGenCount = 50000;
  row.currentmaxProgressTime = 1;
  row.currentProgressTime = 1;
  s.gm->cumulatedRecoin = 0;

  // 50000 units × 172800 cycles is past the 32-bit range.
  EXPECT_EQ(row.GetIdleIncome(172800), BigInt(50000 + 10 + 10000) * 172800);
  // The result, 4.32 billion, is itself above the largest unsigned 32-bit number, so a narrow
  // integer anywhere on the way would show here.
  EXPECT_FLOAT_EQ(s.gm->cumulatedRecoin, 50000.0f * 172800.0f / 2);
}

TEST(ProgressionOffline, TotalSumsEveryRow) {
  ProgressionScene s;
  s.store.SetInt("g0", 1);
  s.store.SetInt("m0", 1);
  s.store.SetInt("g1", 2);
  s.store.SetInt("mt1", 4);
  // No "lastQuit" is stored, so start-up leaves row 1 running with its 4 seconds for the direct
  // call below.
  s.Start();
  // Row 0: 6 cycles of 11 in 60 s; row 1 (no manager): its one cycle, 2 × 2 + 10.
  EXPECT_EQ(s.gm->GetIdleTotalIncome(60), 6 * 11 + 14);
  // Without a manager the row stops once its cycle has paid.
  EXPECT_FALSE(s.rows[1]->isActive);
}

// A game whose idle panel offers 2000.
void StartWithOffer(ProgressionScene& s) {
  s.store.SetString("idleStoredMoney", "2000");
  s.store.SetString("money", "300");
  s.Start();
  // ASSERT macros need a void function, and a failure here leaves only this helper, not the test
  // that called it.
  ASSERT_EQ(s.gm->currentIdleIncome, 2000);
  ASSERT_TRUE(s.gm->idlePanel->IsShown());
}

TEST(ProgressionOffline, CollectingFromThePanel) {
  ProgressionScene s;
  StartWithOffer(s);
  auto* glow = s.gm->currentMoneyDisplayer->Node().Get<UiAnimator>();
  // Start-up may already have triggered the glow, so the count is compared with this one and not
  // with zero.
  const int glows = glow->TriggerCount("IncomeColour");

  // Argument 1 collects the plain offer at once; 0 chooses the video.
  s.gm->IdlePanelButton(1);

  EXPECT_EQ(s.gm->currentMoney, 2300);
  EXPECT_EQ(s.gm->currentMoneyDisplayer->Text(), "2.3K");
  EXPECT_EQ(s.gm->currentIdleIncome, 0);
  EXPECT_EQ(s.FlushedText("money"), "2300");
  EXPECT_EQ(s.FlushedText("idleStoredMoney"), "0");
  EXPECT_FALSE(s.gm->idlePanel->IsShown());
  EXPECT_GT(glow->TriggerCount("IncomeColour"), glows);
}

TEST(ProgressionOffline, VideoChoicePaysOnlyThroughTheReward) {
  struct Case {
    bool isFailed;
    int money;
  };
  for (const Case c : {Case{false, 300 + 4000}, Case{true, 300 + 2000}}) {
    SCOPED_TRACE(c.isFailed);
    ProgressionScene s;
    StartWithOffer(s);

    // The panel closes, but the offer has to stay both in memory and in the store until a reward
    // call settles it.
    s.gm->IdlePanelButton(0);  // no ad controller: nothing plays
    EXPECT_FALSE(s.gm->idlePanel->IsShown());
    EXPECT_EQ(s.gm->currentMoney, 300);
    EXPECT_EQ(s.gm->currentIdleIncome, 2000);
    EXPECT_EQ(s.FlushedText("idleStoredMoney"), "2000");

    // A failed video still pays the plain 2000; a watched one pays it twice, 300 + 4000. Either
    // way the offer is then cleared, so it cannot be paid again.
    s.gm->IdleIncomeReward(c.isFailed);
    EXPECT_EQ(s.gm->currentMoney, c.money);
    EXPECT_EQ(s.gm->currentIdleIncome, 0);
    EXPECT_EQ(s.FlushedText("money"), std::to_string(c.money));
    EXPECT_EQ(s.FlushedText("idleStoredMoney"), "0");
  }
}

TEST(ProgressionOffline, VideoOnThePanelDoublesWhenWatched) {
  struct Case {
    const char* name;
    bool firstProvider;
    ScriptedAdService::ShowOutcome firstOutcome;
    ShowResult secondResult;
    int money;
  };
  const Case cases[] = {
      {"first, watched", true, ScriptedAdService::ShowOutcome::finished, ShowResult::Finished, 4300},
      {"first, closed early", true, ScriptedAdService::ShowOutcome::closedEarly, ShowResult::Finished, 300},
      {"second, watched", false, {}, ShowResult::Finished, 4300},
      {"second, skipped", false, {}, ShowResult::Skipped, 2300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgressionOptions o;
    o.withAdController = true;
    ProgressionScene s(o);
    // When the first provider fails to load, the second has to step in. The first is then not
    // shown, so its empty outcome in those cases plays no part.
    if (!c.firstProvider) s.ads.SetFirstLoadOutcome(ScriptedAdService::LoadOutcome::failed("none"));
    s.ads.SetFirstShowOutcome(c.firstOutcome);
    s.ads.SetSecondReady(!c.firstProvider);
    s.ads.SetSecondResult(c.secondResult);
    // The ad script is set before this call because start-up already runs the ad controller.
    StartWithOffer(s);

    s.gm->IdlePanelButton(0);

    // The two providers differ when a video is cut short: closing the first pays nothing and keeps
    // the offer, while skipping the second still pays the plain 2000.
    EXPECT_EQ(s.gm->currentMoney, c.money);
    EXPECT_FALSE(s.gm->idlePanel->IsShown());
    // An unpaid offer waits in the store for the next start.
    EXPECT_EQ(s.FlushedText("idleStoredMoney"), c.money == 300 ? "2000" : "0");
  }
}

TEST(ProgressionOffline, BoostAddsTwoHoursUpToEight) {
  struct Case {
    float before;
    float after;
    bool refused;
  };
  // A boost adds 7200 seconds and is capped at 28800. At 25200 it is still accepted and cut to the
  // cap, although part of it is lost; one second more is refused. A remainder slightly below zero
  // is added as it is: -0.5 + 7200 = 7199.5.
  for (const Case c : {Case{0, 7200, false}, Case{-0.5f, 7199.5f, false}, Case{21600, 28800, false},
                       Case{25199, 28800, false}, Case{25200, 28800, false}, Case{25201, 25201, true},
                       Case{28800, 28800, true}}) {
    SCOPED_TRACE(c.before);
    ProgressionScene s;
    s.Start();
    s.gm->currentBoostDuration = c.before;

    s.gm->Boost();

    EXPECT_FLOAT_EQ(s.gm->currentBoostDuration, c.after);
    EXPECT_EQ(s.log.Contains("Max boost time!"), c.refused);
    if (!c.refused) {
      EXPECT_FLOAT_EQ(s.store.GetFloat("boostDuration", -1), c.after);
      EXPECT_FLOAT_EQ(s.gm->boostDurationDisplayer->Fill(), c.after / 28800);
    } else {
      // Getting the fallback -1 shows that a refused boost writes nothing to the store.
      EXPECT_FLOAT_EQ(s.store.GetFloat("boostDuration", -1), -1);
    }
  }
}

TEST(ProgressionOffline, BoostButtonAsksForAVideo) {
  {
    ProgressionOptions o;
    o.withAdController = true;
    ProgressionScene s(o);
    s.Start();
    s.gm->BoostAdButton();
    // The boost has to come through the first provider's video, shown exactly once.
    EXPECT_EQ(s.ads.FirstShows(), 1);
    EXPECT_FLOAT_EQ(s.gm->currentBoostDuration, 7200);
  }
  // Without an ad controller the button must give no boost for free.
  ProgressionScene none;
  none.Start();
  none.gm->BoostAdButton();
  EXPECT_FLOAT_EQ(none.gm->currentBoostDuration, 0);
}

TEST(ProgressionOffline, OfferNotCollectedIsOfferedAgainWithTheNewIncome) {
  ProgressionScene s;
  SaveAutomatedRow(s);
  s.SavedSecondsAgo(100);
  s.Start();
  // 100 seconds hold 10 cycles of 11.
  ASSERT_EQ(s.gm->currentIdleIncome, 110);

  // Quit without collecting; come back an hour later.
  s.rt->Quit();
  // Ends the running scene while the store and the clock live on in the fixture, so the second
  // Start() is a return to the same saved game.
  s.Close();
  s.clock.Advance(3600);
  s.Start();
  // The hour adds 360 cycles to the waiting 110, making 4070. Quitting has to renew the save time:
  // counted from the first one, 3700 seconds would give 370 cycles and pay the first 100 seconds
  // twice.
  EXPECT_EQ(s.gm->currentIdleIncome, 110 + 11 * 360);
}

}  // namespace
}  // namespace kw::test
