// The surprise balloon: its offer, the panel, and the payout after the advertisement.
#include <gtest/gtest.h>

#include "records/CurrentyConvert.h"
#include "rewards_fixture.h"

namespace kw::test {
namespace {

// Checks what the surprise balloon offers, how a tap changes its timing and what the video pays.
// Most tests script the random queue, open the panel through the controller and read the offer
// from the panel; WatchAd then pays it within the call, so no frame has to run in between. Draws
// must be pushed before the panel opens, the roll first and the coin count second.
struct OfferCase {
  const char* name;
  bool owned;  // rows 0 and 1 own units
  int recoin;
  int roll;
  // Pushed in every case, but it only shapes the offer when the roll picks coins.
  int tcDraw;
  bool isTc;
  // Coins when isTc is set, otherwise money with fractions cut off: 300 + 300 × 250 / 10000 =
  // 307.5 gives 307.
  int value;
};

// Rolls 79 and 80 pin the border between money and coins. The coin case at 80 also has income and
// 250 recoin, yet stays at 3, so neither scales a coin offer.
TEST(RewardsSurprise, OfferFollowsTheRollTheIncomesAndTheRecoin) {
  // Row 0: 2 units × 1 × 1 + 10 = 12 a cycle; row 1: 10 units × 2 × 3 + 10 + 2 = 72.
  // Three cycles of both: 252; + 300 = 552; with 250 recoin + 552 × 250 / 10000 = 13.8.
  const OfferCase cases[] = {
      {"nothing owned", false, 0, 0, 0, false, 300},
      {"nothing owned, recoin", false, 250, 79, 0, false, 307},
      {"owned", true, 0, 10, 0, false, 552},
      {"owned, recoin", true, 250, 10, 0, false, 565},
      {"tc at the threshold", true, 250, 80, 3, true, 3},
      {"tc lowest", false, 0, 99, 1, true, 1},
      {"tc highest", false, 0, 85, 4, true, 4},
  };
  for (const OfferCase& c : cases) {
    SCOPED_TRACE(c.name);
    RewardsScene s;
    s.Start();
    if (c.owned) {
      s.rows[0]->currentGenCount = 2;
      s.rows[1]->currentGenCount = 10;
      s.rows[1]->incomeMultiplier = 3;
    }
    s.gm->currentRecoin = c.recoin;
    s.random.Push(c.roll);
    s.random.Push(c.tcDraw);
    s.gm->OpenSurprisePanel();

    scrSuprisePanel& p = *s.gm->suprisePanel;
    EXPECT_TRUE(p.Node().IsShown());
    EXPECT_EQ(p.isTc, c.isTc);
    EXPECT_EQ(p.GetCurrentReward(), BigInt(c.value));
    if (c.isTc) {
      EXPECT_EQ(p.textDisplayer->Text(), std::to_string(c.value) + " TC!");
      EXPECT_EQ(p.imageDisplayer->GetSprite(), "icon/tc");
    } else {
      EXPECT_EQ(p.textDisplayer->Text(), CurrentyConvert::FormatBigInt(c.value) + " Dollar!");
      EXPECT_EQ(p.imageDisplayer->GetSprite(), "icon/dollar");
    }
  }
}

TEST(RewardsSurprise, TeslaCoinOfferIsOneToFour) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    RewardsScene s(RewardsScene::Seeded(seed));
    s.Start();
    s.gm->OpenSurprisePanel();
    // Money offers are far above four and are not covered by this range.
    if (!s.gm->suprisePanel->isTc) continue;
    BigInt v = s.gm->suprisePanel->GetCurrentReward();
    EXPECT_GE(v, 1);
    EXPECT_LE(v, 4);
  }
}

TEST(RewardsSurprise, ThreeTcText) {
  RewardsScene s;
  s.Start();
  s.gm->suprisePanel->HandleMe(true, 3);
  EXPECT_EQ(s.gm->suprisePanel->textDisplayer->Text(), "3 TC!");
}

// A balloon interval before a tap and the one expected after it.
struct TimerCase {
  float supriseTimer;
  float after;
};

TEST(RewardsSurprise, ATapResetsTheBalloonTiming) {
  // An interval of 30 is replaced by 120, while 45 and 120 stay as they are.
  for (TimerCase c : {TimerCase{30, 120}, TimerCase{120, 120}, TimerCase{45, 45}}) {
    SCOPED_TRACE(c.supriseTimer);
    RewardsScene s;
    s.Start();
    s.gm->supriseTimer = c.supriseTimer;
    s.gm->currentSupriseTimer = 3;
    s.gm->supriseChange = 70;
    s.gm->OpenSurprisePanel();
    EXPECT_EQ(s.gm->supriseTimer, c.after);
    // The running countdown restarts from the resulting interval, not from the 3 seconds that were
    // left.
    EXPECT_EQ(s.gm->currentSupriseTimer, c.after);
    EXPECT_EQ(s.gm->supriseChange, 75);
    EXPECT_EQ(s.gm->suprizeBallon->TriggerCount("click"), 1);
  }
}

TEST(RewardsSurprise, SecondTapReplacesTheOfferThatIsPaid) {
  RewardsScene s;
  s.Start();
  // A starting balance of 2 exposes a payout of the replaced offer, which would make it 5.
  s.gm->teslaCoin = 2;
  s.random.Push(90);
  s.random.Push(3);  // 3 TC
  s.gm->OpenSurprisePanel();
  s.random.Push(0);  // then 300 money
  s.gm->OpenSurprisePanel();
  s.gm->currentMoney = 50;

  s.gm->suprisePanel->WatchAd();
  EXPECT_FALSE(s.gm->suprisePanel->Node().IsShown());
  EXPECT_EQ(s.adc->currentRewardType, RewardType::supriseMoney);
  // 50 held plus the 300 of the second offer.
  EXPECT_EQ(s.gm->currentMoney, BigInt(350));
  EXPECT_EQ(s.gm->teslaCoin, 2);
  EXPECT_TRUE(s.log.Contains("300"));
}

TEST(RewardsSurprise, TeslaCoinRewardIsSavedAtOnce) {
  RewardsScene s;
  s.Start();
  // The controller gathers its gates in this first frame; without it the payout would have no gate
  // to refresh.
  s.Begin();
  s.gm->teslaCoin = 6;
  s.random.Push(80);
  s.random.Push(4);
  s.gm->OpenSurprisePanel();
  s.gm->suprisePanel->WatchAd();

  EXPECT_EQ(s.adc->currentRewardType, RewardType::supriseTc);
  EXPECT_EQ(s.gm->teslaCoin, 10);
  EXPECT_EQ(s.gm->currentTeslaCoinDisplayer->Text(), "10");
  // 6 + 4 = 10 just meets this gate's price, and it is refreshed although its panel is hidden.
  EXPECT_TRUE(s.hiddenGate->Node().Get<UiButton>()->Interactable());
  // What a crash right now would leave behind.
  auto flushed = s.store.Flushed();
  ASSERT_TRUE(flushed.count("teslaCoin"));
  EXPECT_EQ(std::get<std::int32_t>(flushed.at("teslaCoin")), 10);
}

TEST(RewardsSurprise, ClosingOrNoVideoPaysNothing) {
  RewardsScene s;
  // Set before Start, because the ad service has to be configured before the components are
  // created.
  s.ads.SetFirstLoadOutcome(ScriptedAdService::LoadOutcome::failed("no fill"));
  s.Start();
  s.random.Push(0);
  s.gm->OpenSurprisePanel();
  s.gm->CloseSurprisePane();
  EXPECT_FALSE(s.gm->suprisePanel->Node().IsShown());

  s.gm->OpenSurprisePanel();
  s.gm->currentMoney = 50;
  s.gm->suprisePanel->WatchAd();
  // The panel closes even when there is no video to show, and the money stays at 50.
  EXPECT_FALSE(s.gm->suprisePanel->Node().IsShown());
  EXPECT_EQ(s.gm->currentMoney, BigInt(50));
  EXPECT_EQ(s.ads.SecondShows(), 0);
}

TEST(RewardsSurprise, SendSupriseReleasesTheBalloonWithoutARoll) {
  RewardsScene s;
  s.Start();
  s.random.Push(0);
  s.gm->SendSuprise();
  EXPECT_EQ(s.gm->suprizeBallon->TriggerCount("flow"), 1);
  // The pushed 0 is still queued, which proves that the release drew nothing.
  EXPECT_EQ(s.random.Remaining(), 1u);
}

}  // namespace
}  // namespace kw::test
