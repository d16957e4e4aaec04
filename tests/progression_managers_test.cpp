// Hiring managers and the manager buttons.
#include <gtest/gtest.h>

#include "progression_fixture.h"

namespace kw::test {
namespace {

// Checks hiring through BuyManager() and the state that start-up restores from the store. Each
// test saves units, manager marks and money under their keys, starts the scene, and then compares
// the database, the row, the button and the store, which have to agree on whether a manager is
// hired.
TEST(ProgressionManagers, HiringNeedsTheFullPrice) {
  struct Case {
    int money;
    bool hired;
    int moneyAfter;
  };
  // The price is 100, so 99 is the nearest refusal and 250 shows that only the price is taken.
  for (const Case c : {Case{100, true, 0}, Case{99, false, 99}, Case{250, true, 150}}) {
    SCOPED_TRACE(c.money);
    ProgressionScene s;
    s.store.SetInt("g0", 1);
    s.store.SetString("money", std::to_string(c.money));
    s.Start();

    s.gm->BuyManager(0);

    EXPECT_EQ(s.db->isManagerActivated(0), c.hired);
    EXPECT_EQ(s.gm->currentMoney, c.moneyAfter);
    EXPECT_EQ(s.gm->currentMoneyDisplayer->Text(), std::to_string(c.moneyAfter));
    EXPECT_EQ(s.log.Contains("Manager is expensive"), !c.hired);
    EXPECT_EQ(s.rows[0]->isAutomated, c.hired);
    // A refused hire must leave the key unwritten, not write a 0.
    EXPECT_EQ(s.Int("m0"), c.hired ? 1 : -99);
    UiButton* button = s.gm->managerButtons[0];
    EXPECT_EQ(button->Interactable(), !c.hired);
    EXPECT_EQ(s.ManagerLabel(0), c.hired ? "Bought" : "100$");
    EXPECT_EQ(ProgressionScene::Label(button)->GetColor(), c.hired ? s.gm->managerSold : s.gm->managerNotSold);
  }
}

TEST(ProgressionManagers, AHiredManagerRunsTheRow) {
  // An idle row starts a full cycle at once; a running one finishes its cycle first.
  struct Case {
    int secondsLeft;
    float leftAfterHiring;
  };
  // With "mt0" at 0 the row is idle and hiring gives it the full 10 seconds; with 4 left it keeps
  // those 4.
  for (const Case c : {Case{0, 10}, Case{4, 4}}) {
    SCOPED_TRACE(c.secondsLeft);
    ProgressionScene s;
    s.store.SetInt("g0", 1);
    s.store.SetInt("mt0", c.secondsLeft);
    s.store.SetString("money", "1000");
    s.Start();

    s.gm->BuyManager(0);
    EXPECT_TRUE(s.rows[0]->isActive);
    EXPECT_FLOAT_EQ(s.rows[0]->currentProgressTime, c.leftAfterHiring);

    // The cycle ends, pays its 11 and the next one starts by itself.
    s.Play(c.leftAfterHiring);
    // 1000 less the price of 100 leaves 900, plus one cycle's 11.
    EXPECT_EQ(s.gm->currentMoney, 900 + 11);
    EXPECT_TRUE(s.rows[0]->isActive);
    // Play() stops just as the first cycle ends, so almost all of the next 10 seconds must remain.
    EXPECT_GT(s.rows[0]->currentProgressTime, 9);
  }
}

TEST(ProgressionManagers, HiringIsRefusedSilentlyWithoutUnitsOrWhenHired) {
  ProgressionScene s;
  s.store.SetInt("g0", 1);
  s.store.SetInt("m0", 1);
  s.store.SetString("money", "100000");
  s.Start();
  // Drops the start-up lines so that the final check sees only what the two calls log.
  s.log.Clear();

  s.gm->BuyManager(0);  // already hired
  s.gm->BuyManager(1);  // no units

  EXPECT_EQ(s.gm->currentMoney, 100000);
  EXPECT_FALSE(s.db->isManagerActivated(1));
  EXPECT_FALSE(s.rows[1]->isAutomated);
  EXPECT_EQ(s.Int("m1"), -99);
  EXPECT_TRUE(s.log.Lines().empty());
}

TEST(ProgressionManagers, StartUpShowsBoughtStateOrPrice) {
  ProgressionScene s;
  s.store.SetInt("g1", 2);
  s.store.SetInt("m1", 1);
  s.Start();

  EXPECT_EQ(s.ManagerLabel(0), "100$");
  EXPECT_EQ(s.ManagerLabel(1), "Bought");
  // Row 2's price of 1500 goes through the short number format.
  EXPECT_EQ(s.ManagerLabel(2), "1.5K$");
  EXPECT_TRUE(s.gm->managerButtons[0]->Interactable());
  EXPECT_FALSE(s.gm->managerButtons[1]->Interactable());
  EXPECT_EQ(ProgressionScene::Label(s.gm->managerButtons[1])->GetColor(), s.gm->managerSold);
  EXPECT_EQ(ProgressionScene::Label(s.gm->managerButtons[2])->GetColor(), s.gm->managerNotSold);
  // The hired row came back automated and running.
  EXPECT_TRUE(s.rows[1]->isAutomated);
  EXPECT_TRUE(s.rows[1]->isActive);
}

TEST(ProgressionManagers, BoughtLabelFollowsTheLanguage) {
  ProgressionScene s;
  s.store.SetInt("g0", 1);
  s.store.SetInt("m0", 1);
  // Index 2 picks the third language table, whose id 100 is "Gekauft".
  s.store.SetInt("language", 2);
  s.Start();
  EXPECT_EQ(s.ManagerLabel(0), "Gekauft");
}

}  // namespace
}  // namespace kw::test
