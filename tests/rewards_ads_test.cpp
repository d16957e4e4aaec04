// The rewarded-ad controller: set-up of the providers, which provider shows, and the
// routing of every outcome to its reward.
#include <gtest/gtest.h>

#include <algorithm>

#include "records/build_config.h"
#include "rewards_fixture.h"

namespace kw::test {
namespace {

using Outcome = ScriptedAdService::LoadOutcome;

// Lines logged from `from` on.
std::vector<std::string> LinesSince(const RewardsScene& s, size_t from) {
  // The iterators must come from one and the same list, hence the local copy. The min keeps a
  // start beyond the end from running out of range; the result is then empty.
  auto all = s.Lines();
  return {all.begin() + static_cast<long>(std::min(from, all.size())), all.end()};
}

TEST(RewardsAds, AndroidStartInitialisesBothProvidersAndLoadsOneVideo) {
  RewardsScene s;
  s.Start();
  ASSERT_EQ(scrAdController::Instance(), s.adc);
  // Both providers log the same line, so the count is two.
  EXPECT_EQ(s.log.Count("Android Ad Initalize Started"), 2);
  EXPECT_EQ(s.ads.SecondInitializeCount(), 1);
  EXPECT_EQ(s.ads.SecondGameId(), KW_AD_GAME_ID);
  EXPECT_FALSE(s.ads.SecondTestMode());
  EXPECT_EQ(s.ads.FirstInitializeCount(), 1);
  EXPECT_TRUE(s.ads.FirstEventsSubscribed());
  EXPECT_EQ(s.ads.FirstLoadCalls(), std::vector<std::string>{KW_AD_UNIT_ID});
  EXPECT_TRUE(s.adc->Node().KeepAcrossScenes());
  EXPECT_EQ(scrGameId::gameIdApple, scrGameId::gameIdAndroid);

  // The video is used once; no second load is asked for.
  s.adc->ShowRewardAd(RewardType::boost);
  s.adc->ShowRewardAd(RewardType::boost);
  EXPECT_EQ(s.ads.FirstShows(), 1);
  EXPECT_EQ(s.ads.FirstLoadCalls().size(), 1u);
  // The only loaded video is used up and the second provider was not made ready, so nothing is
  // left to offer.
  EXPECT_FALSE(s.adc->isAnyAdsReady());
}

TEST(RewardsAds, IosInitialisesNothing) {
  RewardsScene::Options o;
  o.platform = Platform::Ios;
  RewardsScene s(o);
  // Marks the second provider ready on purpose: the controller still has to report no ads, so the
  // answer comes from the platform and not from an empty provider.
  s.ads.SetSecondReady(true);
  s.Start();
  ASSERT_EQ(s.log.Lines().size(), 1u);
  EXPECT_EQ(s.log.Lines()[0].level, LogLevel::Error);
  EXPECT_EQ(s.log.Lines()[0].text, "Currently there is no ios!");
  EXPECT_EQ(s.ads.FirstInitializeCount() + s.ads.SecondInitializeCount(), 0);
  EXPECT_TRUE(s.ads.FirstLoadCalls().empty());
  EXPECT_EQ(scrAdController::Instance(), s.adc);
  EXPECT_FALSE(s.adc->isAnyAdsReady());
  s.adc->ShowRewardAd(RewardType::supriseTc);
  // The requested type is recorded even though nothing can be shown, so a changed type does not
  // mean that a video ran.
  EXPECT_EQ(s.adc->currentRewardType, RewardType::supriseTc);
  EXPECT_EQ(s.ads.SecondShows(), 0);
}

TEST(RewardsAds, ASecondControllerDestroysItselfAndInitialisesNothing) {
  RewardsScene s;
  s.Start();
  UiNode& extra = s.rt->Tree().Root().AddChild("adController2");
  extra.Add<scrAdController>();
  // The new component comes to life here, finds the existing instance and removes its own node.
  // The unchanged counts below show that it gives up before touching a provider.
  s.rt->CreatePending();
  EXPECT_EQ(s.rt->Tree().Find("adController2"), nullptr);
  EXPECT_EQ(scrAdController::Instance(), s.adc);
  EXPECT_EQ(s.log.Count("Android Ad Initalize Started"), 2);
  EXPECT_EQ(s.ads.FirstInitializeCount(), 1);
  EXPECT_EQ(s.ads.SecondInitializeCount(), 1);
  EXPECT_EQ(s.ads.FirstLoadCalls().size(), 1u);
}

TEST(RewardsAds, WithBothReadyOnlyTheFirstShows) {
  RewardsScene s;
  s.ads.SetSecondReady(true);
  s.Start();
  EXPECT_TRUE(s.adc->isAnyAdsReady());
  // Taken after isAnyAdsReady, which may ask the second provider itself. With the first one ready,
  // ShowRewardAd must not even ask, so the count has to stay the same.
  int asks = s.ads.SecondReadyAsks();
  s.adc->ShowRewardAd(RewardType::boost);
  EXPECT_EQ(s.ads.FirstShows(), 1);
  EXPECT_EQ(s.ads.SecondShows(), 0);
  EXPECT_EQ(s.ads.SecondReadyAsks(), asks);
  // Used up: the second provider serves from now on.
  EXPECT_TRUE(s.adc->isAnyAdsReady());
  s.adc->ShowRewardAd(RewardType::boost);
  EXPECT_EQ(s.ads.SecondShows(), 1);
  EXPECT_EQ(s.ads.LastPlacement(), "rewardedVideo");
}

TEST(RewardsAds, NothingReadyLeavesOnlyTheRequestedType) {
  // Runs with and without the ads option, since a missing ad service must behave like one that has
  // nothing to show.
  for (bool withAds : {false, true}) {
    SCOPED_TRACE(withAds);
    RewardsScene::Options o;
    o.withAds = withAds;
    RewardsScene s(o);
    s.ads.SetFirstLoadOutcome(Outcome::failed("No fill"));
    s.Start();
    EXPECT_FALSE(s.adc->isAnyAdsReady());
    // Taken after start-up, which may log the failed load. The show request itself must add no
    // line.
    size_t lines = s.log.Lines().size();
    s.adc->ShowRewardAd(RewardType::chestReward);
    EXPECT_EQ(s.adc->currentRewardType, RewardType::chestReward);
    EXPECT_EQ(s.log.Lines().size(), lines);
    EXPECT_FALSE(s.gm->chestPanel->IsShown());
    EXPECT_TRUE(s.ChestRows().empty());
    EXPECT_EQ(s.ads.FirstShows() + s.ads.SecondShows(), 0);
  }
}

TEST(RewardsAds, AFailedLoadIsLoggedAndNotRetried) {
  RewardsScene s;
  s.ads.SetFirstLoadOutcome(Outcome::failed("No fill"));
  s.Start();
  EXPECT_TRUE(s.log.Contains("HandleRewardBasedVideoFailedToLoad event received with message: No fill"));
  s.adc->ShowRewardAd(RewardType::boost);
  // Still the one call from start-up: neither the failure nor the request to show a video starts
  // another load.
  EXPECT_EQ(s.ads.FirstLoadCalls().size(), 1u);
}

// What each reward leaves behind, to tell whether it was paid.
struct Paid {
  float boost;
  BigInt money;
  size_t chestRows;
  int teslaCoin;
};

// One row of the payout table. The name is there only to identify a failing case in the trace.
struct SecondCase {
  const char* name;
  RewardType type;
  ShowResult result;
  Paid expected;
};

TEST(RewardsAds, SecondProviderPaysOnlyAFinishedVideo) {
  // Pending offline income 40 on a balance of 100; a surprise offer of 2 TC on 6 TC.
  const SecondCase cases[] = {
      {"idle finished", RewardType::idleIncomeReward, ShowResult::Finished, {0, 180, 0, 6}},
      {"idle skipped", RewardType::idleIncomeReward, ShowResult::Skipped, {0, 140, 0, 6}},
      {"idle failed", RewardType::idleIncomeReward, ShowResult::Failed, {0, 140, 0, 6}},
      {"boost finished", RewardType::boost, ShowResult::Finished, {7200, 100, 0, 6}},
      {"boost skipped", RewardType::boost, ShowResult::Skipped, {0, 100, 0, 6}},
      {"boost failed", RewardType::boost, ShowResult::Failed, {0, 100, 0, 6}},
      {"chest finished", RewardType::chestReward, ShowResult::Finished, {0, 100, 1, 6}},
      {"chest skipped", RewardType::chestReward, ShowResult::Skipped, {0, 100, 0, 6}},
      {"surprise tc finished", RewardType::supriseTc, ShowResult::Finished, {0, 100, 0, 8}},
      {"surprise tc failed", RewardType::supriseTc, ShowResult::Failed, {0, 100, 0, 6}},
      {"surprise money skipped", RewardType::supriseMoney, ShowResult::Skipped, {0, 100, 0, 6}},
  };
  for (const SecondCase& c : cases) {
    SCOPED_TRACE(c.name);
    RewardsScene s;
    // The first provider is preferred whenever it has a video, so its load has to fail for the
    // second one to be used.
    s.ads.SetFirstLoadOutcome(Outcome::failed("No fill"));
    s.ads.SetSecondReady(true);
    s.ads.SetSecondResult(c.result);
    s.Start();
    // Balances are set after Start, so that loading from the store does not overwrite them.
    s.gm->currentMoney = 100;
    s.gm->currentIdleIncome = 40;
    s.gm->teslaCoin = 6;
    s.gm->suprisePanel->HandleMe(true, 2);
    // Fixes the draw for the chest cases; the other rewards leave it unused.
    s.random.Push(0);

    s.adc->ShowRewardAd(c.type);
    EXPECT_EQ(s.ads.SecondShows(), 1);
    EXPECT_EQ(s.gm->currentBoostDuration, c.expected.boost);
    EXPECT_EQ(s.gm->currentMoney, c.expected.money);
    EXPECT_EQ(s.ChestRows().size(), c.expected.chestRows);
    EXPECT_EQ(s.gm->teslaCoin, c.expected.teslaCoin);
  }
}

TEST(RewardsAds, SkippedRebornIsNotGranted) {
  for (RewardType type : {RewardType::rebornFree, RewardType::rebornPremium}) {
    RewardsScene s;
    s.ads.SetFirstLoadOutcome(Outcome::failed("No fill"));
    s.ads.SetSecondReady(true);
    s.ads.SetSecondResult(ShowResult::Skipped);
    s.Start();
    // Enough for the premium price of 5, so a missing reborn cannot be blamed on a lack of coins.
    s.gm->teslaCoin = 10;
    s.adc->ShowRewardAd(type);
    // Granting a reborn logs its own line first. The absence of both lines shows that the reward
    // was not even attempted, not just that it had no effect.
    EXPECT_FALSE(s.log.Contains("rebornfree"));
    EXPECT_FALSE(s.log.Contains("rebornPremium"));
    EXPECT_EQ(s.gm->currentLevel, BigInt(1));
    EXPECT_EQ(s.gm->teslaCoin, 10);
  }
}

TEST(RewardsAds, RewardedEventPaysBeforeItIsLogged) {
  struct Case {
    RewardType type;
    int teslaCoin;
    std::vector<std::string> lines;
  };
  // With 4 coins the premium reborn is refused, which leaves a visible line from inside the
  // reward. That line stands before the "Rewarded" one, so the payout runs first and the event is
  // logged afterwards. The closing event comes last.
  const Case cases[] = {
      {RewardType::rebornPremium,
       4,
       {"HandleRewardBasedVideoOpened event received", "HandleRewardBasedVideoStarted event received",
        "rebornPremium", "cant use premium reborn", "HandleRewardBasedVideoRewarded event received for 1 coins",
        "HandleRewardBasedVideoClosed event received"}},
      {RewardType::rebornFree,
       4,
       {"HandleRewardBasedVideoOpened event received", "HandleRewardBasedVideoStarted event received",
        "rebornfree", "HandleRewardBasedVideoRewarded event received for 1 coins",
        "HandleRewardBasedVideoClosed event received"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    RewardsScene s;
    s.Start();
    s.gm->teslaCoin = c.teslaCoin;
    // Leaves out the start-up lines, so only the show and its events are compared.
    size_t from = s.log.Lines().size();
    s.adc->ShowRewardAd(c.type);
    // Anything the reward itself logs beyond the lines above is its own business.
    std::vector<std::string> got;
    // Keeps the expected lines in the order they were logged. Repeats are kept as well, so a
    // reward routed twice would fail the comparison.
    for (auto& l : LinesSince(s, from))
      if (std::find(c.lines.begin(), c.lines.end(), l) != c.lines.end()) got.push_back(l);
    EXPECT_EQ(got, c.lines);
  }
}

TEST(RewardsAds, PremiumRebornFromTheFirstProviderCostsFiveCoins) {
  RewardsScene s;
  s.Start();
  s.gm->teslaCoin = 10;
  s.adc->ShowRewardAd(RewardType::rebornPremium);
  // The price of 5 is taken once from the 10 coins, although opening, start, reward and closing
  // all report to the controller.
  EXPECT_EQ(s.gm->teslaCoin, 5);
  EXPECT_EQ(s.gm->currentLevel, BigInt(2));
}

TEST(RewardsAds, AVideoClosedEarlyPaysNothing) {
  RewardsScene s;
  s.ads.SetFirstShowOutcome(ScriptedAdService::ShowOutcome::closedEarly);
  s.Start();
  size_t from = s.log.Lines().size();
  s.adc->ShowRewardAd(RewardType::boost);
  // The full list is compared here, so a "Rewarded" line or any other extra output would fail the
  // test.
  EXPECT_EQ(LinesSince(s, from),
            (std::vector<std::string>{"HandleRewardBasedVideoOpened event received",
                                      "HandleRewardBasedVideoStarted event received",
                                      "HandleRewardBasedVideoClosed event received"}));
  EXPECT_EQ(s.gm->currentBoostDuration, 0);
}

TEST(RewardsAds, RewardedAmountIsWrittenAsTheGameAlwaysHas) {
  // Plain decimals have no trailing zeros, and 0.0001 is still written out. Very large and very
  // small amounts switch to a capital E with a sign and at least two exponent digits, so 1e-5
  // becomes 1E-05.
  const std::pair<double, const char*> cases[] = {
      {1.0, "1"}, {10.0, "10"}, {0.5, "0.5"}, {2.25, "2.25"}, {0.0001, "0.0001"}, {1e15, "1E+15"}, {1e-5, "1E-05"}};
  RewardsScene s;
  s.Start();
  // A type outside the table: nothing is routed, only the line is written.
  s.adc->currentRewardType = static_cast<RewardType>(9);
  for (auto [amount, text] : cases) {
    // Clearing before each amount allows the whole log to be compared with a single line.
    s.log.Clear();
    s.adc->HandleRewardBasedVideoRewarded("coins", amount);
    EXPECT_EQ(s.Lines(), std::vector<std::string>{std::string("HandleRewardBasedVideoRewarded event received for ") +
                                                   text + " coins"});
  }
}

TEST(RewardsAds, FirstProviderEventLines) {
  RewardsScene s;
  s.Start();
  s.log.Clear();
  s.adc->HandleRewardBasedVideoLoaded();
  s.adc->HandleRewardBasedVideoLeftApplication();
  // Two events are sent but one line is expected: a loaded video is not logged.
  EXPECT_EQ(s.Lines(), std::vector<std::string>{"HandleRewardBasedVideoLeftApplication event received"});
}

TEST(RewardsAds, EventsAfterTheControllerIsGoneReachNothing) {
  RewardsScene s;
  s.Start();
  // Destroying the node has to clear the instance and detach the controller from the provider's
  // events. A handler left attached would be called on an object that no longer exists.
  s.rt->Destroy(s.adc->Node());
  EXPECT_EQ(scrAdController::Instance(), nullptr);
  s.log.Clear();
  // Shows the loaded video straight from the provider, past the controller. Its events still fire,
  // but no line and no boost may result.
  s.ads.First().SharedRewardedVideo().Show();
  EXPECT_TRUE(s.log.Lines().empty());
  EXPECT_EQ(s.gm->currentBoostDuration, 0);
}

}  // namespace
}  // namespace kw::test
