// Recoin upgrades: buying, their effect on the rows, and their return at start-up.
#include <gtest/gtest.h>

#include "progression_fixture.h"

namespace kw::test {
namespace {

TEST(ProgressionUpgrades, BuyingNeedsThePriceInRecoin) {
  struct Case {
    int recoin;
    bool bought;
    const char* line;
  };
  // Upgrade 2 costs 5. The cases are the exact price, one below it, and plenty: 40 must leave 35.
  for (const Case c : {Case{5, true, "2 is bought"}, Case{4, false, "2 is expensive for you"},
                       Case{40, true, "2 is bought"}}) {
    SCOPED_TRACE(c.recoin);
    ProgressionScene s;
    s.store.SetInt("g0", 1);
    s.store.SetInt("recoin", c.recoin);
    s.Start();
    // A baseline, since start-up may flush too. A purchase has to raise the count, while a refusal
    // must leave it alone.
    const int flushes = s.store.FlushCount();

    s.gm->BuyUpgrade(2);

    EXPECT_TRUE(s.log.Contains(c.line));
    const int left = c.bought ? c.recoin - 5 : c.recoin;
    EXPECT_EQ(s.gm->currentRecoin, left);
    EXPECT_EQ(s.gm->currentRecoinDisplayer->Text(), std::to_string(left));
    EXPECT_EQ(s.rows[0]->currentRecoin, left);
    EXPECT_EQ((*s.gm->playerUpgrades)[2].isOn, c.bought);
    EXPECT_EQ(s.UpgradeLabel(2), c.bought ? "Bought" : "5RC");
    EXPECT_EQ(s.rows[0]->incomeMultiplier, c.bought ? 3 : 1);
    if (c.bought) {
      EXPECT_EQ(s.Int("recoin"), left);
      EXPECT_GT(s.store.FlushCount(), flushes);
      EXPECT_EQ(std::get<std::int32_t>(s.store.Flushed().at("u2")), 1);
    } else {
      // A refusal writes no entry: -99 comes back instead of a stored 0 or 1.
      EXPECT_EQ(s.Int("u2"), -99);
      EXPECT_EQ(s.store.FlushCount(), flushes);
    }
  }
}

TEST(ProgressionUpgrades, ASecondPurchaseOnlyLogs) {
  ProgressionScene s;
  s.store.SetInt("recoin", 100);
  s.Start();
  s.gm->BuyUpgrade(0);
  s.gm->BuyUpgrade(0);
  EXPECT_TRUE(s.log.Contains("0 is already on "));
  EXPECT_EQ(s.gm->currentRecoin, 90);
  // Row 1 goes from 6 to 3 seconds once; a second application would give 1.5. The recoin agrees:
  // one price of 10 is taken from 100, not two.
  EXPECT_FLOAT_EQ(s.rows[1]->currentmaxProgressTime, 3);
  // The button stays pressable after the purchase, so the guard against paying twice has to sit in
  // BuyUpgrade itself.
  EXPECT_TRUE(s.gm->upgradeButtons[0]->Interactable());
}

TEST(ProgressionUpgrades, IncomeUpgradeAddsTheWholePartOfItsValue) {
  ProgressionScene s;
  s.store.SetInt("g0", 1);
  s.store.SetInt("recoin", 5);
  s.Start();
  ASSERT_EQ(s.rows[0]->genTickValueText->Text(), "11");

  s.gm->BuyUpgrade(2);  // 2.9 on row 0

  // 2.9 is cut to 2 and added to the starting 1. Rounding would have given 4.
  EXPECT_EQ(s.rows[0]->incomeMultiplier, 3);
  EXPECT_EQ(s.rows[1]->incomeMultiplier, 1);
  // The multiplier enters the shown income as an addend: going from 1 to 3 moves 11 to 13, not to
  // 33.
  EXPECT_EQ(s.rows[0]->genTickValueText->Text(), "13");
}

TEST(ProgressionUpgrades, ShorterTimeOnEveryRowHalvesThenQuarters) {
  ProgressionScene s;
  s.store.SetInt("g0", 1);
  s.store.SetInt("m0", 1);
  // Exactly the two prices, 10 and 20, so the balance must end at zero.
  s.store.SetInt("recoin", 30);
  s.Start();
  s.Play(2);
  // The progress time counts down: two of the ten seconds have passed and eight are left.
  ASSERT_FLOAT_EQ(s.rows[0]->currentProgressTime, 8);

  s.gm->BuyUpgrade(0);
  EXPECT_FLOAT_EQ(s.rows[0]->currentmaxProgressTime, 5);
  EXPECT_FLOAT_EQ(s.rows[1]->currentmaxProgressTime, 3);
  EXPECT_FLOAT_EQ(s.rows[2]->currentmaxProgressTime, 4);
  // The running cycle keeps its time; the next one is shorter.
  EXPECT_FLOAT_EQ(s.rows[0]->currentProgressTime, 8);
  // Plays out the old cycle. The next one then starts from the shortened five seconds.
  s.Play(8);
  EXPECT_FLOAT_EQ(s.rows[0]->currentProgressTime, 5);

  s.gm->BuyUpgrade(1);
  // The second upgrade works on the already halved time: 10 to 5 to 2.5.
  EXPECT_FLOAT_EQ(s.rows[0]->currentmaxProgressTime, 2.5f);
  EXPECT_FLOAT_EQ(s.rows[1]->currentmaxProgressTime, 1.5f);
  EXPECT_FLOAT_EQ(s.rows[2]->currentmaxProgressTime, 2);
  EXPECT_EQ(s.gm->currentRecoin, 0);
}

TEST(ProgressionUpgrades, OwnedUpgradesReturnOnceAtStartUp) {
  ProgressionScene s;
  s.store.SetInt("g0", 1);
  s.store.SetInt("u0", 1);
  s.store.SetInt("u2", 1);
  s.Start();

  // Restoring must apply each owned upgrade a single time. Twice would give 2.5 seconds here and a
  // multiplier of 5 below.
  EXPECT_FLOAT_EQ(s.rows[0]->currentmaxProgressTime, 5);
  EXPECT_FLOAT_EQ(s.rows[1]->currentmaxProgressTime, 3);
  EXPECT_EQ(s.rows[0]->incomeMultiplier, 3);
  EXPECT_EQ(s.UpgradeLabel(0), "Bought");
  EXPECT_EQ(s.UpgradeLabel(1), "20RC");
  EXPECT_EQ(s.UpgradeLabel(2), "Bought");
  EXPECT_EQ(s.rows[0]->genTickValueText->Text(), "13");
}

TEST(ProgressionUpgrades, ShorterTimeStacksOnMilestones) {
  ProgressionScene s;
  s.store.SetInt("g1", 5);  // the first milestone: 0.8 of the cycle
  s.store.SetInt("u0", 1);
  s.Start();
  // The reductions multiply: 6 seconds times 0.8 is 4.8, and half of that is 2.4.
  EXPECT_FLOAT_EQ(s.rows[1]->currentmaxProgressTime, 6 * 0.8f * 0.5f);
}

}  // namespace
}  // namespace kw::test
