// The generator rows in the real game scene: buy through the buttons, run a cycle, the fourth
// quantity mode, and milestones replayed from a saved count.
#include <gtest/gtest.h>

#include "core/scrGameManager.h"
#include "generators/scrGeneratorItem.h"
#include "scene_fixture.h"

namespace kw {
namespace {

using scenetest::SceneRuntime;

std::string Label(const SceneRuntime& s, const std::string& path) { return s.Handle<UiText>(path).Text(); }

TEST(GeneratorSceneTest, FirstFarmBoughtRunAndPaid) {
  SceneRuntime s(kGameScene);
  s.Run(0.1);
  UiButton& unlock = s.Handle<UiButton>("gen0/closedGenPanel/unlockButton");
  EXPECT_TRUE(s.Visible("gen0/closedGenPanel"));
  EXPECT_EQ(Label(s, "gen0/closedGenPanel/unlockButton/price"), "20");
  EXPECT_TRUE(unlock.Interactable());  // 50 to start with
  EXPECT_FALSE(s.Handle<UiButton>("gen1/closedGenPanel/unlockButton").Interactable());

  ASSERT_TRUE(unlock.Press());
  EXPECT_FALSE(s.Visible("gen0/closedGenPanel"));
  EXPECT_EQ(Label(s, "currentMoneyDisplayer"), "30");
  EXPECT_EQ(Label(s, "gen0/genCount"), "1");
  EXPECT_EQ(Label(s, "gen0/buyButton/genPriceText"), "30");
  EXPECT_EQ(s.store.GetInt("g0", -1), 1);

  // The potato farm's cycle is two seconds and pays 1 + 10.
  ASSERT_TRUE(s.Handle<UiButton>("gen0/genButton").Press());
  s.Run(0.1);
  EXPECT_EQ(Label(s, "gen0/timer/genTimerText"), "00:00:02");
  s.Run(2.0);
  EXPECT_EQ(Label(s, "currentMoneyDisplayer"), "41");
  EXPECT_EQ(Label(s, "gen0/timer/genTimerText"), "00:00:00");
}

TEST(GeneratorSceneTest, TheFourthModeFollowsTheMoney) {
  SceneRuntime s(kGameScene);
  s.store.SetInt("g0", 1);
  s.store.SetString("money", "41");
  s.Run(0.1);
  UiButton& quantity = s.Handle<UiButton>("multiplierButton");
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(quantity.Press());
  EXPECT_EQ(s.Handle<UiImage>("multiplierButton").GetSprite(), scrGameManager::Instance()->multiplierButtonSprites[3]);
  // 41 pays for the unit at 30, not for the next one at 40 more.
  EXPECT_EQ(Label(s, "gen0/buyButton/genPriceText"), "30");
  UiButton& buy = s.Handle<UiButton>("gen0/buyButton");
  ASSERT_TRUE(buy.Press());
  EXPECT_EQ(Label(s, "gen0/genCount"), "2");
  EXPECT_EQ(Label(s, "currentMoneyDisplayer"), "11");
  EXPECT_EQ(Label(s, "gen0/buyButton/genPriceText"), "40");
  EXPECT_FALSE(buy.Interactable());
  EXPECT_FALSE(buy.Press());
  // Back to one unit at a time on the next press.
  ASSERT_TRUE(quantity.Press());
  EXPECT_EQ(Label(s, "gen0/buyButton/genPriceText"), "40");
}

TEST(GeneratorSceneTest, TheStartUpReplaysMilestonesFromTheSavedCount) {
  SceneRuntime s(kGameScene);
  s.store.SetInt("g0", 30);
  s.Run(0.1);
  EXPECT_EQ(Label(s, "gen0/genCount"), "30");
  EXPECT_EQ(Label(s, "gen0/income/genTickValueText"), "256");
  EXPECT_EQ(Label(s, "gen0/buyButton/genPriceText"), "2.3K");  // 2398
  EXPECT_FLOAT_EQ(s.Handle<UiImage>("gen0/milestone/genEvolveProgressBar").Fill(), 5.0f / 25.0f);
  auto* row = s.Node("gen0").Get<scrGeneratorItem>();
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->mileStone, 2);
  EXPECT_FLOAT_EQ(row->currentmaxProgressTime, 2 * 0.8f * 0.9f);
}

}  // namespace
}  // namespace kw
