// The feedback labels on the real game scene: income per second, payouts, milestones,
// refusals, times, the reborn gain and the time away.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/save_transfer.h"
#include "core/scrGameManager.h"
#include "generators/scrGeneratorItem.h"
#include "presentation/feedback.h"
#include "records/CurrentyConvert.h"
#include "scene_fixture.h"

namespace kw::scenetest {
namespace {

using Saved = std::map<std::string, PrefValue>;
const std::string kNb = "\xC2\xA0";

struct Game {
  explicit Game(const Saved& saved = {}) : s(kGameScene) {
    WriteValues(s.store, saved);
    s.rt->Tick(0);
    s.Run(2.1);  // the loading cover goes
  }
  scrGameManager& Gm() const { return *scrGameManager::Instance(); }
  std::string Text(const std::string& node) const { return s.Handle<UiText>(node).Text(); }
  int Triggers(const std::string& node, const std::string& name) const {
    return s.Handle<UiAnimator>(node).TriggerCount(name);
  }
  SceneRuntime s;
};

TEST(FeedbackText, DurationsKeepTheirTwoLargestUnits) {
  struct Case {
    double seconds;
    const char* units;
    std::string text;
  };
  const std::vector<Case> cases = {
      {0, "d h m s", "0" + kNb + "s"},
      {0.2, "d h m s", "1" + kNb + "s"},  // rounded up: never "0 s" for a time still to come
      {130, "d h m s", "2" + kNb + "m" + kNb + "10" + kNb + "s"},
      {3600, "d h m s", "1" + kNb + "h"},
      {3661, "d h m s", "1" + kNb + "h" + kNb + "1" + kNb + "m"},
      {90061, "g sa dk sn", "1" + kNb + "g" + kNb + "1" + kNb + "sa"},
      {172800, "d h m s", "2" + kNb + "d"},
  };
  for (const Case& c : cases) EXPECT_EQ(DurationText(c.seconds, c.units), c.text) << c.seconds;
  EXPECT_EQ(ClockText(7199.2), "2:00:00");
  EXPECT_EQ(ClockText(59), "0:00:59");
  EXPECT_EQ(ClockText(-3), "0:00:00");
  EXPECT_EQ(ClockText(36000), "10:00:00");
}

TEST(Feedback, IncomePerSecondCountsManagedRowsAndRunningCyclesWithEveryFactor) {
  struct Case {
    const char* what;
    Saved saved;
    bool tap;  // the farm's cycle started by hand
    int factor;
  };
  const std::vector<Case> cases = {
      {"owned but stopped", {{"g0", 3}}, false, 0},
      {"running by hand", {{"g0", 3}}, true, 1},
      {"managed", {{"g0", 3}, {"m0", 1}}, false, 1},
      {"managed and boosted", {{"g0", 3}, {"m0", 1}, {"boostDuration", 500.0f}}, false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game g(c.saved);
    if (c.tap) g.s.Press("gen0/genButton");
    g.s.Run(0.3);
    const scrGeneratorItem& row = *g.Gm().gens[0];
    // Per cycle, as the controller pays it, over the cycle's length: in tenths.
    const double perSecond = c.factor * row.currentIncome().convert_to<double>() / row.currentmaxProgressTime;
    char want[32];
    std::snprintf(want, sizeof want, "%.1f$/s", std::floor(perSecond * 10) / 10);
    EXPECT_EQ(g.Text("incomePerSecondDisplayer"), want);
  }
}

TEST(Feedback, FastCyclesMergeIntoFloatsThatAddUpToThePay) {
  Game g({{"g0", 10}, {"m0", 1}});
  g.s.Run(0.6);  // the first cycle's float goes before counting starts
  g.Gm().gens[0]->currentmaxProgressTime = 0.1f;
  const BigInt start = g.Gm().currentMoney;
  BigInt floated = 0;
  const int before = g.Triggers("gen0/payout", "float");
  int floats = before;
  auto step = [&] {
    g.s.Run(0.05, 0.05);
    const int n = g.Triggers("gen0/payout", "float");
    if (n == floats) return;
    floats = n;
    const std::string& t = g.Text("gen0/payout");
    floated += *ParseBigInt(t.substr(1, t.size() - 2));
  };
  for (int i = 0; i < 40; ++i) step();
  // The manager goes: the running cycle ends, and its pay still floats.
  g.Gm().gens[0]->isAutomated = false;
  for (int i = 0; i < 30; ++i) step();
  // About twenty cycles, but at most one float every half second, and none of the pay lost.
  EXPECT_LE(floats - before, 6);
  EXPECT_GE(floats - before, 3);
  EXPECT_EQ(floated, g.Gm().currentMoney - start);
}

// A fast row's merged pay floats in a frame the row pays in, which the page draws anyway: no
// frame of its own. Only a pay that no later one took along floats on a beat of its own.
TEST(Feedback, AFastRowsMergedPayFloatsWithALaterPay) {
  Game g({{"g0", 10}, {"m0", 1}});
  g.s.Run(0.6);
  g.Gm().gens[0]->currentmaxProgressTime = 0.45f;
  int floats = g.Triggers("gen0/payout", "float");
  int withPay = 0, alone = 0;
  auto frame = [&] {
    const BigInt money = g.Gm().currentMoney;
    g.s.Run(1.0 / 60, 1.0 / 60);
    const int n = g.Triggers("gen0/payout", "float");
    if (n == floats) return;
    floats = n;
    ++(g.Gm().currentMoney != money ? withPay : alone);
  };
  for (int i = 0; i < 240; ++i) frame();
  EXPECT_GE(withPay, 3);
  EXPECT_EQ(alone, 0);
  g.Gm().gens[0]->isAutomated = false;
  for (int i = 0; i < 120; ++i) frame();
  EXPECT_LE(alone, 1);
}

// The money's count-up moves its label only through steps whose text differs, and says when
// the next of them is due: no frame before that changes the counter. A gain too small to move
// the label at all starts no count and no glow.
TEST(Feedback, TheMoneyCountsUpOnlyThroughStepsThatMoveItsText) {
  struct Case {
    const char* money;
    const char* gain;
    bool counts;
  };
  for (const Case& c : {Case{"1000", "500", true}, Case{"12345678901234567", "1000000000000000", true},
                        Case{"98765432198765432", "554000", false}}) {
    SCOPED_TRACE(std::string(c.money) + " + " + c.gain);
    Game g({{"money", std::string(c.money)}});
    UiNode& counter = g.s.Node("moneyCounter");
    const int glows = g.Triggers("moneyCounter", "IncomeColour");
    g.Gm().currentMoney += *ParseBigInt(c.gain);
    constexpr double kFrame = 1.0 / 64;
    std::vector<std::string> shown;
    double dueAt = 0, now = 0;
    for (int frame = 0; frame < 64; ++frame) {
      const std::string before = counter.IsShown() ? g.Text("moneyCounter") : "";
      g.s.Frame(kFrame);
      now += kFrame;
      const std::string after = counter.IsShown() ? g.Text("moneyCounter") : "";
      if (after != before) {
        EXPECT_GE(now + 1e-9, dueAt) << "changed before its due time, frame " << frame;
        shown.push_back(after);
      }
      dueAt = now + scrFeedback::Instance()->NextDue();
    }
    EXPECT_FALSE(counter.IsShown());
    EXPECT_EQ(g.Triggers("moneyCounter", "IncomeColour") - glows, c.counts ? 1 : 0);
    if (!c.counts) {
      EXPECT_TRUE(shown.empty());
      continue;
    }
    // From the old amount to the new one, each text once, and the counter gone at the end.
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.front(), CurrentyConvert::FormatBigInt(*ParseBigInt(c.money), false, false));
    EXPECT_EQ(shown.back(), "");
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_NE(shown[i], shown[i - 1]);
  }
}

// A host that sleeps until the game's next due change sees the money count up exactly as one
// that ticks every frame: the same texts in the same frames, though the count starts at the end
// of a frame that stood for the whole wait since the one before.
TEST(Feedback, ASleepingHostSeesTheCountOfFrameByFramePlay) {
  constexpr double kFrame = 1.0 / 64;
  auto play = [&](bool sleeping) {
    Game g({{"g0", 1}, {"money", std::string("30")}});
    UiNode& counter = g.s.Node("moneyCounter");
    g.s.Press("gen0/genButton");
    std::vector<std::string> seen;
    std::string last = "off";
    for (long long frame = 0; frame < 64 * 5;) {
      long long n = 1;
      if (sleeping) {
        const double due = g.s.rt->NextDue();
        n = due == kNeverDue ? 64 * 5 - frame : std::max<long long>(1, static_cast<long long>(std::ceil(due / kFrame)));
        n = std::min(n, 64 * 5 - frame);
      }
      g.s.Frame(static_cast<double>(n) * kFrame);
      frame += n;
      const std::string now = counter.IsShown() ? g.Text("moneyCounter") : "off";
      if (now != last) seen.push_back(std::to_string(frame) + " " + now);
      last = now;
    }
    return seen;
  };
  const std::vector<std::string> every = play(false);
  EXPECT_GE(every.size(), 4u);  // a count through values between, and its end
  EXPECT_EQ(play(true), every);
}

// The refresh skips a beat only when it would write nothing: on every beat of a play with
// buys, cycles, a manager, a boost, the quantity and the reborn panel, refreshing again at once
// changes no label. A still screen asks for no beat at all.
TEST(Feedback, TheLabelsWaitForAFrameDrawnAnywayButNeverLongerThanTwoBeats) {
  {
    Game g({{"g0", 3}, {"g1", 1}, {"money", std::string("100000")}});
    struct Act {
      int frame;
      std::function<void()> act;
    };
    const std::vector<Act> script = {
        {5, [&] { g.s.Press("gen0/genButton"); }},
        {60, [&] { ASSERT_TRUE(g.s.Handle<UiButton>("gen1/buyButton").Press()); }},
        {130, [&] { g.s.Press("gen1/genButton"); }},
        {300, [&] { g.Gm().managerButtons[0]->Press(); }},
        {400, [&] { g.Gm().Boost(); }},
        {520, [&] { g.s.Press("multiplierButton"); }},
        {600, [&] { g.Gm().rebornPanel->Show(); }},
        {700, [&] { g.Gm().rebornPanel->Hide(); }},
    };
    scrFeedback& fb = *scrFeedback::Instance();
    int waited = 0, fresh = 0;
    double staleSince = -1;
    size_t next = 0;
    for (int frame = 0; frame < 900; ++frame) {
      while (next < script.size() && script[next].frame == frame) script[next++].act();
      g.s.Frame(1.0 / 64);
      const double now = g.s.rt->GameTime();
      if (fb.RefreshDue()) {
        if (staleSince < 0) staleSince = now;
        EXPECT_LT(now - staleSince, 2 * Runtime::kLabelBeat + 1.0 / 64) << "frame " << frame;
        ++waited;
        continue;
      }
      // Not waiting: a refresh now would change nothing.
      staleSince = -1;
      ++fresh;
      g.s.rt->Changes().Clear();
      fb.RefreshNow();
      EXPECT_TRUE(g.s.rt->Changes().Take().empty()) << "frame " << frame;
    }
    EXPECT_GT(waited, 0);
    EXPECT_GT(fresh, 300);
  }

  // Nothing running, nothing bought: nothing is due.
  Game still({{"g0", 3}, {"money", std::string("5")}});
  still.s.Run(1.0);
  EXPECT_EQ(scrFeedback::Instance()->NextDue(), kNeverDue);
}

TEST(Feedback, AMilestoneToastsOnceWhenPassedInPlayNotWhenLoaded) {
  {
    Game loaded({{"g0", 30}, {"money", std::string("1000000")}});
    EXPECT_FALSE(loaded.s.Visible("toast"));
    EXPECT_EQ(loaded.Triggers("gen0/milestone/genEvolveStar", "burst"), 0);
  }

  Game g({{"g0", 4}, {"money", std::string("1000000")}});
  const int plays = g.s.Handle<UiSound>("milestoneSfx").PlayCount();
  ASSERT_TRUE(g.s.Handle<UiButton>("gen0/buyButton").Press());
  EXPECT_TRUE(g.s.Visible("toast"));
  // The farm's factor goes from 1 to 3 at its first milestone, and its cycle 20 % shorter.
  EXPECT_EQ(g.Text("toast"), "\xE2\x98\x85 Potato Farm \xC2\xB7 5" + kNb + "units: \xC3\x97" + "3 income, cycle 20" + kNb +
                                 "% faster");
  EXPECT_EQ(g.Triggers("gen0/milestone/genEvolveStar", "burst"), 1);
  EXPECT_EQ(g.s.Handle<UiSound>("milestoneSfx").PlayCount(), plays + 1);
  g.s.Run(3.0);
  EXPECT_FALSE(g.s.Visible("toast"));
}

TEST(Feedback, ATapOnWhatTheMoneyCannotPaySaysWhyAndChangesNothing) {
  Game g({{"g0", 1}, {"money", std::string("5")}});
  UiButton& unlock = g.s.Handle<UiButton>("gen1/closedGenPanel/unlockButton");
  ASSERT_FALSE(unlock.Interactable());
  const BigInt price = g.Gm().gens[1]->CalculateMultipleBuyPrice(1);
  EXPECT_FALSE(unlock.Press());
  EXPECT_EQ(g.Text("toast"), "Need " + CurrentyConvert::FormatBigInt(price - 5) + "$ more");
  EXPECT_EQ(g.Triggers("gen1/closedGenPanel/unlockButton", "shake"), 1);
  EXPECT_EQ(g.Gm().currentMoney, 5);
  EXPECT_EQ(g.Gm().gens[1]->currentGenCount, 0);
  // Nothing comes in, so no time is told on the price.
  g.s.Run(0.3);
  EXPECT_EQ(g.Text("gen1/closedGenPanel/unlockButton/afford"), "\xE2\x80\x94");
}

TEST(Feedback, TheOfflinePanelTellsTheTimeAwayAndTheCap) {
  struct Case {
    double hoursAway;
    std::string away;
    bool capped;
  };
  for (const Case& c : std::vector<Case>{{3.5, "3" + kNb + "h" + kNb + "30" + kNb + "m", false}, {50, "2" + kNb + "d", true}}) {
    SCOPED_TRACE(c.hoursAway);
    SceneRuntime s(kGameScene);
    const std::string then = s.clock.LocalNow().Format();
    s.clock.Advance(c.hoursAway * 3600);
    WriteValues(s.store, {{"g0", 1}, {"m0", 1}, {"lastQuit", then}});
    s.rt->Tick(0);
    ASSERT_TRUE(s.Node("idlePanel").IsShown());
    EXPECT_EQ(s.Handle<UiText>("idleAwayDisplayer").Text(), "You were away for " + c.away);
    EXPECT_EQ(s.Node("idleCapNote").IsShown(), c.capped);
  }
}

}  // namespace
}  // namespace kw::scenetest
