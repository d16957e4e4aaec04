// Progression played on the real game scene: hiring by button, income while closed, the
// idle panel, and a free reborn from the reborn panel.
#include <gtest/gtest.h>

#include "core/scrGameManager.h"
#include "generators/scrGeneratorItem.h"
#include "presentation/scrLanguageDatabase.h"
#include "scene_fixture.h"

namespace kw::scenetest {
namespace {

// Goes through Instance() on each call instead of keeping a pointer, so it also works after
// Reopen, when another manager may be in place.
std::string Translation(int id) {
  const scrGameManager* gm = scrGameManager::Instance();
  return gm->languageDatabase->GetTranslation(id, gm->languageId);
}

// The game closes and opens again `seconds` later on the same store.
void Reopen(SceneRuntime& s, double seconds) { s.Reopen(seconds); }

TEST(ProgressionScene, HiredManagerEarnsWhileTheGameIsClosed) {
  SceneRuntime s(kGameScene);
  s.store.SetInt("tutarial", 1);
  s.store.SetInt("g0", 1);
  // The manager costs 1000, so 2000 leaves 1.0K on the display.
  s.store.SetString("money", "2000");
  s.rt->Tick(0);

  s.Press("managerButton0");
  EXPECT_EQ(s.Handle<UiText>("currentMoneyDisplayer").Text(), "1.0K");
  EXPECT_EQ(s.Node("managerButton0").GetInChildren<UiText>()->Text(), Translation(100));
  EXPECT_FALSE(s.Handle<UiButton>("managerButton0").Interactable());
  // Longer than the two-second cycle, so at least one payout has raised the balance above 1000.
  s.Run(2.5);
  EXPECT_GT(scrGameManager::Instance()->currentMoney, 1000);

  Reopen(s, 3600);
  // Fetched only after Reopen, because a pointer taken earlier would belong to the game that was
  // closed.
  scrGameManager* gm = scrGameManager::Instance();
  ASSERT_TRUE(s.Visible("idlePanel"));
  // A two-second cycle of 11, every cycle of the hour.
  EXPECT_EQ(gm->currentIdleIncome, 1800 * 11);
  // 3600 seconds hold 1800 cycles, and 1800 times 11 is 19800, shortened to 19.8K.
  EXPECT_EQ(s.Handle<UiText>("idleIncomeDisplayer").Text(), Translation(98) + " 19.8K");
  EXPECT_TRUE(gm->gens[0]->isAutomated);

  // Play has already changed the balance, so the payout is measured as a difference.
  const BigInt before = gm->currentMoney;
  s.Press("idleCollectButton");
  EXPECT_EQ(gm->currentMoney, before + 19800);
  EXPECT_FALSE(s.Visible("idlePanel"));
  // The stored amount is cleared on collection, or the next start could offer the same income
  // again.
  EXPECT_EQ(s.store.GetString("idleStoredMoney", ""), "0");
}

TEST(ProgressionScene, FreeRebornFromThePanel) {
  SceneRuntime s(kGameScene);
  s.store.SetInt("tutarial", 1);
  s.store.SetInt("g0", 30);
  s.store.SetInt("m0", 1);
  s.store.SetInt("recoin", 4);
  s.store.SetFloat("cumulatedRecoin", 25.5f);
  s.store.SetString("money", "5000");
  s.rt->Tick(0);
  ASSERT_TRUE(s.Handle<UiButton>("rebornFreeButton").Interactable());

  // 25.5 cumulated recoin clears the level 1 limit of 10 and pays 25, which brings the 4 owned to
  // 29.
  s.Press("rebornFreeButton");

  scrGameManager* gm = scrGameManager::Instance();
  EXPECT_EQ(s.Handle<UiText>("levelDisplayer").Text(), "Lvl 2");
  EXPECT_EQ(s.Handle<UiText>("currentMoneyDisplayer").Text(), "50");
  EXPECT_EQ(s.Handle<UiText>("currentRecoinDisplayer").Text(), "29");
  EXPECT_EQ(s.Handle<UiText>("currentCumulatedRecoinDisplayer").Text(), "0.0000");
  // The displayed requirement follows the new level at once: twice ten.
  EXPECT_EQ(s.Handle<UiText>("minCumRecoinRequiredDisplayer").Text(), "20RC");
  EXPECT_EQ(gm->gens[0]->currentGenCount, 0);
  EXPECT_EQ(s.store.GetInt("g0", -1), 0);
  EXPECT_EQ(s.store.GetInt("m0", -1), 0);
  EXPECT_TRUE(s.Handle<UiButton>("managerButton0").Interactable());
  EXPECT_EQ(s.Node("managerButton0").GetInChildren<UiText>()->Text(), "1.0K$");
  // The emptied cumulated recoin is below the new limit, so the panel's buttons are off again.
  for (UiButton* b : gm->rebornButtons) EXPECT_FALSE(b->Interactable());
  EXPECT_FALSE(s.Visible("rebornPanel"));
}

}  // namespace
}  // namespace kw::scenetest
