// The game scene's keyboard shortcuts, pressed as the page sends them.
#include <gtest/gtest.h>

#include <string>

#include "core/scrGameManager.h"
#include "generators/scrGeneratorItem.h"
#include "scene_fixture.h"

namespace kw::scenetest {
namespace {

class HotkeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gm->currentSupriseTimer = 1e9f;
    s.Run(3);
  }
  void Key(const std::string& name) {
    s.rt->KeyDown(name);
    s.Run(0.02, 0.02);
  }
  SceneRuntime s{kGameScene};
  scrGameManager* gm = scrGameManager::Instance();
};

TEST_F(HotkeysTest, ShiftAndADigitBuysOnThatRowAndTheDigitRunsIt) {
  gm->currentMoney = *ParseBigInt("1000000000000");
  gm->DisplayCurrentMoney();
  scrGeneratorItem& second = *gm->gens[1];
  ASSERT_EQ(second.currentGenCount, 0);
  Key("Shift+2");  // the first unit, through the locked row's own button
  EXPECT_EQ(second.currentGenCount, 1);
  Key("Shift+2");
  EXPECT_EQ(second.currentGenCount, 2);
  EXPECT_EQ(gm->gens[0]->currentGenCount, 0) << "no other row moved";
  EXPECT_FALSE(second.isActive);
  Key("2");
  EXPECT_TRUE(second.isActive);
  // A row without a unit cannot run.
  Key("9");
  EXPECT_FALSE(gm->gens[8]->isActive);
}

TEST_F(HotkeysTest, LettersOpenThePanelsAndTurnTheQuantity) {
  const int mode = gm->currentMultiplierButtonId;
  Key("Q");
  EXPECT_NE(gm->currentMultiplierButtonId, mode);
  for (const auto& [key, panel] : {std::pair{"M", "Menu"}, {"K", "Market Panel"}, {"B", "Boost Panel"}}) {
    Key(key);
    EXPECT_TRUE(s.Visible(panel)) << key;
  }
  // Under an open panel the rows and the quantity keep still; the same key closes it.
  const int now = gm->currentMultiplierButtonId;
  gm->currentMoney = *ParseBigInt("1000000000000");
  Key("Q");
  Key("Shift+1");
  EXPECT_EQ(gm->currentMultiplierButtonId, now);
  EXPECT_EQ(gm->gens[0]->currentGenCount, 0);
  Key("B");
  EXPECT_FALSE(s.Visible("Boost Panel"));
}

TEST_F(HotkeysTest, NoKeyWorksWhileADialogIsUp) {
  s.Press("resetButton");
  ASSERT_TRUE(s.Visible("resetPanel"));
  Key("M");
  EXPECT_FALSE(s.Visible("Menu"));
}

}  // namespace
}  // namespace kw::scenetest
