// Pop-up panels with their button highlights, tab pages, the settings and the rate button,
// and the small components that follow a node's visibility.
#include "core/scrGameManager.h"
#include "presentation/panel_helpers.h"
#include "presentation/scrLanguageDatabase.h"
#include "records/CurrentyConvert.h"
#include "records/build_config.h"

namespace kw {

namespace {

void SetHighlight(UiImage* back, bool shown) {
  if (back) back->Node().SetShown(shown);
}

// Writes a changed switch back to its flag and its key; an unchanged one writes nothing.
void SaveSwitch(PrefStore& store, const UiToggle& toggle, bool& flag, const char* key) {
  if (toggle.IsOn() == flag) return;
  flag = toggle.IsOn();
  store.SetInt(key, flag ? 1 : 0);
}

}  // namespace

void scrGameManager::PanelToggle(UiNode* _panel) {
  clickSound->Play();
  if (currentOpenPanel && currentOpenPanel != _panel) currentOpenPanel->Hide();

  const std::string& name = _panel->Name();
  UiImage* highlight = name == "Menu"           ? MenuButtonBack
                       : name == "Market Panel" ? MarketButtonBack
                       : name == "Boost Panel"  ? BoostButtonBack
                                                : nullptr;
  if (_panel->IsShown()) {
    _panel->Hide();
    currentOpenPanel = nullptr;
    SetHighlight(highlight, false);
    return;
  }
  _panel->Show();
  currentOpenPanel = _panel;
  // Only the three bottom-bar panels own a highlight; any other panel leaves them alone.
  if (!highlight) return;
  for (UiImage* back : {MenuButtonBack, MarketButtonBack, BoostButtonBack}) SetHighlight(back, back == highlight);
}

void scrGameManager::TabToggle(UiNode* _tab) {
  clickSound->Play();
  if (_tab->IsShown()) return;
  if (currentOpenTab && currentOpenTab->IsShown()) currentOpenTab->Hide();
  _tab->Show();
  currentOpenTab = _tab;
}

void scrGameManager::SaveSettings() {
  PrefStore& store = Store();
  SaveSwitch(store, *soundToggle, isSoundOn, "sound");
  SaveSwitch(store, *musicToggle, isMusicOn, "music");
  SaveSwitch(store, *notificationToggle, isNotificationOn, "notification");
  if (languageSelector->Value() != languageId) {
    languageId = languageSelector->Value();
    languageDatabase->ChangeLanguage(languageId);
    store.SetInt("language", languageId);
    ShowNotationOptions();
  }
  if (notationSelector && notationSelector->Value() != static_cast<int>(CurrentyConvert::CurrentNotation())) {
    CurrentyConvert::SetNotation(static_cast<Notation>(notationSelector->Value()));
    store.SetInt("notation", notationSelector->Value());
    RefreshAmounts();
  }
  if (isSoundOn) clickSound->Play();
  HandleSettings();
}

void scrGameManager::ShowNotationOptions() {
  if (!notationSelector || !languageDatabase) return;
  std::vector<std::string> names;
  for (const int id : notationTextIds) names.push_back(languageDatabase->GetTranslation(id, languageId));
  notationSelector->SetOptions(std::move(names));
}

void scrGameManager::HandleSettings() {
  clickSound->SetVolume(isSoundOn ? 1.0f : 0.0f);
  // The music keeps playing when off, so turning it back on resumes it where it is.
  bgMusic->SetVolume(isMusicOn ? 0.5f : 0.0f);
}

void scrGameManager::RateUs() { Rt().Env().os->OpenUrl(KW_STORE_URL_PREFIX KW_PACKAGE_ID); }

void scrDisableOnEnable::OnShown() {
  if (target) target->Hide();
}

void scrEnableOnEnable::OnShown() {
  if (target) target->Show();
}

void scrDisableOnDisable::OnHidden() {
  if (target) target->Hide();
}

void scrLoadingAnim::OnStart() {
  if (auto* anim = Node().Get<UiAnimator>()) anim->SetTrigger("isActive");
}

}  // namespace kw
