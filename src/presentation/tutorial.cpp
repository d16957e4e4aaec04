// The scripted walk-through of the tutorial scene and the tutorial row's own steps.
#include <array>
#include <string>
#include <type_traits>

#include "generators/scrGeneratorItem.h"
#include "presentation/scrLanguageDatabase.h"
#include "presentation/scrTutarialManager.h"

namespace kw {

namespace {

// The hint texts of one language, in the order LanguageSelect sets them.
struct HintTexts {
  const char* stage1;
  const char* stage2;
  const char* stage3;
  const char* stage5;
  const char* stage6;
  const char* stage7;
  const char* stage8;
  const char* stage9;
  const char* skip;
  const char* start;
};

const std::array<HintTexts, 3> kHints = {{
    {"Click Green Button To Buy Your First Potato Farm",
     "Click Image To Start Generator. Wait until it finish!",
     "Click Green Button To Buy Another Potato Farm To Increase Your Profit!",
     "Managers will make your generators work automaticly.",
     "Click Again To Go Back",
     "Potato Farm Now working Automaticly \nNow Time to Reborn and get Recoins. \n Click To Menu Again",
     "When you reborn you will loose your progress but you gonna gain recoin. \n Recoins increase your income "
     "rate and you can upgrade gens with it.",
     "Now you are ready for start your business!",
     "SKIP TUTORIAL",
     "START"},
    {"İlk Patates Çiftliğini Satın Almak İçin Yeşil Düğmeye Tıklayın",
     "Jeneratörü çalışmak için resme tıklayın. Tamamlanana kadar bekleyin!",
     "Yeşil tuşa basıp yeni bir patates tarlası alıp kazancınızı arttirin.",
     "Yöneticiler jeneratörlerinizi otomatik olarak çalıştıracak.",
     "Geri Dönmek İçin Tekrar Tıklayın!",
     "Patates Çiftliği Otomatik Olarak Çalışıyor \n Şimdi yeniden doğma ve Recoins alma zamanı.. \n Tekrar "
     "Menüye Tıklayın",
     "Yeniden doğduğunuzda ilerlemenizi kaybedersiniz, ancak Recoin kazanırsınız.. \n Recoins gelir oranınızı "
     "artırır ve bununla jeneratörleri yükseltebilirsiniz.",
     "Artık işinize başlamaya hazırsınız!",
     "EĞİTİMİ GEÇ",
     "BAŞLA"},
    {"Klicken Sie auf die grüne Schaltfläche, um Ihre erste Kartoffelfarm zu kaufen",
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
     "START"},
}};

void Show(UiNode* n) {
  if (n) n->Show();
}
void Hide(UiNode* n) {
  if (n) n->Hide();
}
void SetInteractable(UiButton* b, bool on) {
  if (b) b->SetInteractable(on);
}

bool IsWithin(const UiNode& n, const UiNode& top) {
  for (const UiNode* p = &n; p; p = p->Parent())
    if (p == &top) return true;
  return false;
}

// Drops a reference into a subtree that is about to be destroyed.
template <class T>
void ForgetIfWithin(T*& ref, const UiNode& top) {
  if (!ref) return;
  const UiNode* n;
  if constexpr (std::is_same_v<T, UiNode>)
    n = ref;
  else
    n = &ref->Node();
  if (IsWithin(*n, top)) ref = nullptr;
}

}  // namespace

void scrTutarialManager::OnStart() {
  if (Store().GetInt("tutarial", 0) == 1) {
    // The loading cover stays up while the game scene loads.
    StartGame();
    return;
  }
  Hide(loadingPanel);
}

void scrTutarialManager::LanguageSelect(int l) {
  Show(skipButton);
  Store().SetInt("languageSelected", 1);
  Store().SetInt("language", l);
  currentLanguage = l;
  Hide(languageSelector);
  if (lb) lb->ChangeLanguage(l);
  if (l < 0 || l >= static_cast<int>(kHints.size())) return;
  const HintTexts& h = kHints[static_cast<std::size_t>(l)];
  SetText(stage1t, h.stage1);
  SetText(stage2t, h.stage2);
  SetText(stage3t, h.stage3);
  SetText(stage5t, h.stage5);
  SetText(stage6t, h.stage6);
  SetText(stage7t, h.stage7);
  SetText(stage8t, h.stage8);
  SetText(stage9t, h.stage9);
  SetText(skipTutarialText, h.skip);
  SetText(StartGameText, h.start);
}

void scrTutarialManager::BuyGen() {
  tutarialGen->TutarialGenBuy(this);
  Hide(stage1);
  if (genCount == 0) {
    SetText(currentMoneyDisplayer, "20");
    SetInteractable(buyButton, false);
    genCount = 1;
    Show(stage2);
  } else if (genCount == 1) {
    SetText(currentMoneyDisplayer, "0");
    genCount = 2;
    SetInteractable(buyButton, false);
    SetInteractable(genAnim, true);
    SetText(genIncome, "30");
    Show(stage2);
    Hide(stage3);
  }
}

void scrTutarialManager::GenFinished() {
  if (tutarialGen->isAutomated) {
    currentMoney += 30;
    SetText(currentMoneyDisplayer, std::to_string(currentMoney));
    return;
  }
  if (genCount == 1) {
    SetText(currentMoneyDisplayer, "30");
    SetInteractable(genAnim, false);
    SetInteractable(buyButton, true);
    Hide(stage2);
    Show(stage3);
  } else if (genCount == 2) {
    SetText(currentMoneyDisplayer, "30");
    SetInteractable(genAnim, false);
    SetInteractable(buyButton, false);
    Show(MenuButton);
    Hide(stage2);
    Show(stage4);
  }
}

void scrTutarialManager::BuyManager() {
  if (managerButton)
    SetText(managerButton->Node().GetInChildren<UiText>(),
            currentLanguage == 2 ? "VERKAUFT" : currentLanguage == 1 ? "SATILDI" : "SOLD");
  Hide(managerPanel);
  SetText(currentMoneyDisplayer, "0");
  Show(MenuButton);
  Show(backArrow);
  tutarialGen->isAutomated = true;
  SetInteractable(genAnim, true);
  tutarialGen->Click();
  managerBought = true;
  Hide(stage5);
  Show(stage4);
}

void scrTutarialManager::PanelToggle(UiNode* p) {
  if (clickSound) clickSound->Play();
  Hide(stage4);
  Hide(stage7);
  const bool automated = tutarialGen->isAutomated;
  if (automated) Show(stage6);
  if (currentOpenPanel && currentOpenPanel != p) currentOpenPanel->Hide();
  if (!p->IsShown()) {
    p->Show();
    currentOpenPanel = p;
    if (MenuButton) MenuButton->SetShown(managerBought);
    return;
  }
  p->Hide();
  DestroyStage6();
  if (automated) Show(stage7);
  currentOpenPanel = nullptr;
  Hide(backArrow);
  if (automated) Show(rebornButton);
}

void scrTutarialManager::DestroyStage6() {
  if (!stage6) return;
  UiNode& gone = *stage6;
  // Nothing of this component may point into the destroyed hint afterwards.
  for (UiNode** n : {&loadingPanel, &skipButton, &MenuButton, &backArrow, &rebornButton, &managerPanel, &rebornPanel,
                     &menuPanel, &stage1, &stage2, &stage3, &stage4, &stage5, &stage6, &stage7, &stage8, &stage9,
                     &languageSelector, &currentOpenPanel})
    ForgetIfWithin(*n, gone);
  for (UiText** t : {&skipTutarialText, &currentMoneyDisplayer, &genIncome, &RecoinDisplayer, &stage1t, &stage2t,
                     &stage3t, &stage5t, &stage6t, &stage7t, &stage8t, &stage9t, &StartGameText})
    ForgetIfWithin(*t, gone);
  for (UiButton** b : {&buyButton, &genAnim, &managerButton}) ForgetIfWithin(*b, gone);
  ForgetIfWithin(clickSound, gone);
  Rt().Destroy(gone);
}

void scrTutarialManager::OpenStage5() { Show(stage5); }

void scrTutarialManager::OpenStage8() {
  Show(stage8);
  Hide(MenuButton);
}

void scrTutarialManager::Reborn() {
  Hide(rebornPanel);
  Hide(rebornButton);
  Hide(menuPanel);
  currentOpenPanel = nullptr;
  tutarialGen->RebornTutarial();
  SetText(RecoinDisplayer, "324 Rc");
  Hide(stage8);
  Show(stage9);
}

void scrTutarialManager::StartGame() {
  Store().SetInt("tutarial", 1);
  Rt().RequestScene(1);
}

void scrTutarialManager::SkipTutarial() { StartGame(); }

}  // namespace kw
