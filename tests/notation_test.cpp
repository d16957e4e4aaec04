// The notation setting on the real game scene: the choice is saved, every amount on screen
// follows it at once, and Standard gives back exactly the texts of before.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>
#include <string>

#include "core/scrGameManager.h"
#include "records/CurrentyConvert.h"
#include "scene_fixture.h"

namespace kw::scenetest {
namespace {

// Every label of the scene by node id.
std::map<int, std::string> Texts(Runtime& rt) {
  std::map<int, std::string> out;
  for (UiNode* n : AllNodes(rt))
    if (auto* t = n->Get<UiText>()) out[n->Id()] = t->Text();
  return out;
}

// Starts each test on a running game scene with large amounts on display. The scene is held by
// pointer so that a test can end it and start a second one; s and gm belong to the first scene and
// must not be used after first.reset().
class NotationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gm->currentSupriseTimer = 1e9f;
    s.Run(3);
    // Amounts large enough for every converter's suffixes.
    gm->currentMoney = *ParseBigInt("123456789012345678901234567890");
    gm->teslaCoin = 1234567;
    gm->currentRecoin = 45678;
    // The fields above were written directly, so the labels show the new amounts only after this
    // call.
    gm->RefreshAmounts();
  }
  // The notation belongs to CurrentyConvert and not to the scene, so it would otherwise carry over
  // into the next test.
  void TearDown() override { CurrentyConvert::SetNotation(Notation::Standard); }
  UiDropdown& Selector() { return s.Handle<UiDropdown>("notationSelector"); }

  // The order of these members matters: s refers to what first holds, and gm is fetched once that
  // scene exists.
  std::unique_ptr<SceneRuntime> first = std::make_unique<SceneRuntime>(kGameScene);
  SceneRuntime& s = *first;
  scrGameManager* gm = scrGameManager::Instance();
};

TEST_F(NotationTest, EveryAmountFollowsTheChoiceAndStandardComesBackExactly) {
  const auto standard = Texts(*s.rt);
  EXPECT_EQ(gm->currentMoneyDisplayer->Text(), "123456789012.3Qi");

  Selector().PlayerSet(static_cast<int>(Notation::Scientific));
  EXPECT_EQ(s.store.GetInt("notation", -1), 1);
  EXPECT_EQ(gm->currentMoneyDisplayer->Text(), "1.23e29");
  EXPECT_EQ(gm->currentTeslaCoinDisplayer->Text(), "1.23e6");
  // Digits are cut and not rounded: 45678 is 4.5678e4 and reads 4.56e4.
  EXPECT_EQ(gm->topPanelRecoinDisplayer->Text(), "4.56e4");
  // No label still reads a suffix of the Standard tables.
  const std::regex standardAmount(R"(\d\.\d(K|M|B|T|QA|Qi)\b)");
  for (const auto& [id, text] : Texts(*s.rt))
    EXPECT_FALSE(std::regex_search(text, standardAmount)) << s.rt->Tree().FindById(id)->Name() << ": " << text;

  Selector().PlayerSet(static_cast<int>(Notation::Letters));
  // The amount is 123.4 times 10^27. Each suffix stands for three more zeros: K, M, B and T reach
  // 10^12, then aa is 10^15 and ae 10^27.
  EXPECT_EQ(gm->currentMoneyDisplayer->Text(), "123.4ae");
  Selector().PlayerSet(static_cast<int>(Notation::Standard));
  EXPECT_EQ(Texts(*s.rt), standard);
  EXPECT_EQ(s.store.GetInt("notation", -1), 0);
}

TEST_F(NotationTest, TheOptionsAreTranslatedAndTheChoiceKeptAcrossARestart) {
  Selector().PlayerSet(static_cast<int>(Notation::Engineering));
  s.Handle<UiDropdown>("languageSelector").PlayerSet(2);
  EXPECT_EQ(Selector().Options().at(1), "Wissenschaftlich");
  // Translating the options must not move the selection.
  EXPECT_EQ(Selector().Value(), static_cast<int>(Notation::Engineering));

  gm->SaveStuff();
  // A copy, because the store goes away with the first scene.
  MemoryPrefStore kept = s.store;
  first.reset();
  // Back to the default, so that Engineering can only come from the saved choice.
  CurrentyConvert::SetNotation(Notation::Standard);
  // With false the scene is not loaded yet, which leaves room to fill the store before the
  // start-up reads it.
  SceneRuntime again{kGameScene, ShippedData(), false};
  again.store = kept;
  again.rt->LoadScene(kGameScene);
  again.Run(3);
  auto* gm2 = scrGameManager::Instance();
  EXPECT_EQ(CurrentyConvert::CurrentNotation(), Notation::Engineering);
  EXPECT_EQ(again.Handle<UiDropdown>("notationSelector").Value(), static_cast<int>(Notation::Engineering));
  EXPECT_EQ(gm2->currentMoneyDisplayer->Text(), CurrentyConvert::FormatBigIntAs(Notation::Engineering, gm2->currentMoney));
}

TEST_F(NotationTest, AStoredNotationOutOfRangeReadsStandard) {
  first.reset();
  // Anything but Standard, so that Standard below must be the work of the start-up.
  CurrentyConvert::SetNotation(Notation::Letters);
  SceneRuntime damaged{kGameScene, ShippedData(), false};
  damaged.store.SetInt("notation", 9);
  damaged.rt->LoadScene(kGameScene);
  damaged.Run(3);
  EXPECT_EQ(CurrentyConvert::CurrentNotation(), Notation::Standard);
  EXPECT_EQ(damaged.store.GetInt("notation", -1), 0) << "repaired at start-up";
}

}  // namespace
}  // namespace kw::scenetest
