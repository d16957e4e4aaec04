// The automated players' choices on the real game scene, from saved states set up for each case.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/scrGameManager.h"
#include "generators/scrDatabase.h"
#include "generators/scrGeneratorItem.h"
#include "scenes/scenes.h"
#include "sim/strategies.h"

namespace kw::sim {
namespace {

using Saved = std::map<std::string, PrefValue>;

SimGame Game(const Saved& saved) { return SimGame(ShippedData(), kDefaultStep, 1, saved); }

Strategy Of(const std::string& text) {
  std::optional<Strategy> s = ParseStrategy(text);
  EXPECT_TRUE(s) << text;
  return s.value_or(Strategy{});
}

TEST(SimStrategies, StrategyNamesAreReadStrictly) {
  struct Case {
    const char* text;
    bool ok;
    Strategy::Kind kind;
    double multiple;
  };
  const std::vector<Case> cases = {
      {"greedy", true, Strategy::Kind::greedy, 1},
      {"save", true, Strategy::Kind::save, 1},
      {"reborn-at-eligible", true, Strategy::Kind::rebornAtEligible, 1},
      {"reborn-at-multiple:3", true, Strategy::Kind::rebornAtMultiple, 3},
      {"reborn-at-multiple:1.5", true, Strategy::Kind::rebornAtMultiple, 1.5},
      {"reborn-at-multiple:0.5", false, {}, 0},  // below what the reborn needs
      {"reborn-at-multiple:", false, {}, 0},
      {"reborn-at-multiple:2x", false, {}, 0},
      {"reborn-at-multiple:nan", false, {}, 0},
      {"Greedy", false, {}, 0},
      {"", false, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<Strategy> s = ParseStrategy(c.text);
    ASSERT_EQ(s.has_value(), c.ok);
    if (!s) continue;
    EXPECT_EQ(s->kind, c.kind);
    EXPECT_EQ(s->multiple, c.multiple);
    EXPECT_EQ(ParseStrategy(s->Name())->kind, c.kind);  // the name reads back
  }
}

// Added income per second for the price, with the potato farm (10 base price, 1 income, 2 s)
// against the wind mill's first unit (400 for 8 + 10 every 4 s, 0.01125 a second per money).
TEST(SimStrategies, GreedyPicksTheBestAddedIncomePerSecondForItsPrice) {
  struct Case {
    const char* what;
    Saved saved;
    int best;
  };
  const std::vector<Case> cases = {
      {"nothing owned: the first farm, which brings the 10 of a running row", {}, 0},
      {"a third farm: 1 more every 2 s for 40", {{"g0", 2}}, 0},
      {"a fourth farm: 1 for 50 is worse than the mill", {{"g0", 3}}, 1},
      {"a fifth farm: the count's fifth adds 1 more, 2 for 60", {{"g0", 4}}, 0},
      {"money does not matter: the choice waits for the price", {{"g0", 3}, {"money", std::string("0")}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimGame g = Game(c.saved);
    EXPECT_EQ(BestUnit(g), c.best);
  }
}

TEST(SimStrategies, SaveTargetsTheFirstGeneratorWithoutUnits) {
  EXPECT_EQ(NextLockedGenerator(Game({})), 0);
  EXPECT_EQ(NextLockedGenerator(Game({{"g0", 7}, {"g2", 1}})), 1);
  Saved all;
  for (const char* key : {"g0", "g1", "g2", "g3", "g4", "g5", "g6", "g7", "g8"}) all[key] = 1;
  EXPECT_FALSE(NextLockedGenerator(Game(all)));
}

TEST(SimStrategies, RebornIsWantedFromTheNeededRecoinOrItsMultiple) {
  struct Case {
    float cumulated;
    const char* level;
    double multiple;
    bool wanted;
  };
  const std::vector<Case> cases = {
      {9.99f, "1", 1, false}, {10.0f, "1", 1, true},   {19.9f, "2", 1, false},
      {20.0f, "2", 1, true},  {29.9f, "1", 3, false},  {30.0f, "1", 3, true},
      {45.0f, "1", 4.5, true}, {44.9f, "1", 4.5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cumulated) + " at level " + c.level + " times " + std::to_string(c.multiple));
    SimGame g = Game({{"cumulatedRecoin", c.cumulated}, {"level", std::string(c.level)}});
    EXPECT_EQ(RebornWanted(g, c.multiple), c.wanted);
  }
}

struct Turn {
  const char* what;
  const char* strategy;
  Saved saved;
  std::function<void(const SimGame&)> expect;
};

TEST(SimStrategies, OneTurnOfEachPlayer) {
  const std::vector<Turn> turns = {
      {"greedy hires the manager it can pay before buying units",
       "greedy",
       {{"g0", 1}, {"money", std::string("1000")}},
       [](const SimGame& g) {
         EXPECT_TRUE(g.Gm().dataBase->isManagerActivated(0));
         EXPECT_EQ(g.Gm().currentMoney, 0);
         EXPECT_TRUE(g.Gm().gens[0]->isActive);  // the manager started it
       }},
      {"greedy spends until the best unit is out of reach and taps what it owns",
       "greedy",
       {},
       [](const SimGame& g) {
         EXPECT_EQ(g.Gm().gens[0]->currentGenCount, 2);  // 20 + 30 of the 50
         EXPECT_EQ(g.Gm().currentMoney, 0);
         EXPECT_TRUE(g.Gm().gens[0]->isActive);
       }},
      {"greedy buys the upgrades the recoin pays for, in list order",
       "greedy",
       {{"recoin", 35}},
       [](const SimGame& g) {
         EXPECT_TRUE((*g.Gm().playerUpgrades)[0].isOn);
         EXPECT_TRUE((*g.Gm().playerUpgrades)[1].isOn);
         EXPECT_EQ(g.Gm().currentRecoin, 0);
       }},
      {"save buys the next generator, not more farms",
       "save",
       {{"g0", 1}, {"money", std::string("450")}},
       [](const SimGame& g) {
         EXPECT_EQ(g.Gm().gens[1]->currentGenCount, 1);
         EXPECT_EQ(g.Gm().gens[0]->currentGenCount, 1);
         EXPECT_EQ(g.Gm().currentMoney, 50);
       }},
      {"save waits rather than spend on anything else, managers included",
       "save",
       {{"g0", 1}, {"money", std::string("1000")}, {"g1", 1}},
       [](const SimGame& g) {
         EXPECT_FALSE(g.Gm().dataBase->isManagerActivated(0));
         EXPECT_EQ(g.Gm().currentMoney, 1000);  // the solar plant costs 5000
       }},
      {"reborn at eligibility, then a fresh start at once",
       "reborn-at-eligible",
       {{"g0", 30}, {"cumulatedRecoin", 10.5f}, {"money", std::string("99999")}},
       [](const SimGame& g) {
         EXPECT_EQ(g.Gm().currentLevel, 2);
         EXPECT_EQ(g.Gm().gens[0]->currentGenCount, 2);  // the 50 of the new start
         EXPECT_EQ(g.Gm().currentRecoin, 0);  // 10 recoin went on the first upgrade
         EXPECT_TRUE((*g.Gm().playerUpgrades)[0].isOn);
       }},
      {"reborn at a multiple waits below it",
       "reborn-at-multiple:3",
       {{"g0", 30}, {"cumulatedRecoin", 29.0f}},
       [](const SimGame& g) { EXPECT_EQ(g.Gm().currentLevel, 1); }},
  };
  for (const Turn& t : turns) {
    SCOPED_TRACE(t.what);
    SimGame g = Game(t.saved);
    MakePlayer(Of(t.strategy), g.Step())->Act(g);
    t.expect(g);
  }
}

TEST(SimStrategies, APlayerWhoLooksNowAndThenActsOnlyAtItsLooks) {
  Strategy s = Of("greedy");
  s.lookEvery = 0.5;  // 32 frames
  SimGame g = Game({});
  std::unique_ptr<Player> p = MakePlayer(s, g.Step());
  EXPECT_EQ(p->NextLook(0), 32);
  EXPECT_EQ(p->NextLook(32), 64);
  g.Advance(5);
  p->Act(g);
  EXPECT_EQ(g.Gm().gens[0]->currentGenCount, 0);
  g.Advance(27);
  p->Act(g);
  EXPECT_EQ(g.Gm().gens[0]->currentGenCount, 2);
}

}  // namespace
}  // namespace kw::sim
