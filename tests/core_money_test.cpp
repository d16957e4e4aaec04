// Cycle income with the boost and recoin factors, the money label, and the level.
#include <gtest/gtest.h>

#include <ostream>

#include "core_fixture.h"

namespace kw::coretest {
namespace {

// Checks what an income adds to the money, how the money label is written, and how a level-up
// reaches the store and the leaderboard. The table tests set the controller's fields after Start
// and call CollectGenIncome directly, so no frame passes and no boost time runs out in between.
// Amounts are decimal texts because one case exceeds 64 bits.
struct IncomeCase {
  const char* what;
  const char* income;
  float boost;
  int boostFactor;
  int recoin;
  const char* paid;
};
std::ostream& operator<<(std::ostream& o, const IncomeCase& c) { return o << c.what; }


class CoreIncome : public ::testing::TestWithParam<IncomeCase> {};

// The paid amount is the income, times the factor while boost time is above zero, plus that
// product times recoin divided by 10000, rounded down. The 1000 already held shows that income is
// added to the money and does not replace it.
TEST_P(CoreIncome, PaysTheIncomeWithBoostAndRecoin) {
  const IncomeCase& c = GetParam();
  CoreWorld w;
  w.gameScene = true;
  w.Start();
  scrGameManager& gm = *w.gm;
  gm.currentMoney = 1000;
  gm.currentBoostDuration = c.boost;
  gm.boostIncomeMultipler = c.boostFactor;
  gm.currentRecoin = c.recoin;

  gm.CollectGenIncome(*ParseBigInt(c.income));
  const BigInt expected = 1000 + *ParseBigInt(c.paid);
  EXPECT_EQ(gm.currentMoney, expected) << c.what;
  EXPECT_EQ(gm.currentMoneyDisplayer->Text(), CurrentyConvert::FormatBigInt(expected)) << c.what;
}

// 2500 boosted by 4 gives 10000, whose bonus at recoin 1 is 1, so 10001 is paid; a bonus on the
// bare 2500 would be cut to 0. In the same way 9999 earns no bonus and 10000 earns one.
INSTANTIATE_TEST_SUITE_P(
    Factors, CoreIncome,
    ::testing::Values(IncomeCase{"boost", "100", 5, 4, 0, "400"},
                      IncomeCase{"boost factor from the scene", "100", 0.5f, 7, 0, "700"},
                      IncomeCase{"boost exactly over", "100", 0, 4, 0, "100"},
                      IncomeCase{"boost below zero", "100", -0.25f, 4, 0, "100"},
                      IncomeCase{"recoin bonus truncated away", "9999", 0, 4, 1, "9999"},
                      IncomeCase{"recoin bonus of one", "10000", 0, 4, 1, "10001"},
                      IncomeCase{"small income, 99 recoin", "100", 0, 4, 99, "100"},
                      IncomeCase{"small income, 100 recoin", "100", 0, 4, 100, "101"},
                      IncomeCase{"quarter", "1000", 0, 4, 2500, "1250"},
                      IncomeCase{"recoin doubles", "1000", 0, 4, 10000, "2000"},
                      IncomeCase{"boost and double", "1000", 5, 4, 10000, "8000"},
                      IncomeCase{"bonus on the boosted income", "2500", 1, 4, 1, "10001"},
                      IncomeCase{"beyond 64 bits", "100000000000000000000000000000", 3, 4, 10000,
                                 "800000000000000000000000000000"}));

// The call leaves the starting 50 alone, and it also clears the cumulated recoin.
TEST(CoreMoney, IncomeDuringAResetIsDropped) {
  CoreWorld w;
  w.gameScene = true;
  w.Start();
  w.gm->isGameReseting = true;
  w.gm->cumulatedRecoin = 5;
  w.gm->CollectGenIncome(100);
  EXPECT_EQ(w.gm->currentMoney, 50);
  EXPECT_EQ(w.gm->cumulatedRecoin, 0);
}

TEST(CoreMoney, MoneyLabelWithoutTheFormatterInstance) {
  CoreWorld w;
  w.options.formatter = false;
  w.Start();
  ASSERT_EQ(CurrentyConvert::Instance(), nullptr);
  w.gm->currentMoney = *ParseBigInt("123456789");
  w.gm->DisplayCurrentMoney();
  EXPECT_EQ(w.gm->currentMoneyDisplayer->Text(), CurrentyConvert::FormatBigInt(w.gm->currentMoney));
  // Two empty texts would pass the comparison above as well.
  EXPECT_FALSE(w.gm->currentMoneyDisplayer->Text().empty());
}

TEST(CoreMoney, GlowFiresTheMoneyLabelsHighlight) {
  CoreWorld w;
  w.gameScene = true;
  w.Start();
  UiAnimator* anim = w.gm->currentMoneyDisplayer->Node().Get<UiAnimator>();
  w.gm->MakeMoneyDisplayerGlow();
  EXPECT_EQ(anim->TriggerCount("IncomeColour"), 1);
}

TEST(CoreLevel, TwoLevelUpsFromAFreshGame) {
  CoreWorld w;
  w.gameScene = true;
  w.Start();
  w.gm->LevelUP();
  w.gm->DisplayLevel();
  w.gm->LevelUP();
  w.gm->DisplayLevel();
  EXPECT_EQ(w.gm->levelDisplayer->Text(), "Lvl 3");
  EXPECT_EQ(w.store->GetString("level", ""), "3");
  // Each level-up posts the level it has just reached: 2, then 3.
  EXPECT_EQ(w.Scores(), (std::vector<std::int64_t>{2, 3}));

  // The new run has to read the level back from the store.
  w.rt->Quit();
  w.Start();
  EXPECT_EQ(w.gm->levelDisplayer->Text(), "Lvl 3");
}

TEST(CoreLevel, LevelBeyondThirtyTwoBits) {
  CoreWorld w;
  w.gameScene = true;
  // Adding one to 99999999999 gives a twelfth digit, far past what 32 bits hold.
  w.store->SetString("level", "99999999999");
  w.Start();
  w.gm->LevelUP();
  w.gm->DisplayLevel();
  EXPECT_EQ(w.gm->levelDisplayer->Text(), "Lvl 100000000000");
  EXPECT_EQ(w.store->GetString("level", ""), "100000000000");
  // The leaderboard takes a 32-bit score: the level is capped, not wrapped.
  EXPECT_EQ(w.Scores(), (std::vector<std::int64_t>{2147483647}));
}

// The real scene has a leaderboard, so the small one is used; the level is saved even with nowhere
// to post it.
TEST(CoreLevel, LevelUpWithoutLeaderboard) {
  CoreWorld w;
  w.options.leaderboard = false;
  w.Start();
  w.gm->LevelUP();
  EXPECT_EQ(w.store->GetString("level", ""), "2");
  EXPECT_TRUE(w.Scores().empty());
}

}  // namespace
}  // namespace kw::coretest
