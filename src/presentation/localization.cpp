// The text tables, the translators that show their texts, and the language choice.
#include <vector>

#include "presentation/game_view.h"
#include "presentation/scrLanguageDatabase.h"
#include "presentation/settings.h"

namespace kw {

namespace {
const std::string kError = "ERROR";
}

scrLanguageDatabase::~scrLanguageDatabase() {
  for (scrTranslator* t : translatorList) std::erase(t->gatheredBy_, this);
}

void scrLanguageDatabase::OnStart() { Gather(); }

void scrLanguageDatabase::Gather() {
  if (gathered_) return;
  gathered_ = true;
  // The root is the host's own node; everything below it is the scene.
  for (auto& child : Rt().Tree().Root().Children())
    child->Visit([this](UiNode& n) {
      if (auto* t = n.Get<scrTranslator>()) {
        translatorList.push_back(t);
        t->gatheredBy_.push_back(this);
      }
    });
}

void scrLanguageDatabase::Forget(scrTranslator* t) { std::erase(translatorList, t); }

std::string scrLanguageDatabase::GetTranslation(int id) const {
  return GetTranslation(id, static_cast<int>(currentLanguage));
}

std::string scrLanguageDatabase::GetTranslation(int id, int lang) const {
  if (lang < 0 || static_cast<std::size_t>(lang) >= languageDatabase.size()) return kError;
  const std::vector<std::string>& text = languageDatabase[static_cast<std::size_t>(lang)].text;
  if (id < 0 || static_cast<std::size_t>(id) >= text.size()) return kError;
  return text[static_cast<std::size_t>(id)];
}

void scrLanguageDatabase::ChangeLanguage(int lang) {
  // The start-up may switch the language before this table's own start step has run.
  if (HasRuntime()) Gather();
  currentLanguage = static_cast<LanguageEnum>(lang);
  for (scrTranslator* t : translatorList) t->GetText();
}

scrTranslator::~scrTranslator() {
  // A label destroyed with its node must not be refreshed at the next language change.
  for (scrLanguageDatabase* db : gatheredBy_) db->Forget(this);
}

void scrTranslator::OnCreate() { myText = Node().Get<UiText>(); }

UiText* scrTranslator::Label() {
  if (!myText) myText = Node().Get<UiText>();
  return myText;
}

void scrTranslator::GetText() {
  UiText* label = Label();
  // A control without a label of its own (a picture) is named for screen readers instead.
  UiAccess* access = label ? nullptr : Node().Get<UiAccess>();
  if (!label && !access) {
    Logger().Info("myText is missing on GetText. So return!!!");
    return;
  }
  const GameView* gm = GameView::Current();
  const scrLanguageDatabase* table = gm ? gm->languageDatabase : nullptr;
  // A scene without the controller (the tutorial) still has the table that gathered this
  // label; without it the tutorial's labels would stay in the scene's language.
  if (!gm && !gatheredBy_.empty()) table = gatheredBy_.back();
  if (!table) {
    if (!gm) Logger().Warning("game manager is not exist yet");
    return;
  }
  if (label)
    label->SetText(table->GetTranslation(id));
  else
    access->SetName(table->GetTranslation(id));
}

void scrTranslator::DisplayText(const std::string& text) {
  if (UiText* label = Label()) label->SetText(text);
}

std::string GameView::Translation(int id) const {
  return languageDatabase ? languageDatabase->GetTranslation(id, languageId) : std::string();
}

void Settings::SelectLanguage(int lang) {
  owner_.Store().SetInt("languageSelected", 1);
  owner_.Store().SetInt("language", lang);
  flags_.languageId = lang;
  ui_.languageSelector->SetValue(lang);
  ui_.languageDatabase->ChangeLanguage(flags_.languageId);
}

}  // namespace kw
