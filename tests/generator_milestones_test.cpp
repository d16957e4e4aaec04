/*
 * Checks how a row's unit count turns into milestones, and how these set the income factor, price
 * handicap, cycle time, evolve bar and star. Most tests set up a one-row scene and reach a count
 * by one of three routes: a record at start-up, a paid purchase through a button, or a grant
 * through the controller. The first two apply the milestones at once, while a grant leaves them to
 * the next purchase. Expected cycle times come from CycleTime, which repeats the row's float
 * steps.
 */
#include <gtest/gtest.h>

#include "generator_fixture.h"

namespace kw {
namespace {

using testing::GeneratorScene;
using testing::TestRecord;

// The cycle-time factors as the row applies them: 32-bit floats, one after another.
float CycleTime(float base, int mileStones) {
  // Milestones past the fifth leave the cycle alone, so a 60-second cycle never drops below 60 ×
  // 0.8 × 0.9^4, about 31.49 seconds.
  const float factors[] = {0.8f, 0.9f, 0.9f, 0.9f, 0.9f};
  float t = base;
  for (int i = 0; i < mileStones && i < 5; ++i) t *= factors[i];
  return t;
}

// The bar is the filled share of the band, held at 1: 24 units in the band 5 to 25 give 19 / 20 =
// 0.95.
struct MileStoneCase {
  int units;
  int mileStone, incomeMultiplier, handicap, bandStart, bandEnd;
  float bar;
  const char* star;
};

TEST(GeneratorMilestonesTest, TheStartUpReplaysWhatTheCountReached) {
  // From 500 units on, band, bar and star stay put, yet the ninth milestone still raises the
  // income factor and handicap.
  const MileStoneCase cases[] = {
      {0, 0, 1, 1, 0, 5, 0.0f, "star/0"},        {4, 0, 1, 1, 0, 5, 0.8f, "star/0"},
      {5, 1, 3, 1, 5, 25, 0.0f, "star/1"},       {24, 1, 3, 1, 5, 25, 0.95f, "star/1"},
      {25, 2, 8, 1, 25, 50, 0.0f, "star/2"},     {50, 3, 13, 2, 50, 100, 0.0f, "star/3"},
      {100, 4, 18, 3, 100, 200, 0.0f, "star/4"}, {150, 4, 18, 3, 100, 200, 0.5f, "star/4"},
      {200, 5, 28, 4, 200, 300, 0.0f, "star/5"}, {300, 6, 53, 6, 300, 400, 0.0f, "star/6"},
      {400, 7, 78, 8, 400, 500, 0.0f, "star/7"}, {499, 7, 78, 8, 400, 500, 0.99f, "star/7"},
      {500, 8, 103, 11, 400, 500, 1.0f, "star/8"}, {600, 8, 103, 11, 400, 500, 1.0f, "star/8"},
      {1000, 9, 128, 14, 400, 500, 1.0f, "star/8"}, {2147483647, 9, 128, 14, 400, 500, 1.0f, "star/8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.units);
    // A new scene for each count keeps the factors of one case out of the next.
    GeneratorScene s(1);
    auto& g = s.SetUp(0, TestRecord(0, c.units));
    EXPECT_EQ(g.mileStone, c.mileStone);
    EXPECT_EQ(g.incomeMultiplier, c.incomeMultiplier);
    EXPECT_EQ(g.genBuyHandicap, c.handicap);
    EXPECT_EQ(g.preEvolveVal, c.bandStart);
    EXPECT_EQ(g.nextEvolveVal, c.bandEnd);
    EXPECT_FLOAT_EQ(g.currentmaxProgressTime, CycleTime(60, c.mileStone));
    EXPECT_FLOAT_EQ(g.maxProgressTime, 60.0f);
    EXPECT_FLOAT_EQ(g.genEvolveProgressBar->Fill(), c.bar);
    EXPECT_EQ(g.genEvolveStar->GetSprite(), c.star);
    // The labels carry the raised factors.
    EXPECT_EQ(g.genPriceText->Text(), CurrentyConvert::FormatBigInt(g.CalculateMultipleBuyPrice(1)));
    EXPECT_EQ(g.genTickValueText->Text(), CurrentyConvert::FormatBigInt(g.DisplayedIncome()));
  }
}

TEST(GeneratorMilestonesTest, OnePurchaseCanPassSeveralMilestones) {
  GeneratorScene s(1);
  auto& g = s.SetUp(0, TestRecord(0, 0));
  g.ChangeMultiplier(100);
  // Exactly the price at the old handicap of 1, so the press succeeds only if payment comes before
  // the milestones raise it to 3.
  s.SetMoney(g.CalculateMultipleBuyPrice(100));
  ASSERT_TRUE(s.H(0).closedButton->Press());
  EXPECT_EQ(g.currentGenCount, 100);
  EXPECT_EQ(g.mileStone, 4);
  EXPECT_EQ(g.incomeMultiplier, 18);
  EXPECT_EQ(g.genBuyHandicap, 3);
  EXPECT_FLOAT_EQ(g.currentmaxProgressTime, CycleTime(60, 4));
  EXPECT_NEAR(g.currentmaxProgressTime / 60, 0.5832, 1e-6);
  EXPECT_EQ(g.preEvolveVal, 100);
  EXPECT_EQ(g.nextEvolveVal, 200);
  EXPECT_EQ(g.genEvolveProgressBar->Fill(), 0);
  EXPECT_EQ(g.genEvolveStar->GetSprite(), "star/4");
  EXPECT_EQ(g.genTickValueText->Text(), CurrentyConvert::FormatBigInt(g.currentIncome()));
  // Applying again changes nothing.
  g.HandleEvolotion();
  EXPECT_EQ(g.mileStone, 4);
  EXPECT_EQ(g.incomeMultiplier, 18);
  EXPECT_FLOAT_EQ(g.currentmaxProgressTime, CycleTime(60, 4));
}

TEST(GeneratorMilestonesTest, AGrantMovesOnlyTheBarUntilTheNextPurchase) {
  GeneratorScene s(1);
  auto& g = s.SetUp(0, TestRecord(0, 0));
  s.gm->BuyGen(0, 60);
  EXPECT_EQ(g.currentGenCount, 60);
  EXPECT_FALSE(s.H(0).closed->IsShown());
  // 60 units overrun the band 0 to 5, which has not moved on, so the bar is held at full.
  EXPECT_EQ(g.genEvolveProgressBar->Fill(), 1);
  EXPECT_EQ(g.genEvolveStar->GetSprite(), "star/0");
  EXPECT_EQ(g.mileStone, 0);
  EXPECT_EQ(g.incomeMultiplier, 1);
  EXPECT_EQ(g.genBuyHandicap, 1);
  EXPECT_FLOAT_EQ(g.currentmaxProgressTime, 60.0f);

  // The next purchase with money applies what the count has reached.
  s.SetMoney(g.CalculateMultipleBuyPrice(1));
  ASSERT_TRUE(s.H(0).buy->Press());
  EXPECT_EQ(g.currentGenCount, 61);
  EXPECT_EQ(g.mileStone, 3);
  EXPECT_EQ(g.incomeMultiplier, 13);
  EXPECT_EQ(g.genBuyHandicap, 2);
  EXPECT_FLOAT_EQ(g.currentmaxProgressTime, CycleTime(60, 3));
  // The band is now 50 to 100, and 61 units are 11 into it.
  EXPECT_FLOAT_EQ(g.genEvolveProgressBar->Fill(), 11.0f / 50.0f);
  EXPECT_EQ(g.genEvolveStar->GetSprite(), "star/3");
}

TEST(GeneratorMilestonesTest, ARowWithoutABarLogsAndStillEvolves) {
  GeneratorScene s(1);
  s.Row(0).genEvolveProgressBar = nullptr;
  auto& g = s.SetUp(0, TestRecord(0, 30));
  EXPECT_TRUE(s.log.Contains("gen0: genEvolveProgressBar is missing!"));
  EXPECT_EQ(g.mileStone, 2);
  EXPECT_EQ(g.incomeMultiplier, 8);
  // The star is not updated either when the bar is missing, although two milestones were applied.
  EXPECT_EQ(g.genEvolveStar->GetSprite(), "");
}

}  // namespace
}  // namespace kw
