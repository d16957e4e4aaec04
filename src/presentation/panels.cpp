// Pop-up panels with their button highlights, tab pages, the settings and the rate button,
// and the small components that follow a node's visibility.
#include "presentation/panel_helpers.h"
#include "presentation/scrLanguageDatabase.h"
#include "presentation/settings.h"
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

void Panels::PanelToggle(UiNode* _panel) {
  ui_.clickSound->Play();
  if (currentOpenPanel_ && currentOpenPanel_ != _panel) currentOpenPanel_->Hide();

  const std::string& name = _panel->Name();
  UiImage* highlight = name == "Menu"           ? ui_.MenuButtonBack
                       : name == "Market Panel" ? ui_.MarketButtonBack
                       : name == "Boost Panel"  ? ui_.BoostButtonBack
                                                : nullptr;
  if (_panel->IsShown()) {
    _panel->Hide();
    currentOpenPanel_ = nullptr;
    SetHighlight(highlight, false);
    return;
  }
  _panel->Show();
  currentOpenPanel_ = _panel;
  // Only the three bottom-bar panels own a highlight; any other panel leaves them alone.
  if (!highlight) return;
  for (UiImage* back : {ui_.MenuButtonBack, ui_.MarketButtonBack, ui_.BoostButtonBack})
    SetHighlight(back, back == highlight);
}

void Panels::TabToggle(UiNode* _tab) {
  ui_.clickSound->Play();
  if (_tab->IsShown()) return;
  if (currentOpenTab_ && currentOpenTab_->IsShown()) currentOpenTab_->Hide();
  _tab->Show();
  currentOpenTab_ = _tab;
}

void Settings::SaveSettings() {
  PrefStore& store = owner_.Store();
  SaveSwitch(store, *ui_.soundToggle, flags_.isSoundOn, "sound");
  SaveSwitch(store, *ui_.musicToggle, flags_.isMusicOn, "music");
  SaveSwitch(store, *ui_.notificationToggle, flags_.isNotificationOn, "notification");
  if (ui_.languageSelector->Value() != flags_.languageId) {
    flags_.languageId = ui_.languageSelector->Value();
    ui_.languageDatabase->ChangeLanguage(flags_.languageId);
    store.SetInt("language", flags_.languageId);
    ShowNotationOptions();
  }
  if (ui_.notationSelector && ui_.notationSelector->Value() != static_cast<int>(CurrentyConvert::CurrentNotation())) {
    CurrentyConvert::SetNotation(static_cast<Notation>(ui_.notationSelector->Value()));
    store.SetInt("notation", ui_.notationSelector->Value());
    game_.NotationChanged();
  }
  if (flags_.isSoundOn) ui_.clickSound->Play();
  HandleSettings();
}

void Settings::ShowNotationOptions() {
  if (!ui_.notationSelector || !ui_.languageDatabase) return;
  std::vector<std::string> names;
  for (const int id : ui_.notationTextIds) names.push_back(ui_.languageDatabase->GetTranslation(id, flags_.languageId));
  ui_.notationSelector->SetOptions(std::move(names));
}

void Settings::HandleSettings() {
  ui_.clickSound->SetVolume(flags_.isSoundOn ? 1.0f : 0.0f);
  // The music keeps playing when off, so turning it back on resumes it where it is.
  ui_.bgMusic->SetVolume(flags_.isMusicOn ? 0.5f : 0.0f);
}

void Settings::RateUs() { owner_.Rt().Env().os->OpenUrl(KW_STORE_URL_PREFIX KW_PACKAGE_ID); }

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
