// The automated players' choices on the real game scene, from saved states set up for each case.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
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
      {"reborn-at-gain:2", true, Strategy::Kind::rebornAtGain, 2},
      {"reborn-at-gain:1.25", true, Strategy::Kind::rebornAtGain, 1.25},
      {"reborn-at-gain:1", false, {}, 0},  // a reborn that gains nothing
      {"reborn-at-gain:inf", false, {}, 0},
      {"reborn-at-gain", false, {}, 0},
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

// recoin + collected against gain × (recoin): each recoin adds a ten-thousandth of the income.
TEST(SimStrategies, RebornPaysWhenTheIncomeFactorGrowsByTheGain) {
  struct Case {
    std::int32_t recoin;
    float cumulated;
    const char* level;
    double gain;
    bool pays;
  };
  const std::vector<Case> cases = {
      {0, 10000.0f, "1", 2, true},        {0, 9999.0f, "1", 2, false},
      {10000, 20000.0f, "1", 2, true},    {10000, 19999.0f, "1", 2, false},  // 3 against 2 × 2
      {0, 40000.0f, "1", 5, true},        {0, 10000.9f, "1", 2, true},     // the fraction is lost
      {0, 19990.0f, "2000", 2, false},  // the button needs 20000
      {0, 20000.0f, "2000", 2, true},
      // Recoin holds no more than 2^31 - 1: 2.0e9 + 1e10 would be 6 times the factor, the cap
      // gives 1.07.
      {2000000000, 1e10f, "1", 2, false},
      {2000000000, 1e10f, "1", 1.07, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.recoin) + " + " + std::to_string(c.cumulated) + " for x" + std::to_string(c.gain));
    SimGame g = Game({{"recoin", c.recoin}, {"cumulatedRecoin", c.cumulated}, {"level", std::string(c.level)}});
    EXPECT_EQ(RebornPays(g, c.gain), c.pays);
  }
  EXPECT_DOUBLE_EQ(IncomeFactor(25000), 3.5);
  // Against the recoin the run began with: the 4000 spent since on upgrades must come back first.
  SimGame g = Game({{"recoin", 6000}, {"cumulatedRecoin", 20000.0f}});
  EXPECT_TRUE(RebornPays(g, 2));         // 3.6 against 2 × 1.6
  EXPECT_FALSE(RebornPays(g, 2, 10000));  // 3.6 against 2 × 2
  EXPECT_TRUE(RebornPays(g, 1.8, 10000));
}

TEST(SimStrategies, TheNextRebornIsForeseenFromTheRecoinRate) {
  SimGame g = Game({{"g0", 40}, {"g1", 10}, {"recoin", 2000}, {"cumulatedRecoin", 3000.0f}});
  double rate = 0;
  for (const scrGeneratorItem* row : g.Gm().gens)
    if (row->currentGenCount > 0) rate += row->currentGenCount / row->recoinMultiplier / row->currentmaxProgressTime;
  ASSERT_GT(rate, 0);
  EXPECT_DOUBLE_EQ(RecoinPerSecond(g), rate);
  EXPECT_FALSE(SecondsToNextReborn(g, Of("greedy")));
  EXPECT_FALSE(SecondsToNextReborn(g, Of("save")));
  EXPECT_EQ(SecondsToNextReborn(g, Of("reborn-at-eligible")), 0.0);  // 3000 against 10
  // Twice the factor 1.2 is 2.4: 12000 more recoin, 9000 of them still to come; 1000 spent
  // have to come again; against a run begun at 0 recoin, twice 1 is 2: 8000, 5000 to come.
  EXPECT_DOUBLE_EQ(*SecondsToNextReborn(g, Of("reborn-at-gain:2")), 9000 / rate);
  EXPECT_DOUBLE_EQ(*SecondsToNextReborn(g, Of("reborn-at-gain:2"), 1000), 10000 / rate);
  EXPECT_DOUBLE_EQ(*SecondsToNextReborn(g, Of("reborn-at-gain:2"), 0, 0), 5000 / rate);
  EXPECT_DOUBLE_EQ(*SecondsToNextReborn(g, Of("reborn-at-multiple:1000")), 7000 / rate);
  // Against a run begun at 2e9 recoin, twice the factor is more than recoin can hold.
  EXPECT_FALSE(SecondsToNextReborn(g, Of("reborn-at-gain:2"), 0, 2000000000));
}

TEST(SimStrategies, NoRebornIsForeseenWhileNothingEarnsRecoin) {
  EXPECT_FALSE(SecondsToNextReborn(Game({{"cumulatedRecoin", 3.0f}}), Of("reborn-at-eligible")));
}

// Two upgrades of the test's own: +3 on the first row's multiplier, and every cycle halved.
GameData WithUpgrades(std::int32_t price) {
  GameData d = ShippedData();
  d.upgrades.clear();
  Upgrade more;
  more.id = 0;
  more.price = price;
  more.value = 3.9f;  // the multiplier takes 3
  more.upgradeType = UpgradeType::increaseValue;
  Upgrade faster;
  faster.id = -1;
  faster.price = price;
  faster.value = 0.5f;
  faster.upgradeType = UpgradeType::ShorterTime;
  d.upgrades = {more, faster};
  return d;
}

// What an upgrade adds against what its price in recoin adds, each to the income per second.
TEST(SimStrategies, AnUpgradeIsBoughtOnlyWhenItBeatsTheKeptRecoin) {
  const Saved saved = {{"g0", 12}, {"g1", 6}, {"recoin", 40000}};
  const double factor = 1 + 40000 / 10000.0;
  double farmPerSecond = 0, base = 0, addedByMore = 0;
  {
    SimGame probe(WithUpgrades(1), kDefaultStep, 1, saved);
    auto perSecond = [](const scrGeneratorItem& row) { return row.currentIncome().convert_to<double>() / row.currentmaxProgressTime; };
    const scrGeneratorItem& farm = *probe.Gm().gens[0];
    farmPerSecond = perSecond(farm);
    base = farmPerSecond + perSecond(*probe.Gm().gens[1]);
    addedByMore = farm.currentGenCount * farm.genBaseIncome.convert_to<double>() * 3 / farm.currentmaxProgressTime * factor;
    EXPECT_NEAR(UpgradeGain(probe, 0), addedByMore, 1e-9 * addedByMore);
    EXPECT_NEAR(UpgradeGain(probe, 1), base * factor, 1e-9 * base);  // halved cycles: the income once more
  }
  EXPECT_EQ(UpgradeGain(SimGame(WithUpgrades(1)), 0), 0);  // no farm, nothing to raise

  // The price at which the first upgrade's gain equals the kept recoin's bonus, base × price / 10000.
  const double even = addedByMore * 10000 / base;
  struct Case {
    double priceShare;  // of `even`
    std::optional<double> untilReborn;
    double runSoFar;
    bool pays;
  };
  const std::vector<Case> cases = {
      {0.9, std::nullopt, 0, true},  {1.1, std::nullopt, 0, false},  // kept for good, like the recoin
      // Until a reborn the gain counts h seconds, the bonus this run and one more as long.
      {0.45, 100.0, 0, true},        {0.55, 100.0, 0, false},
      {0.45, 100.0, 100, false},     {0.3, 100.0, 100, true},
      {0.1, 0.0, 0, false},  // a reborn right now
  };
  for (const Case& c : cases) {
    const auto price = static_cast<std::int32_t>(c.priceShare * even);
    SCOPED_TRACE(std::to_string(price) + " recoin, reborn in " + (c.untilReborn ? std::to_string(*c.untilReborn) : "never"));
    SimGame g(WithUpgrades(price), kDefaultStep, 1, saved);
    EXPECT_EQ(UpgradePays(g, 0, c.untilReborn, c.runSoFar), c.pays);
  }
  // The player takes only what pays: the first upgrade at 0.9 of the even price, not halved
  // farm cycles at 1.3 of theirs.
  GameData d = WithUpgrades(static_cast<std::int32_t>(0.9 * even));
  d.upgrades[1].id = 0;
  d.upgrades[1].price = static_cast<std::int32_t>(1.3 * farmPerSecond * factor * 10000 / base);
  ASSERT_LE(d.upgrades[1].price, 40000 - d.upgrades[0].price);  // affordable: only the rule says no
  SimGame g(d, kDefaultStep, 1, saved);
  MakePlayer(Of("greedy"), g.Step())->Act(g);
  EXPECT_TRUE((*g.Gm().playerUpgrades)[0].isOn);
  EXPECT_FALSE((*g.Gm().playerUpgrades)[1].isOn);
  EXPECT_EQ(g.Gm().currentRecoin, 40000 - d.upgrades[0].price);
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
         // The 10 collected recoin, less what went on upgrades.
         std::int32_t spent = 0;
         for (const Upgrade& u : *g.Gm().playerUpgrades) spent += u.isOn ? u.price : 0;
         EXPECT_EQ(g.Gm().currentRecoin + spent, 10);
       }},
      {"reborn at a multiple waits below it",
       "reborn-at-multiple:3",
       {{"g0", 30}, {"cumulatedRecoin", 29.0f}},
       [](const SimGame& g) { EXPECT_EQ(g.Gm().currentLevel, 1); }},
      {"reborn at a gain takes it once the income factor doubles",
       "reborn-at-gain:2",
       {{"g0", 30}, {"recoin", 5000}, {"cumulatedRecoin", 15000.0f}},
       [](const SimGame& g) {
         EXPECT_EQ(g.Gm().currentLevel, 2);
         EXPECT_EQ(g.Gm().gens[0]->currentGenCount, 2);
       }},
      {"reborn at a gain waits below it, though the button is on",
       "reborn-at-gain:2",
       {{"g0", 30}, {"recoin", 5000}, {"cumulatedRecoin", 14999.0f}},
       [](const SimGame& g) {
         EXPECT_EQ(g.Gm().currentLevel, 1);
         EXPECT_EQ(g.Gm().gens[0]->currentGenCount, 30);
       }},
  };
  for (const Turn& t : turns) {
    SCOPED_TRACE(t.what);
    SimGame g = Game(t.saved);
    MakePlayer(Of(t.strategy), g.Step())->Act(g);
    t.expect(g);
  }
}

// Recoin spent on upgrades is lost at the reborn: measured against what is left, the next reborn
// would come sooner with every purchase, and each run would gain less.
TEST(SimStrategies, RecoinSpentInARunDoesNotBringTheRebornForward) {
  SimGame g = Game({{"g0", 30}, {"recoin", 10000}});
  std::unique_ptr<Player> p = MakePlayer(Of("reborn-at-gain:2"), g.Step());
  p->Act(g);
  g.Gm().currentRecoin = 6000;
  g.Gm().cumulatedRecoin = 20000;  // 3.6 against twice the 2 the run began with
  g.Gm().HandleRebornButtons();
  p->Act(g);
  EXPECT_EQ(g.Gm().currentLevel, 1);
  g.Gm().cumulatedRecoin = 24000;  // 4
  g.Gm().HandleRebornButtons();
  p->Act(g);
  EXPECT_EQ(g.Gm().currentLevel, 2);
  ASSERT_EQ(g.Reborns().size(), 1u);
  EXPECT_EQ(g.Reborns()[0].recoinBefore, 6000);
  EXPECT_EQ(g.Reborns()[0].collected, 24000);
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
