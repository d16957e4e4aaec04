// The tutorial scene: its walk-through, the language choice, skipping and finishing.
#include <gtest/gtest.h>

#include "presentation_fixture.h"

namespace kw::presentationtest {
namespace {

// Which of the nine hints are shown, as a string of digits ("14" = stage1 and stage4).
std::string ShownStages(const TutorialScene& s) {
  std::string out;
  for (int i = 1; i <= 9; ++i) {
    UiNode* n = s.rt->Tree().Find("stage" + std::to_string(i));
    if (n && n->IsShown()) out += static_cast<char>('0' + i);
  }
  return out;
}

TEST(Tutorial, TheWalkThroughStepByStep) {
  TutorialScene s;
  s.Start();
  scrTutarialManager& tm = *s.tm;
  ASSERT_FALSE(tm.loadingPanel->IsShown());
  ASSERT_EQ(ShownStages(s), "1");

  // 1. The language.
  tm.LanguageSelect(0);
  EXPECT_TRUE(tm.skipButton->IsShown());
  EXPECT_FALSE(tm.languageSelector->IsShown());
  EXPECT_EQ(tm.stage1t->Text(), "Click Green Button To Buy Your First Potato Farm");

  // 2. The first farm.
  ASSERT_TRUE(tm.buyButton->Press());
  EXPECT_EQ(ShownStages(s), "2");
  EXPECT_EQ(tm.currentMoneyDisplayer->Text(), "20");
  EXPECT_FALSE(tm.buyButton->Interactable());
  EXPECT_EQ(s.row->currentGenCount, 1);
  EXPECT_FALSE(s.row->closedGenPanel->IsShown());
  EXPECT_EQ(s.row->tutarial, &tm);

  // 3. The first cycle.
  ASSERT_TRUE(tm.genAnim->Press());
  EXPECT_TRUE(s.row->isActive);
  s.Play(TutorialScene::kCycle + 0.5);
  EXPECT_FALSE(s.row->isActive);
  EXPECT_EQ(ShownStages(s), "3");
  EXPECT_EQ(tm.currentMoneyDisplayer->Text(), "30");
  EXPECT_TRUE(tm.buyButton->Interactable());
  EXPECT_FALSE(tm.genAnim->Interactable());

  // 4. The second farm: the buy button's animation plays, the closed overlay being gone.
  UiAnimator* buyAnim = tm.buyButton->Node().Get<UiAnimator>();
  ASSERT_TRUE(tm.buyButton->Press());
  EXPECT_EQ(buyAnim->TriggerCount("click"), 1);
  EXPECT_EQ(ShownStages(s), "2");
  EXPECT_EQ(tm.currentMoneyDisplayer->Text(), "0");
  EXPECT_EQ(tm.genIncome->Text(), "30");
  EXPECT_TRUE(tm.genAnim->Interactable());
  EXPECT_FALSE(tm.buyButton->Interactable());
  EXPECT_EQ(s.row->currentGenCount, 2);

  // 5. The second cycle.
  ASSERT_TRUE(tm.genAnim->Press());
  s.Play(TutorialScene::kCycle + 0.5);
  EXPECT_EQ(ShownStages(s), "4");
  EXPECT_TRUE(tm.MenuButton->IsShown());
  EXPECT_EQ(tm.currentMoneyDisplayer->Text(), "30");
  EXPECT_FALSE(tm.genAnim->Interactable());
  EXPECT_FALSE(tm.buyButton->Interactable());

  // 6. The menu opens; no manager yet, so the menu button goes.
  ASSERT_TRUE(tm.MenuButton->Get<UiButton>()->Press());
  EXPECT_EQ(ShownStages(s), "");
  EXPECT_TRUE(tm.managerPanel->IsShown());
  EXPECT_EQ(tm.currentOpenPanel, tm.managerPanel);
  EXPECT_FALSE(tm.MenuButton->IsShown());

  // 7. The manager hint.
  tm.OpenStage5();
  EXPECT_EQ(ShownStages(s), "5");

  // 8. The manager: the row runs by itself from now on.
  ASSERT_TRUE(tm.managerButton->Press());
  EXPECT_EQ(s.Label(tm.managerButton), "SOLD");
  EXPECT_FALSE(tm.managerPanel->IsShown());
  EXPECT_EQ(tm.currentMoneyDisplayer->Text(), "0");
  EXPECT_TRUE(tm.MenuButton->IsShown());
  EXPECT_TRUE(tm.backArrow->IsShown());
  EXPECT_TRUE(s.row->isAutomated);
  EXPECT_TRUE(s.row->isActive);
  EXPECT_TRUE(tm.ManagerBought());
  EXPECT_EQ(ShownStages(s), "4");
  s.Play(TutorialScene::kCycle);
  EXPECT_EQ(tm.currentMoneyDisplayer->Text(), "30");
  s.Play(TutorialScene::kCycle);
  EXPECT_EQ(tm.currentMoneyDisplayer->Text(), "60");
  EXPECT_TRUE(s.row->isActive);

  // 9. The menu again: "click again to go back".
  ASSERT_TRUE(tm.MenuButton->Get<UiButton>()->Press());
  EXPECT_EQ(ShownStages(s), "6");
  EXPECT_TRUE(tm.managerPanel->IsShown());
  EXPECT_TRUE(tm.MenuButton->IsShown());

  // 10. Closing it destroys that hint for good.
  ASSERT_TRUE(tm.MenuButton->Get<UiButton>()->Press());
  EXPECT_EQ(tm.stage6, nullptr);
  EXPECT_EQ(s.rt->Tree().Find("stage6"), nullptr);
  EXPECT_EQ(ShownStages(s), "7");
  EXPECT_TRUE(tm.rebornButton->IsShown());
  EXPECT_FALSE(tm.backArrow->IsShown());
  EXPECT_EQ(tm.currentOpenPanel, nullptr);

  // 11. The reborn panel and its hint.
  ASSERT_TRUE(tm.rebornButton->Get<UiButton>()->Press());
  EXPECT_EQ(ShownStages(s), "8");
  EXPECT_TRUE(tm.rebornPanel->IsShown());
  EXPECT_FALSE(tm.MenuButton->IsShown());

  // 12. The reborn.
  ASSERT_TRUE(tm.rebornPanel->FindChild("doReborn")->Get<UiButton>()->Press());
  EXPECT_EQ(ShownStages(s), "9");
  EXPECT_EQ(tm.RecoinDisplayer->Text(), "324 Rc");
  EXPECT_FALSE(tm.rebornPanel->IsShown());
  EXPECT_FALSE(tm.rebornButton->IsShown());
  EXPECT_EQ(tm.currentOpenPanel, nullptr);
  EXPECT_EQ(s.row->currentGenCount, 0);
  EXPECT_FALSE(s.row->isAutomated);
  EXPECT_FALSE(s.row->isActive);
  EXPECT_TRUE(s.row->closedGenPanel->IsShown());
  const std::string money = tm.currentMoneyDisplayer->Text();
  s.Play(3 * TutorialScene::kCycle);
  EXPECT_EQ(tm.currentMoneyDisplayer->Text(), money);

  // 13. The game.
  EXPECT_EQ(tm.clickSound->PlayCount(), 4);
  ASSERT_TRUE(tm.stage9->FindChild("startButton")->Get<UiButton>()->Press());
  EXPECT_EQ(s.store.GetInt("tutarial", 0), 1);
  s.rt->Tick(0.1);
  EXPECT_TRUE(s.InGameScene());
}

TEST(Tutorial, SkippingRightAfterTheLanguageLoadsTheGame) {
  TutorialScene s;
  s.Start();
  s.tm->LanguageSelect(2);
  ASSERT_TRUE(s.tm->skipButton->Get<UiButton>()->Press());
  EXPECT_EQ(s.store.GetInt("tutarial", 0), 1);
  EXPECT_EQ(s.store.GetInt("language", -1), 2);
  EXPECT_EQ(s.store.GetInt("languageSelected", -1), 1);
  // Nothing else of the saved game is touched, and nothing is flushed.
  EXPECT_EQ(s.store.All().size(), 3u);
  EXPECT_EQ(s.store.FlushCount(), 0);
  s.rt->Tick(0.1);
  EXPECT_TRUE(s.InGameScene());
}

TEST(Tutorial, ADoneTutorialGoesStraightToTheGameUnderTheLoadingCover) {
  TutorialScene s;
  s.store.SetInt("tutarial", 1);
  s.Start();
  EXPECT_TRUE(s.tm->loadingPanel->IsShown());
  EXPECT_EQ(s.rt->SceneIndex(), 0);
  s.rt->Tick(0.1);
  EXPECT_TRUE(s.InGameScene());
}

TEST(Tutorial, OnlyAStoredOneMeansDone) {
  for (int stored : {0, 2, -1}) {
    TutorialScene s;
    s.store.SetInt("tutarial", stored);
    s.Start();
    s.rt->Tick(0.1);
    EXPECT_FALSE(s.tm->loadingPanel->IsShown()) << stored;
    EXPECT_EQ(s.rt->SceneIndex(), 0) << stored;
  }
}

struct Texts {
  const char *stage1, *stage2, *stage3, *stage5, *stage6, *stage7, *stage8, *stage9, *skip, *start;
};

TEST(Tutorial, LanguageSelectSetsTheHintsOfThatLanguage) {
  const Texts turkish = {
      "İlk Patates Çiftliğini Satın Almak İçin Yeşil Düğmeye Tıklayın",
      "Jeneratörü çalışmak için resme tıklayın. Tamamlanana kadar bekleyin!",
      "Yeşil tuşa basıp yeni bir patates tarlası alıp kazancınızı arttirin.",
      "Yöneticiler jeneratörlerinizi otomatik olarak çalıştıracak.",
      "Geri Dönmek İçin Tekrar Tıklayın!",
      "Patates Çiftliği Otomatik Olarak Çalışıyor \n Şimdi yeniden doğma ve Recoins alma zamanı.. \n Tekrar Menüye "
      "Tıklayın",
      "Yeniden doğduğunuzda ilerlemenizi kaybedersiniz, ancak Recoin kazanırsınız.. \n Recoins gelir oranınızı "
      "artırır ve bununla jeneratörleri yükseltebilirsiniz.",
      "Artık işinize başlamaya hazırsınız!",
      "EĞİTİMİ GEÇ",
      "BAŞLA",
  };
  const Texts german = {
      "Klicken Sie auf die grüne Schaltfläche, um Ihre erste Kartoffelfarm zu kaufen",
      "Klicken Sie auf Bild, um den Generator zu starten. Warten Sie, bis es fertig ist!",
      "Klicken Sie auf den grünen Knopf, um eine weitere Kartoffelfarm zu kaufen und Ihren Gewinn zu steigern!",
      "Manager sorgen dafür, dass Ihre Generatoren automatisch funktionieren.",
      "Klicken Sie erneut, um zurückzukehren",
      "Die Kartoffelfarm funktioniert automatisch \n Jetzt ist es Zeit wiedergeboren zu werden und Recoins zu "
      "erhalten. \n Klicken Sie erneut auf Menü",
      "Wenn Sie wiedergeboren sind, verlieren Sie Ihren Fortschritt, aber Sie erhalten Recoin. \n Recoins erhöhen "
      "Ihre Einkommensrate und Sie können Gens damit aufrüsten.",
      "Jetzt können Sie Ihr Unternehmen gründen!",
      "TRAINING ÜBERSPRINGEN",
      "START",
  };
  const Texts english = {
      "Click Green Button To Buy Your First Potato Farm",
      "Click Image To Start Generator. Wait until it finish!",
      "Click Green Button To Buy Another Potato Farm To Increase Your Profit!",
      "Managers will make your generators work automaticly.",
      "Click Again To Go Back",
      "Potato Farm Now working Automaticly \nNow Time to Reborn and get Recoins. \n Click To Menu Again",
      "When you reborn you will loose your progress but you gonna gain recoin. \n Recoins increase your income rate "
      "and you can upgrade gens with it.",
      "Now you are ready for start your business!",
      "SKIP TUTORIAL",
      "START",
  };
  const Texts scene = {"hint 1", "hint 2", "hint 3", "hint 5", "hint 6", "hint 7", "hint 8", "hint 9", "skip", "start"};
  struct Case {
    int lang;
    const Texts& texts;
  };
  for (const Case& c : {Case{0, english}, Case{1, turkish}, Case{2, german}, Case{3, scene}, Case{-1, scene}}) {
    SCOPED_TRACE(c.lang);
    TutorialScene s;
    s.Start();
    s.tm->LanguageSelect(c.lang);
    const scrTutarialManager& tm = *s.tm;
    EXPECT_EQ(tm.stage1t->Text(), c.texts.stage1);
    EXPECT_EQ(tm.stage2t->Text(), c.texts.stage2);
    EXPECT_EQ(tm.stage3t->Text(), c.texts.stage3);
    EXPECT_EQ(tm.stage5t->Text(), c.texts.stage5);
    EXPECT_EQ(tm.stage6t->Text(), c.texts.stage6);
    EXPECT_EQ(tm.stage7t->Text(), c.texts.stage7);
    EXPECT_EQ(tm.stage8t->Text(), c.texts.stage8);
    EXPECT_EQ(tm.stage9t->Text(), c.texts.stage9);
    EXPECT_EQ(tm.skipTutarialText->Text(), c.texts.skip);
    EXPECT_EQ(tm.StartGameText->Text(), c.texts.start);
    // Whatever the index, the choice is saved and the table follows it.
    EXPECT_TRUE(tm.skipButton->IsShown());
    EXPECT_FALSE(tm.languageSelector->IsShown());
    EXPECT_EQ(s.store.GetInt("language", -9), c.lang);
    EXPECT_EQ(s.store.GetInt("languageSelected", -9), 1);
    EXPECT_EQ(static_cast<int>(s.lb->currentLanguage), c.lang);
  }
}

TEST(Tutorial, TheManagerLabelFollowsTheChosenLanguage) {
  struct Case {
    int lang;
    const char* label;
  };
  for (const Case& c : {Case{0, "SOLD"}, Case{1, "SATILDI"}, Case{2, "VERKAUFT"}, Case{5, "SOLD"}}) {
    TutorialScene s;
    s.Start();
    s.tm->LanguageSelect(c.lang);
    s.tm->BuyManager();
    EXPECT_EQ(s.Label(s.tm->managerButton), c.label) << c.lang;
  }
}

TEST(Tutorial, RebornShowsTheSameRecoinWhateverCameBefore) {
  TutorialScene s;
  s.Start();
  s.tm->Reborn();
  EXPECT_EQ(s.tm->RecoinDisplayer->Text(), "324 Rc");
  EXPECT_EQ(ShownStages(s), "19");
  EXPECT_EQ(s.row->currentGenCount, 0);
  // The tutorial's reborn writes nothing.
  EXPECT_TRUE(s.store.All().empty());
}

TEST(Tutorial, AThirdPurchaseOnlyAddsUnits) {
  TutorialScene s;
  s.Start();
  s.tm->LanguageSelect(0);
  for (int i = 0; i < 3; ++i) s.tm->BuyGen();
  EXPECT_EQ(s.row->currentGenCount, 3);
  EXPECT_EQ(s.tm->GenCount(), 2);
  EXPECT_EQ(ShownStages(s), "2");
  EXPECT_EQ(s.tm->currentMoneyDisplayer->Text(), "0");
}

TEST(Tutorial, ClosingPanelsAfterTheHintIsGoneNeedsNoHint) {
  TutorialScene s;
  s.Start();
  s.tm->BuyGen();
  s.tm->BuyManager();
  s.tm->PanelToggle(s.tm->menuPanel);
  s.tm->PanelToggle(s.tm->menuPanel);
  ASSERT_EQ(s.tm->stage6, nullptr);
  // Its label went with it.
  EXPECT_EQ(s.tm->stage6t, nullptr);
  // The first purchase's hint is still up; only the panel hints change.
  s.tm->PanelToggle(s.tm->menuPanel);
  EXPECT_EQ(ShownStages(s), "2");
  s.tm->PanelToggle(s.tm->menuPanel);
  EXPECT_EQ(ShownStages(s), "27");
  s.tm->LanguageSelect(1);
  EXPECT_EQ(s.tm->stage7t->Text().substr(0, 8), "Patates ");
}

}  // namespace
}  // namespace kw::presentationtest

namespace kw::presentationtest {
namespace {

std::string VisibleStages(const ShippedScenes& s) {
  std::string out;
  for (int i = 1; i <= 9; ++i)
    if (s.Visible("stage" + std::to_string(i))) out += static_cast<char>('0' + i);
  return out;
}

TEST(ShippedTutorial, APlayerWalksThroughTheShippedTutorialIntoTheGame) {
  ShippedScenes s;
  s.Start(0);
  EXPECT_FALSE(s.Visible("loadingPanel"));
  ASSERT_TRUE(s.Press("lang1"));
  EXPECT_TRUE(s.Visible("skipButton"));
  EXPECT_EQ(s.At("stage9t").Get<UiText>()->Text(), "Artık işinize başlamaya hazırsınız!");

  ASSERT_TRUE(s.Press("unlockButton"));
  EXPECT_EQ(VisibleStages(s), "2");
  ASSERT_TRUE(s.Press("genAnim"));
  s.Play(3);
  EXPECT_EQ(VisibleStages(s), "3");
  ASSERT_TRUE(s.Press("buyButton"));
  ASSERT_TRUE(s.Press("genAnim"));
  s.Play(3);
  EXPECT_EQ(VisibleStages(s), "4");
  EXPECT_EQ(s.TextOf("currentMoneyDisplayer"), "30");

  ASSERT_TRUE(s.Press("MenuButton"));
  ASSERT_TRUE(s.Press("managersButton"));
  EXPECT_EQ(VisibleStages(s), "5");
  ASSERT_TRUE(s.Press("managerButton"));
  EXPECT_EQ(s.TextOf("managerButton"), "SATILDI");
  EXPECT_EQ(VisibleStages(s), "4");
  s.Play(2);
  EXPECT_EQ(s.TextOf("currentMoneyDisplayer"), "30");

  ASSERT_TRUE(s.Press("MenuButton"));
  EXPECT_EQ(VisibleStages(s), "6");
  ASSERT_TRUE(s.Press("MenuButton"));
  EXPECT_EQ(s.rt->Tree().Find("stage6"), nullptr);
  EXPECT_EQ(VisibleStages(s), "7");
  ASSERT_TRUE(s.Press("MenuButton"));
  ASSERT_TRUE(s.Press("rebornButton"));
  EXPECT_EQ(VisibleStages(s), "8");
  ASSERT_TRUE(s.Press("rebornConfirm"));
  EXPECT_EQ(VisibleStages(s), "9");
  EXPECT_EQ(s.TextOf("RecoinDisplayer"), "324 Rc");
  EXPECT_EQ(s.TextOf("startButton"), "BAŞLA");

  ASSERT_TRUE(s.Press("startButton"));
  s.Frame();
  ASSERT_EQ(s.rt->SceneIndex(), 1);
  // The game starts in the language chosen in the tutorial.
  scrGameManager* gm = scrGameManager::Instance();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(gm->languageId, 1);
  EXPECT_EQ(gm->languageSelector->Value(), 1);
  EXPECT_EQ(gm->languageDatabase->currentLanguage, LanguageEnum::Turkish);
}

TEST(ShippedTutorial, AFinishedTutorialOpensTheGameAtOnce) {
  ShippedScenes s;
  s.store.SetInt("tutarial", 1);
  s.Start(0);
  EXPECT_TRUE(s.Visible("loadingPanel"));
  s.Frame();
  EXPECT_EQ(s.rt->SceneIndex(), 1);
}

}  // namespace
}  // namespace kw::presentationtest
