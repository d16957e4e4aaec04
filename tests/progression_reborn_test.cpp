// Reborn: eligibility, collecting recoin, the free and premium ways and the reset.
#include <gtest/gtest.h>

#include "progression_fixture.h"

namespace kw::test {
namespace {

// Used together with AllRebornButtons: "any" being false means the whole list is off, "all" being
// true means the whole list is on. For an empty list this one answers false and the other true, so
// a test that expects both to agree also fails when no buttons were wired up.
bool AnyRebornButton(const scrGameManager& gm) {
  for (UiButton* b : gm.rebornButtons)
    if (b->Interactable()) return true;
  return false;
}

// Answers true for an empty list, so on its own it does not prove that a button exists.
bool AllRebornButtons(const scrGameManager& gm) {
  for (UiButton* b : gm.rebornButtons)
    if (!b->Interactable()) return false;
  return true;
}

// The requirement is ten times the level: 10 at level 1, 20 at level 2. The cases sit just under
// the limit (9.99, 19.9), exactly on it (10.0) and just over it (20.5), which pins the comparison
// as "at least", not "more than".
TEST(ProgressionReborn, ButtonsNeedTenCumulatedRecoinPerLevel) {
  struct Case {
    const char* level;
    float cumulated;
    const char* required;
    bool eligible;
  };
  for (const Case c : {Case{"1", 9.99f, "10RC", false}, Case{"1", 10.0f, "10RC", true},
                       Case{"2", 19.9f, "20RC", false}, Case{"2", 20.5f, "20RC", true}}) {
    SCOPED_TRACE(c.cumulated);
    ProgressionScene s;
    // The level is stored as text while the cumulated recoin is a float. Both have to be in the
    // store before Start, which is when the game reads them.
    s.store.SetString("level", c.level);
    s.store.SetFloat("cumulatedRecoin", c.cumulated);
    s.Start();
    EXPECT_EQ(s.gm->minCumRecoinRequiredDisplayer->Text(), c.required);
    EXPECT_EQ(AllRebornButtons(*s.gm), c.eligible);
    EXPECT_EQ(AnyRebornButton(*s.gm), c.eligible);
  }
}

TEST(ProgressionReborn, CumulatedRecoinGrowsWithCyclesAndUnlocksTheButtons) {
  ProgressionScene s;
  s.store.SetInt("g0", 4);  // 4 units / divisor 2: 2 cumulated recoin a cycle
  s.store.SetInt("m0", 1);
  // Starting from 7, one cycle gives 9, still short of the 10 that level 1 needs, and a second
  // gives 11. The limit is crossed while playing, so the buttons have to be refreshed by the cycle
  // itself and not just at start-up.
  s.store.SetFloat("cumulatedRecoin", 7);
  s.Start();
  EXPECT_FALSE(AnyRebornButton(*s.gm));

  // Row 0 has a ten-second cycle, and its stored manager keeps it running, so ten seconds of play
  // complete exactly one payout.
  s.Play(10);
  EXPECT_FLOAT_EQ(s.gm->cumulatedRecoin, 9);
  EXPECT_EQ(s.gm->currentCumulatedRecoinDisplayer->Text(), "9");
  EXPECT_FALSE(AnyRebornButton(*s.gm));
  s.Play(10);
  EXPECT_EQ(s.gm->currentCumulatedRecoinDisplayer->Text(), "11");
  EXPECT_TRUE(AllRebornButtons(*s.gm));
}

TEST(ProgressionReborn, CollectingTruncatesTheCumulatedRecoin) {
  struct Case {
    bool byAd;
    int recoin;
  };
  // Both ways start from 13 recoin and 10.7 cumulated. The plain way adds 10.7 cut to 10. The
  // advertised way doubles first and cuts afterwards: 21.4 becomes 21, where cutting first would
  // give 20.
  for (const Case c : {Case{false, 13 + 10}, Case{true, 13 + 21}}) {
    SCOPED_TRACE(c.byAd);
    ProgressionScene s;
    s.store.SetInt("recoin", 13);
    s.store.SetFloat("cumulatedRecoin", 10.7f);
    s.Start();

    // RebornFromAd is called directly, as the reward of a watched video, so this scene needs no ad
    // controller.
    if (c.byAd)
      s.gm->RebornFromAd(false);
    else
      s.gm->RebornButton(false);

    const std::string shown = std::to_string(c.recoin);
    EXPECT_EQ(s.gm->currentRecoin, c.recoin);
    // The fraction of 0.7 is dropped, not carried over into the next level.
    EXPECT_EQ(s.gm->cumulatedRecoin, 0);
    EXPECT_EQ(s.Int("recoin"), c.recoin);
    // The default of -1 tells a stored zero from a key that was not written.
    EXPECT_EQ(s.store.GetFloat("cumulatedRecoin", -1), 0);
    EXPECT_EQ(s.gm->currentRecoinDisplayer->Text(), shown);
    EXPECT_EQ(s.gm->uppanelrecoinDisplayer->Text(), shown + " RC");
    EXPECT_EQ(s.gm->topPanelRecoinDisplayer->Text(), shown);
    EXPECT_EQ(s.gm->currentCumulatedRecoinDisplayer->Text(), "0.0000");
    // The rows hold their own copy of the recoin balance, so a collection that changed the
    // manager's field alone would leave them out of date.
    for (scrGeneratorItem* row : s.rows) EXPECT_EQ(row->currentRecoin, c.recoin);
    EXPECT_EQ(s.gm->currentLevel, 2);
    EXPECT_EQ(s.Text("level"), "2");
    EXPECT_EQ(s.gm->levelDisplayer->Text(), "Lvl 2");
    for (UiNode* n : s.gm->closeOnReborn) EXPECT_FALSE(n->IsShown());
    // The buttons see the emptied cumulated recoin at once.
    EXPECT_FALSE(AnyRebornButton(*s.gm));
  }
}

// A game with something of everything that a free reborn takes away or keeps.
void StartAdvancedGame(ProgressionScene& s) {
  s.store.SetInt("g0", 30);  // past two milestones
  s.store.SetInt("m0", 1);
  s.store.SetInt("g1", 2);
  s.store.SetInt("mt1", 3);
  s.store.SetInt("u0", 1);
  s.store.SetInt("u2", 1);
  s.store.SetInt("recoin", 7);
  s.store.SetInt("teslaCoin", 5);
  // Enough for level 1, which needs 10, with a fraction that shows the cut when it is collected.
  s.store.SetFloat("cumulatedRecoin", 12.5f);
  s.store.SetFloat("boostDuration", 600);
  s.store.SetString("money", "123456789");
  s.store.SetString("idleStoredMoney", "5000");
  s.Start();
}

TEST(ProgressionReborn, FreeRebornResetsProgressAndKeepsTheCurrencies) {
  ProgressionScene s;
  StartAdvancedGame(s);
  // Makes sure the stored idle income was really loaded; otherwise the zero expected after the
  // reborn would prove nothing.
  ASSERT_NE(s.gm->currentIdleIncome, 0);
  // Taken after Start, so the later comparison does not depend on what start-up does with the
  // stored 600.
  const float boost = s.gm->currentBoostDuration;

  s.gm->RebornButton(false);

  // A free reborn does not leave the player with nothing: the balance returns to 50, not to zero.
  EXPECT_EQ(s.gm->currentMoney, 50);
  EXPECT_EQ(s.FlushedText("money"), "50");
  EXPECT_EQ(s.gm->currentMoneyDisplayer->Text(), "50");
  EXPECT_EQ(s.gm->currentIdleIncome, 0);
  EXPECT_EQ(s.FlushedText("idleStoredMoney"), "0");
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const std::string id = std::to_string(i);
    EXPECT_EQ(s.Int("g" + id), 0);
    EXPECT_EQ(s.Int("mt" + id), 0);
    EXPECT_EQ(s.Int("m" + id), 0);
    scrGeneratorItem* row = s.rows[i];
    EXPECT_EQ(row->currentGenCount, 0);
    EXPECT_FALSE(row->isActive);
    EXPECT_FALSE(row->isAutomated);
    EXPECT_EQ(row->currentProgressTime, 0);
    // Row 0 had its cycle shortened by milestones and by upgrade 0, so equality with
    // maxProgressTime shows that both reductions were undone.
    EXPECT_EQ(row->currentmaxProgressTime, row->maxProgressTime);
    // Upgrade 2 had raised row 0 to 3. Back at 1, the upgrade's effect is gone as well as its
    // flag, which is checked further down.
    EXPECT_EQ(row->incomeMultiplier, 1);
    EXPECT_EQ(row->genBuyHandicap, 1);
    EXPECT_EQ(row->mileStone, 0);
    EXPECT_EQ(row->preEvolveVal, 0);
    // With no units the row aims at its first milestone again, which lies at 5 units.
    EXPECT_EQ(row->nextEvolveVal, 5);
    EXPECT_FALSE(row->anim->GetBool("isActive"));
    EXPECT_TRUE(row->closedGenPanel->IsShown());
    EXPECT_EQ(row->genTimerText->Text(), "00:00:00");
    EXPECT_EQ(row->genEvolveStar->GetSprite(), "star/0");
    EXPECT_FALSE(s.db->isManagerActivated(i));
    // Hired managers go back on sale, so the label returns to the price: 100$ and 200$ for the
    // first two rows, and the shortened 1.5K$ for the third.
    EXPECT_EQ(s.ManagerLabel(i), i == 2 ? "1.5K$" : std::to_string(100 * (i + 1)) + "$");
    EXPECT_TRUE(s.gm->managerButtons[i]->Interactable());
  }
  for (size_t i = 0; i < s.options.upgrades.size(); ++i) {
    EXPECT_FALSE((*s.gm->playerUpgrades)[i].isOn);
    EXPECT_EQ(s.Int("u" + std::to_string(i)), 0);
    EXPECT_EQ(s.UpgradeLabel(static_cast<int>(i)), std::to_string(s.options.upgrades[i].price) + "RC");
  }
  // The 12.5 cumulated recoin is cut to 12 and added to the 7 already owned.
  EXPECT_EQ(s.gm->currentRecoin, 7 + 12);
  EXPECT_EQ(s.gm->teslaCoin, 5);
  EXPECT_EQ(s.gm->currentBoostDuration, boost);
  EXPECT_EQ(s.gm->currentLevel, 2);
}

TEST(ProgressionReborn, AfterAFreeRebornAManagerNeedsAUnitAgain) {
  ProgressionScene s;
  StartAdvancedGame(s);
  s.gm->RebornButton(false);
  // The reborn left 50, less than the 200 that manager 1 costs. With this much money the refusal
  // below can come only from the missing unit.
  s.gm->currentMoney = 100000;

  s.gm->BuyManager(1);
  EXPECT_FALSE(s.db->isManagerActivated(1));
  EXPECT_FALSE(s.rows[1]->isAutomated);

  // Bought again, the generator can have its manager again.
  s.rows[1]->BuyGen();
  ASSERT_EQ(s.rows[1]->currentGenCount, 1);
  s.gm->BuyManager(1);
  EXPECT_TRUE(s.db->isManagerActivated(1));
  // Hiring also sets the row going: nobody pressed it after the purchase.
  EXPECT_TRUE(s.rows[1]->isActive);
}

TEST(ProgressionReborn, PremiumWaysCostFiveTeslaCoins) {
  struct Case {
    bool byAd;
    int teslaCoin;
    bool allowed;
    int recoin;
  };
  // Five coins are exactly enough and four are refused in both ways. The case with 9 leaves 4,
  // showing that the price is deducted and the balance not simply emptied. Doubling 12.5 for the
  // video gives 25 with nothing to cut off.
  for (const Case c : {Case{false, 5, true, 12}, Case{false, 4, false, 0}, Case{true, 5, true, 25},
                       Case{true, 4, false, 0}, Case{false, 9, true, 12}}) {
    SCOPED_TRACE(testing::Message() << c.byAd << " " << c.teslaCoin);
    ProgressionScene s;
    s.store.SetInt("g0", 2);
    s.store.SetInt("m0", 1);
    s.store.SetInt("u2", 1);
    s.store.SetInt("teslaCoin", c.teslaCoin);
    s.store.SetFloat("cumulatedRecoin", 12.5f);
    s.store.SetString("money", "777");
    s.Start();

    if (c.byAd)
      s.gm->RebornFromAd(true);
    else
      s.gm->RebornButton(true);

    EXPECT_EQ(s.log.Contains("cant use premium reborn"), !c.allowed);
    EXPECT_EQ(s.gm->teslaCoin, c.allowed ? c.teslaCoin - 5 : c.teslaCoin);
    EXPECT_EQ(s.Int("teslaCoin"), c.allowed ? c.teslaCoin - 5 : c.teslaCoin);
    EXPECT_EQ(s.gm->currentLevel, c.allowed ? 2 : 1);
    EXPECT_EQ(s.gm->currentRecoin, c.recoin);
    // A refusal leaves the fraction untouched too. 12.5 has an exact float value, so plain
    // equality is enough here.
    EXPECT_EQ(s.gm->cumulatedRecoin, c.allowed ? 0 : 12.5f);
    // A granted reborn closes the panel; a refused one leaves it on screen.
    EXPECT_EQ(s.rebornPanel->IsShown(), !c.allowed);
    // Progress is kept either way.
    EXPECT_EQ(s.gm->currentMoney, 777);
    // Unlike the free way, the premium way spares generators, managers and upgrades.
    EXPECT_EQ(s.rows[0]->currentGenCount, 2);
    EXPECT_TRUE(s.rows[0]->isAutomated);
    EXPECT_TRUE(s.db->isManagerActivated(0));
    EXPECT_TRUE((*s.gm->playerUpgrades)[2].isOn);
    // Still 1 plus the whole part of 2.9. A value of 5 would mean that the reborn had applied the
    // kept upgrade a second time.
    EXPECT_EQ(s.rows[0]->incomeMultiplier, 3);
  }
}

TEST(ProgressionReborn, PremiumPanelOpensOnlyWithFiveTeslaCoins) {
  struct Case {
    bool premium;
    int teslaCoin;
    bool opens;
  };
  // The coin check belongs to the premium panel alone: the free one opens with a balance of zero.
  for (const Case c : {Case{true, 4, false}, Case{true, 5, true}, Case{false, 0, true}}) {
    SCOPED_TRACE(testing::Message() << c.premium << " " << c.teslaCoin);
    ProgressionScene s;
    s.store.SetInt("teslaCoin", c.teslaCoin);
    s.Start();
    UiNode* panel = c.premium ? s.premiumPanel : s.freePanel;

    s.gm->RebornExtraPanel(panel);

    EXPECT_EQ(s.log.Contains("cant use premium reborn"), !c.opens);
    EXPECT_EQ(panel->IsShown(), c.opens);
    EXPECT_EQ(s.gm->aysPanel->IsShown(), !c.opens);
    // A refused panel must not be recorded as the open one, so the pointer stays null.
    EXPECT_EQ(s.gm->currentOpenPanel, c.opens ? panel : nullptr);
  }
}

TEST(ProgressionReborn, RecoinDisplays) {
  struct Case {
    float cumulated;
    const char* shown;
  };
  ProgressionScene s;
  s.Start();
  // One scene serves all the cases because the field is set by hand and redrawn each time. Tiny
  // values up to 0.0001 show as four zeros, larger fractions drop their padding (0.25, not
  // 0.2500), and 1500 is shortened to 1.5K.
  for (const Case c : {Case{0, "0.0000"}, Case{0.00005f, "0.0000"}, Case{0.0001f, "0.0000"}, Case{0.25f, "0.25"},
                       Case{12.5f, "12.5"}, Case{999.5f, "999.5"}, Case{1500, "1.5K"}}) {
    s.gm->cumulatedRecoin = c.cumulated;
    s.gm->DisplayCumulatedRecoin();
    EXPECT_EQ(s.gm->currentCumulatedRecoinDisplayer->Text(), c.shown) << c.cumulated;
  }
  s.gm->currentRecoin = 1500;
  s.gm->DisplayRebornCoin();
  EXPECT_EQ(s.gm->currentRecoinDisplayer->Text(), "1.5K");
  // The same balance is drawn in three places, and this one alone carries the unit.
  EXPECT_EQ(s.gm->uppanelrecoinDisplayer->Text(), "1.5K RC");
  EXPECT_EQ(s.gm->topPanelRecoinDisplayer->Text(), "1.5K");
}

TEST(ProgressionReborn, CollectingAnAmountRefreshesTheButtons) {
  ProgressionScene s;
  s.Start();
  // 9.5 and 0.5 add up to exactly 10 in a float, so rounding cannot blur the limit. The test asks
  // for no refresh: the collecting call has to update both the buttons and the display.
  s.gm->CollectCumulatedRecoin(9.5f);
  EXPECT_FALSE(AnyRebornButton(*s.gm));
  s.gm->CollectCumulatedRecoin(0.5f);
  EXPECT_TRUE(AllRebornButtons(*s.gm));
  EXPECT_EQ(s.gm->currentCumulatedRecoinDisplayer->Text(), "10");
}

TEST(ProgressionReborn, AdvertisedRebornIsPaidByTheVideo) {
  struct Case {
    bool premium;
    ScriptedAdService::ShowOutcome outcome;
    bool paid;
  };
  // A finished video doubles 10.7 to 21.4 and pays 21. With 6 coins the premium way can afford its
  // price of 5 and keeps 1. A video closed early changes neither level, recoin, coins nor units.
  for (const Case c : {Case{false, ScriptedAdService::ShowOutcome::finished, true},
                       Case{true, ScriptedAdService::ShowOutcome::finished, true},
                       Case{false, ScriptedAdService::ShowOutcome::closedEarly, false}}) {
    SCOPED_TRACE(testing::Message() << c.premium << " " << static_cast<int>(c.outcome));
    ProgressionOptions o;
    o.withAdController = true;
    ProgressionScene s(o);
    s.ads.SetFirstShowOutcome(c.outcome);
    s.store.SetInt("g0", 3);
    s.store.SetInt("teslaCoin", 6);
    s.store.SetFloat("cumulatedRecoin", 10.7f);
    s.Start();

    s.gm->RebornAdButton(c.premium);

    // The video counts as shown even when it is closed early, so a show by itself is no proof of
    // payment.
    EXPECT_EQ(s.ads.FirstShows(), 1);
    EXPECT_EQ(s.gm->currentLevel, c.paid ? 2 : 1);
    EXPECT_EQ(s.gm->currentRecoin, c.paid ? 21 : 0);
    EXPECT_EQ(s.gm->teslaCoin, c.paid && c.premium ? 1 : 6);
    // Only the paid free reborn clears the three units; the premium one keeps them, as does an
    // unpaid one.
    EXPECT_EQ(s.rows[0]->currentGenCount, c.paid && !c.premium ? 0 : 3);
  }
}

TEST(ProgressionReborn, AdButtonsDoNothingWithoutAnAdController) {
  ProgressionScene s;
  s.store.SetFloat("cumulatedRecoin", 10.7f);
  s.Start();
  // The default scene has no ad controller. Both buttons must then return without granting the
  // reborn and without using up the recoin.
  s.gm->RebornAdButton(false);
  s.gm->RebornAdButton(true);
  EXPECT_EQ(s.gm->currentLevel, 1);
  EXPECT_FLOAT_EQ(s.gm->cumulatedRecoin, 10.7f);
}

}  // namespace
}  // namespace kw::test
