// Premium currency and rewards played on the real game scene: buttons pressed by their
// bindings, videos from the scripted ad service, labels, flags and stored keys read back.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "core/scrGameManager.h"
#include "engine/runtime.h"
#include "generators/scrGeneratorItem.h"
#include "hosts/headless/headless_game.h"
#include "platform/pref_store.h"
#include "platform/scripted_ads.h"
#include "rewards/scrAdController.h"
#include "rewards/scrSuprisePanel.h"
#include "scenes/scenes.h"

namespace kw::test {
namespace {

// Plays coin, chest, balloon and boost flows on the shipped game scene, mostly by invoking its
// named buttons. A Game opens the scene on a store and ad service owned by the test, then plays
// one frame so that start-up is over before the first press. Results are read back from nodes, the
// controller and the store. Because the store outlives a Game, a second Game on it acts as the
// next launch.
HeadlessOptions WithoutServices() {
  HeadlessOptions w;
  w.services = false;
  return w;
}

// The game scene on a store and videos that outlive it, so a second Game plays the next run.
struct Game : HeadlessGame {
  // The store and ads must be in place before Open, so that start-up already reads the saved
  // values the test prepared.
  Game(MemoryPrefStore& store, ScriptedAdService& ads) : HeadlessGame(WithoutServices()) {
    UseStore(&store);
    UseAds(&ads);
    rt = &Open(kGameScene, ShippedData());
    Run(0.1);
  }
  scrGameManager& gm() const { return *Controller(); }
  UiButton& Button(const std::string& name) const { return *Node(name).Get<UiButton>(); }
  void Press(const std::string& name) const { Button(name).Invoke(); }
  void Run(double seconds, double step = 0.1) {
    // The tolerance absorbs rounding in the running sum: eight steps of 0.1 add up to slightly
    // under 0.8, so Run(0.8) would otherwise play a ninth frame. A partial step counts as a whole
    // one, so Run(0.25) plays three.
    for (double t = 0; t < seconds - 1e-9; t += step) Frame(step);
  }

  Runtime* rt = nullptr;
};

TEST(RewardsScene, AnOwnedAvatarIsNeverSoldAgain) {
  MemoryPrefStore store;
  store.SetInt("teslaCoin", 100);
  ScriptedAdService ads;
  {
    Game g(store, ads);
    g.Press("avatarBuy1");
    // Read after the purchase, so the later checks do not depend on the shipped price.
    const int left = g.gm().teslaCoin;
    ASSERT_TRUE(g.gm().avatarList[1].isOwned);
    // A later balance change refreshes every gate; the sold avatar's button stays off.
    g.gm().SpendTeslaCoin(1);
    EXPECT_FALSE(g.Button("avatarBuy1").Interactable());
    g.Press("avatarBuy1");
    // Only the spend of 1 is missing. Invoke gets through even though the button is off, as the
    // log line below shows, so the purchase code itself has to refuse.
    EXPECT_EQ(g.gm().teslaCoin, left - 1);
    EXPECT_TRUE(g.log.Contains("1 is already owned"));
    g.rt->Quit();
  }
  Game again(store, ads);
  again.gm().DisplayTeslaCoin();
  EXPECT_FALSE(again.Button("avatarBuy1").Interactable());
  again.Press("avatarBuy1");
  EXPECT_EQ(again.gm().teslaCoin, store.GetInt("teslaCoin", -1));
}

TEST(RewardsScene, ABoughtChestHandsOutItsUnitsAndIsClaimed) {
  MemoryPrefStore store;
  store.SetInt("teslaCoin", 3);  // the small chest's price
  ScriptedAdService ads;
  Game g(store, ads);
  const int units = ShippedData().chests[0].rewardValue;
  EXPECT_TRUE(g.Button("chestButton0").Interactable());

  g.Press("chestButton0");
  EXPECT_TRUE(g.Node("chestPanel").IsShown());
  EXPECT_EQ(store.GetInt("teslaCoin", -1), 0);
  EXPECT_FALSE(g.Button("chestButton0").Interactable());
  // Steps until the claim button appears, for at most 200 frames or 20 seconds, so a stuck opening
  // fails the assertion below instead of hanging.
  for (int i = 0; i < 200 && !g.Node("chestClaimButton").IsShown(); ++i) g.Run(0.1);
  ASSERT_TRUE(g.Node("chestClaimButton").IsShown());

  int shown = 0;
  for (auto& row : g.Node("chestContent").Children()) {
    const std::string& text = row->GetInChildren<UiText>()->Text();
    // Skips one leading character and reads up to the first space: in a text like "x12 Name" the
    // space is at 3, so two characters, "12", are parsed.
    shown += std::stoi(text.substr(1, text.find(' ') - 1));
  }
  EXPECT_EQ(shown, units);
  int owned = 0, stored = 0;
  // The same total has to turn up in the live rows and under their "g" + id keys, so units that
  // are shown but not granted or saved are caught.
  for (auto* row : g.gm().gens) {
    owned += row->currentGenCount;
    stored += store.GetInt("g" + std::to_string(row->genId), 0);
  }
  EXPECT_EQ(owned, units);
  EXPECT_EQ(stored, units);

  g.Press("chestClaimButton");
  EXPECT_FALSE(g.Node("chestPanel").IsShown());
}

TEST(RewardsScene, ATappedBalloonPaysItsCoinsAfterTheVideoAndKeepsThem) {
  MemoryPrefStore store;
  ScriptedAdService ads;
  Game g(store, ads);
  g.random.Push(99);  // the roll at 15 seconds lets the balloon fly
  g.Run(15.5);
  EXPECT_EQ(g.gm().suprizeBallon->TriggerCount("flow"), 1);

  // The roll comes first and the coin count second; the queue hands them out in that order.
  g.random.Push(85);  // a Tesla-coin offer
  g.random.Push(3);
  g.Press("suprizeBallon");
  EXPECT_TRUE(g.Node("suprisePanel").IsShown());
  EXPECT_EQ(g.gm().suprisePanel->textDisplayer->Text(), "3 TC!");

  g.Press("supriseWatchButton");
  EXPECT_FALSE(g.Node("suprisePanel").IsShown());
  EXPECT_EQ(g.gm().teslaCoin, 3);
  // Looks at the flushed data, not the live store, and asserts the key first because at() throws
  // when it is missing.
  ASSERT_TRUE(store.Flushed().count("teslaCoin"));
  EXPECT_EQ(std::get<std::int32_t>(store.Flushed().at("teslaCoin")), 3);
  EXPECT_EQ(ads.FirstShows(), 1);
}

TEST(RewardsScene, ABoughtAvatarIsStillOwnedAndSelectedAfterARestart) {
  MemoryPrefStore store;
  store.SetInt("teslaCoin", ShippedData().avatars[1].price);
  ScriptedAdService ads;
  // Declared outside the block so the label of the first run can be compared with the restored
  // one, whatever the language.
  std::string bought;
  {
    Game g(store, ads);
    g.Press("avatarBuy1");
    bought = g.Node("avatarBuy1").GetInChildren<UiText>()->Text();
    EXPECT_EQ(g.gm().teslaCoin, 0);
  }
  Game g(store, ads);
  EXPECT_TRUE(g.gm().avatarList[1].isOwned);
  EXPECT_EQ(g.Node("avatarBuy1").GetInChildren<UiText>()->Text(), bought);
  EXPECT_FALSE(g.Button("avatarBuy1").Interactable());
  EXPECT_TRUE(g.Button("avatarSelect1").Interactable());
  EXPECT_EQ(g.gm().playerAvatar->GetSprite(), ShippedData().avatars[1].sprite);
  // The next avatar is still for sale at its price.
  EXPECT_EQ(g.Node("avatarBuy2").GetInChildren<UiText>()->Text(), std::to_string(ShippedData().avatars[2].price));
}

TEST(RewardsScene, TheBoostButtonPaysOnlyAWatchedVideo) {
  for (ShowResult result : {ShowResult::Skipped, ShowResult::Finished}) {
    SCOPED_TRACE(static_cast<int>(result));
    MemoryPrefStore store;
    ScriptedAdService ads;
    // With the first service unable to load, the video has to come from the second. It is shown in
    // both passes, so only its result decides whether boost time is added.
    ads.SetFirstLoadOutcome(ScriptedAdService::LoadOutcome::failed("No fill"));
    ads.SetSecondReady(true);
    ads.SetSecondResult(result);
    Game g(store, ads);
    g.Press("boostButton");
    EXPECT_EQ(ads.SecondShows(), 1);
    EXPECT_EQ(g.gm().currentBoostDuration > 0, result == ShowResult::Finished);
  }
}

}  // namespace
}  // namespace kw::test
