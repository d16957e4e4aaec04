// The scripted walk-through of the tutorial scene and the tutorial row's own steps.
#include <iterator>
#include <string>
#include <type_traits>

#include "generators/scrGeneratorItem.h"
#include "presentation/scrLanguageDatabase.h"
#include "presentation/scrTutarialManager.h"
#include "records/game_data.h"

namespace kw {

namespace {

void Show(UiNode* n) {
  if (n) n->Show();
}
void Hide(UiNode* n) {
  if (n) n->Hide();
}
void SetInteractable(UiButton* b, bool on) {
  if (b) b->SetInteractable(on);
}

// The climb starts at n itself, so a node counts as within itself; DestroyStage6 relies on that to
// clear stage6 along with what lies under it.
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
  // A node reference is tested directly, any other type through the node it sits on. That reads
  // the object, so this must run before the subtree is destroyed.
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

// Saves the choice before looking at the table, so it is kept even when lb is missing or has no
// such language; the labels below are then not rewritten.
void scrTutarialManager::LanguageSelect(int l) {
  Show(skipButton);
  Store().SetInt("languageSelected", 1);
  Store().SetInt("language", l);
  currentLanguage = l;
  Hide(languageSelector);
  if (lb) lb->ChangeLanguage(l);
  if (!lb || l < 0 || l >= static_cast<int>(lb->languageDatabase.size())) return;
  // Paired by index with the keys in FindTexts, so both lists must change together: labels[3] is
  // stage5t and takes the id of "tutorialManagers", since stage 4 has no label here.
  UiText* const labels[] = {stage1t, stage2t, stage3t, stage5t, stage6t,
                            stage7t, stage8t, stage9t, skipTutarialText, StartGameText};
  for (std::size_t i = 0; i < std::size(labels) && i < hintTextIds.size(); ++i)
    SetText(labels[i], lb->GetTranslation(hintTextIds[i], l));
}

// The amounts are scripted texts: 20 after the first buy, 30 when GenFinished ends that cycle, 0
// after the second buy, then 30 again. currentMoney stays 0 throughout.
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
  // genCount is still 2 once the manager is bought, so this test comes first; otherwise each
  // automated cycle would disable genAnim and bring stage4 back. currentMoney counts from 0, so
  // the label reads 30, then 60.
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

void scrTutarialManager::FindTexts(const GameData& data) {
  hintTextIds.clear();
  for (const char* key : {"tutorialBuyFirst", "tutorialStartGenerator", "tutorialBuyAnother", "tutorialManagers",
                          "tutorialGoBack", "tutorialAutomated", "tutorialRebornInfo", "tutorialReady",
                          "tutorialSkip", "tutorialStart"})
    hintTextIds.push_back(data.TextId(key));
  soldTextId = data.TextId("tutorialSold");
}

std::string scrTutarialManager::SoldText() const {
  if (!lb) return {};
  const bool known = currentLanguage >= 0 && currentLanguage < static_cast<int>(lb->languageDatabase.size());
  return lb->GetTranslation(soldTextId, known ? currentLanguage : 0);
}

void scrTutarialManager::BuyManager() {
  if (managerButton)
    SetText(managerButton->Node().GetInChildren<UiText>(), SoldText());
  Hide(managerPanel);
  SetText(currentMoneyDisplayer, "0");
  Show(MenuButton);
  Show(backArrow);
  // Set before Click, so that a cycle it starts ends in the automated branch of GenFinished.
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
    // Until the manager is bought, opening a panel hides the menu button; BuyManager shows it
    // again.
    if (MenuButton) MenuButton->SetShown(managerBought);
    return;
  }
  p->Hide();
  // The panel is hidden before this call and p is not used after it, as the destroyed subtree
  // could contain it.
  DestroyStage6();
  if (automated) Show(stage7);
  currentOpenPanel = nullptr;
  Hide(backArrow);
  if (automated) Show(rebornButton);
}

void scrTutarialManager::DestroyStage6() {
  if (!stage6) return;
  // The loop below sets stage6 itself to null, so the node is held by reference for the final
  // Destroy.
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
  // The panels are hidden here directly, so the record that PanelToggle keeps has to be cleared by
  // hand.
  currentOpenPanel = nullptr;
  tutarialGen->RebornTutarial();
  SetText(RecoinDisplayer, "324 Rc");
  Hide(stage8);
  Show(stage9);
}

void scrTutarialManager::StartGame() {
  // With this stored, the next OnStart goes straight to the game scene, whether the walk-through
  // was finished or skipped.
  Store().SetInt("tutarial", 1);
  Rt().RequestScene(1);
}

void scrTutarialManager::SkipTutarial() { StartGame(); }

}  // namespace kw
