// The three text tables and the translators that show their texts.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "records/languages.h"

namespace kw {

class scrTranslator;

class scrLanguageDatabase : public Component {
 public:
  ~scrLanguageDatabase() override;
  LanguageEnum currentLanguage = LanguageEnum::English;
  std::vector<LanguageDatabase> languageDatabase;
  std::vector<scrTranslator*> translatorList;

  // Gathers every translator of the scene, shown or hidden, before the first frame.
  void OnStart() override;
  std::string GetTranslation(int id) const;
  std::string GetTranslation(int id, int lang) const;
  void ChangeLanguage(int lang);

 private:
  friend class scrTranslator;
  // Fills translatorList once, whichever of the start step and the first language change
  // comes first.
  void Gather();
  void Forget(scrTranslator* t);
  bool gathered_ = false;
};

class scrTranslator : public Component {
 public:
  UiText* myText = nullptr;
  std::int32_t id = 0;
  ~scrTranslator() override;
  void OnCreate() override;
  void GetText();
  void DisplayText(const std::string& text);

 private:
  friend class scrLanguageDatabase;
  // The label on this node, looked up again while there is none.
  UiText* Label();
  std::vector<scrLanguageDatabase*> gatheredBy_;
};

}  // namespace kw
