// The statistics panel on the real game scene: what it counts as the game is played, what it
// shows, and what it keeps across restarts, reborns and a reset.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/save_check.h"
#include "core/save_transfer.h"
#include "core/scrGameManager.h"
#include "generators/scrGeneratorItem.h"
#include "presentation/statistics.h"
#include "records/CurrentyConvert.h"
#include "scene_fixture.h"

namespace kw::scenetest {
namespace {

using Saved = std::map<std::string, PrefValue>;

// The game scene started on a store holding `saved`.
struct Game {
  // The values go into the store before the first tick, so the game starts on them as on a real
  // save.
  explicit Game(const Saved& saved = {}) : s(kGameScene) {
    WriteValues(s.store, saved);
    s.rt->Tick(0);
  }
  // Looks the controller up on each call, so it still finds the current one after Reopen.
  scrGameManager& Gm() const { return *scrGameManager::Instance(); }
  scrStatistics& Stats() const { return *Gm().statistics; }
  // Takes the row's bare name: "cycles" reads the text of "cyclesDisplayer".
  std::string Shown(const std::string& row) const { return s.Handle<UiText>(row + "Displayer").Text(); }
  // The game closes and starts again on the same store.
  void Reopen(double secondsAway = 0) { s.Reopen(secondsAway); }
  SceneRuntime s;
};

TEST(Statistics, APaidCycleCountsWithTheMoneyItPaid) {
  struct Case {
    const char* what;
    Saved saved;
    // Whole money, with the fraction dropped: a boost pays 11 × 4 = 44, and 5000 recoin pays 11 ×
    // 1.5 = 16.5, counted as 16.
    int paid;
  };
  // One potato farm pays 1 + 10 a cycle before the controller's factors.
  const std::vector<Case> cases = {
      {"plain", {{"g0", 1}}, 11},
      {"boosted", {{"g0", 1}, {"boostDuration", 100.0f}}, 44},
      {"with recoin", {{"g0", 1}, {"recoin", 5000}}, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game g(c.saved);
    g.s.Press("gen0/genButton");
    // One farm needs 2 s a cycle, so 2.05 s ends the tapped cycle and leaves no room for a second.
    g.s.Run(2.05, 0.05);
    EXPECT_EQ(g.Stats().cyclesRun, 1);
    EXPECT_EQ(g.Stats().moneyEarned, c.paid);
    // A save without money starts at 50, so the plain case ends at 61. The counter and the purse
    // must move by the same amount.
    EXPECT_EQ(g.Gm().currentMoney, 50 + c.paid);
  }
}

TEST(Statistics, ThePanelOpensFromTheProfilePageAndShowsTheCounters) {
  Game g({{"g0", 5}, {"statReborns", 3}});
  g.s.Press("gen0/genButton");
  g.s.Run(10, 0.25);  // five-unit farm: 1.6 s cycles, tapped once
  EXPECT_FALSE(g.s.Visible("statsPanel"));
  g.s.Press("MenuButton");
  g.s.Press("profileTab");
  g.s.Press("profilePage/statsButton");
  EXPECT_TRUE(g.s.Visible("statsPanel"));
  // The panel takes the menu's place, while the shade stays until the panel itself is closed.
  EXPECT_FALSE(g.s.Visible("Menu"));
  EXPECT_TRUE(g.s.Visible("shade"));

  // 5 × 1 × 3 + 10 + 1 for the one cycle.
  EXPECT_EQ(g.Shown("moneyEarned"), "26");
  EXPECT_EQ(g.Shown("cycles"), "1");
  EXPECT_EQ(g.Shown("reborns"), "3");
  EXPECT_EQ(g.Shown("timePlayed"), "0:00:10");
  // 26 every 1.6 s.
  EXPECT_EQ(g.Stats().bestIncomePerSecond, 16);
  EXPECT_EQ(g.Shown("bestIncome"), CurrentyConvert::FormatBigInt(16, true, false));
  EXPECT_EQ(g.s.Handle<UiText>("statsPanel/list/bestIncome/label").Text(), "Best income per second");

  // The clock on the open panel moves on by itself.
  g.s.Run(65, 0.5);
  // 10 s before and 65 s now make 75 s.
  EXPECT_EQ(g.Shown("timePlayed"), "0:01:15");
  g.s.Press("statsPanel/closeButton");
  EXPECT_FALSE(g.s.Visible("statsPanel"));
  EXPECT_FALSE(g.s.Visible("shade"));

  // The labels must follow a language change even while the panel is closed.
  g.s.Handle<UiDropdown>("languageSelector").PlayerSet(2);
  EXPECT_EQ(g.s.Handle<UiText>("statsPanel/list/moneyEarned/label").Text(), "Verdientes Geld");
}

TEST(Statistics, CountersAreSavedWithTheBulkSaveAndReadAtTheNextStart) {
  Game g({{"g0", 1}});
  g.s.Press("gen0/genButton");
  g.s.Run(3.5, 0.25);
  // Pausing triggers the bulk save. The fallbacks "" and -1 below are values no counter holds, so
  // a key that was never written cannot pass for a zero.
  g.s.rt->Pause(true);
  EXPECT_EQ(g.s.store.GetString("statMoneyEarned", ""), "11");
  EXPECT_EQ(g.s.store.GetString("statCycles", ""), "1");
  EXPECT_EQ(g.s.store.GetInt("statTimePlayed", -1), 3);  // whole seconds
  EXPECT_EQ(g.s.store.GetInt("statReborns", -1), 0);
  // 11 every 2 s is 5.5, kept as 5.
  EXPECT_EQ(g.s.store.GetString("statBestIncome", ""), "5");
  // Flushed with the rest: a crash right now keeps them.
  EXPECT_EQ(std::get<std::string>(g.s.store.Flushed().at("statMoneyEarned")), "11");
  g.s.rt->Pause(false);

  g.Reopen();
  EXPECT_EQ(g.Stats().moneyEarned, 11);
  EXPECT_EQ(g.Stats().cyclesRun, 1);
  EXPECT_EQ(g.Stats().timePlayed, 3);
  EXPECT_EQ(g.Stats().bestIncomePerSecond, 5);
  g.s.Press("gen0/genButton");
  g.s.Run(2.05, 0.05);
  // The new cycle adds to the 11 read from the store; counting from zero again would give 11 here.
  EXPECT_EQ(g.Stats().moneyEarned, 22);
  EXPECT_EQ(g.Stats().cyclesRun, 2);
}

TEST(Statistics, EveryWayToRebornCountsOnce) {
  Game g({{"g0", 3}, {"cumulatedRecoin", 100.0f}, {"teslaCoin", 10}});
  g.s.Press("rebornFreeButton");
  EXPECT_EQ(g.Stats().reborns, 1);
  // Filled up again so that the second reborn starts from the same recoin as the first.
  g.Gm().cumulatedRecoin = 100;
  g.s.Press("rebornPremiumButton");
  EXPECT_EQ(g.Stats().reborns, 2);
  g.Gm().RebornFromAd(false);
  EXPECT_EQ(g.Stats().reborns, 3);
  // Refused for want of Tesla coins: no reborn, no count.
  g.Gm().teslaCoin = 0;
  g.s.Press("rebornPremiumButton");
  EXPECT_EQ(g.Stats().reborns, 3);
  // Three reborns from level 1 give 4; the refused one must leave the level alone too.
  EXPECT_EQ(g.Gm().currentLevel, 4);
}

TEST(Statistics, OfflineIncomeCountsWhenCollectedAndBackgroundIncomeWhenPaid) {
  Game g({{"g0", 1}, {"m0", 1}, {"money", std::string("0")}});
  g.Reopen(3600);
  ASSERT_TRUE(g.s.Visible("idlePanel"));
  // The cycle that the hour away left just ended has paid in play; the offer is not yet paid.
  const BigInt played = g.Stats().moneyEarned;
  // The save began with no money and nothing was spent, so the purse equals everything earned so
  // far.
  EXPECT_EQ(played, g.Gm().currentMoney);
  // Read before the press, so that the sum is checked against what was really offered.
  const BigInt offered = g.Gm().currentIdleIncome;
  g.s.Press("idleCollectButton");
  EXPECT_EQ(g.Stats().moneyEarned, played + offered);

  const BigInt before = g.Gm().currentMoney;
  g.s.rt->Pause(true);
  // Only the clock moves while the game is paused; no tick runs, so the income for these 100 s is
  // paid on resuming.
  g.s.clock.Advance(100);
  g.s.rt->Pause(false);
  const BigInt background = g.Gm().currentMoney - before;
  // Without this, a game that paid nothing in the background would still satisfy the sum below.
  EXPECT_GT(background, 0);
  EXPECT_EQ(g.Stats().moneyEarned, played + offered + background);
  // Away is not played.
  EXPECT_EQ(g.Stats().timePlayed, 0);
}

TEST(Statistics, AResetTakesTheCountersWithEverythingElse) {
  Game g({{"g0", 1}, {"statMoneyEarned", std::string("123")}, {"statReborns", 4}});
  g.s.Press("gen0/genButton");
  // A finished cycle leaves counts in memory as well as in the store, and the reset has to clear
  // both.
  g.s.Run(2.05, 0.05);
  g.s.Press("resetConfirmButton");
  // This save comes after the reset, so counters still held in memory would be written straight
  // back.
  g.s.rt->Quit();  // the quit the reset asks for, with its bulk save
  // The keys must be absent, not merely zero.
  for (const char* key : {"statMoneyEarned", "statCycles", "statReborns", "statTimePlayed", "statBestIncome"})
    EXPECT_FALSE(g.s.store.Raw(key)) << key;
  g.Reopen();
  EXPECT_EQ(g.Stats().moneyEarned, 0);
  EXPECT_EQ(g.Stats().reborns, 0);
}

TEST(Statistics, StoredCountersTheGameCannotReadAreRepairedAndGoodOnesTravelWithTheSave) {
  MemoryPrefStore store;
  store.SetString("statMoneyEarned", "lots");
  store.SetString("statCycles", "-4");
  store.SetInt("statReborns", -1);
  // A fraction stored where whole seconds belong is a value of the wrong type, and it is repaired
  // to 0 like the text and the negative numbers.
  store.SetFloat("statTimePlayed", 12.5f);
  store.SetString("statBestIncome", "900");
  CapturingLog log;
  CheckSavedState(store, log, 9, 9, 16, 6);
  EXPECT_EQ(store.GetString("statMoneyEarned", ""), "0");
  EXPECT_EQ(store.GetString("statCycles", ""), "0");
  EXPECT_EQ(store.GetInt("statReborns", -1), 0);
  EXPECT_EQ(store.GetInt("statTimePlayed", -1), 0);
  EXPECT_EQ(store.GetString("statBestIncome", ""), "900");
  // One line for each of the four repairs; the good best income causes none.
  EXPECT_EQ(log.Lines().size(), 4u);

  MemoryPrefStore copy;
  ImportResult r = ImportSave(ExportSave(store), copy);
  ASSERT_TRUE(r) << r.message;
  // Comparing whole stores shows that the repaired zeros travel with the 900, with their types
  // intact, and that nothing is added.
  EXPECT_EQ(copy.All(), store.All());
}

// No cycle is started here: the rate comes from the units owned, not from money already paid. Rows
// are summed before the fraction is dropped, so 5.5 + 4.5 gives 10, where rounding each row first
// would give 9. The factors then apply to the sum: 10 × 4 = 40 with the boost, 10 × 2 = 20 with
// the recoin.
TEST(Statistics, IncomePerSecondCountsEveryRowWithUnitsAndTheControllersFactors) {
  struct Case {
    const char* what;
    Saved saved;
    int perSecond;
  };
  const std::vector<Case> cases = {
      {"nothing owned", {}, 0},
      {"a farm: 11 every 2 s", {{"g0", 1}}, 5},
      {"a farm and a mill: 5.5 + 18 / 4", {{"g0", 1}, {"g1", 1}}, 10},
      {"boosted four times", {{"g0", 1}, {"g1", 1}, {"boostDuration", 50.0f}}, 40},
      {"10000 recoin double it", {{"g0", 1}, {"g1", 1}, {"recoin", 10000}}, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game g(c.saved);
    EXPECT_EQ(IncomePerSecond(g.Gm()), c.perSecond);
  }
}

// Part seconds are cut, not rounded, and a negative time reads as zero. Hours run on past a day:
// 97323 s is 27 × 3600 + 2 × 60 + 3.
TEST(Statistics, PlayTimeReadsInHoursMinutesAndSeconds) {
  const std::vector<std::pair<double, std::string>> cases = {
      {0, "0:00:00"}, {59.9, "0:00:59"}, {3600, "1:00:00"}, {97323, "27:02:03"}, {-5, "0:00:00"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(PlayTimeText(seconds), text) << seconds;
}

}  // namespace
}  // namespace kw::scenetest
