// The three text tables and the translators that show their texts.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/runtime.h"

namespace kw {

enum class LanguageEnum : std::int32_t { English = 0, Turkish = 1, German = 2 };

struct LanguageDatabase {
  LanguageEnum language = LanguageEnum::English;
  std::vector<std::string> text;
};

class scrTranslator;

class scrLanguageDatabase : public Component {
 public:
  LanguageEnum currentLanguage = LanguageEnum::English;
  std::vector<LanguageDatabase> languageDatabase;
  std::vector<scrTranslator*> translatorList;

  // Gathers every translator of the scene, shown or hidden, before the first frame.
  void OnStart() override;
  std::string GetTranslation(int id) const;
  std::string GetTranslation(int id, int lang) const;
  void ChangeLanguage(int lang);
};

class scrTranslator : public Component {
 public:
  UiText* myText = nullptr;
  std::int32_t id = 0;
  void OnCreate() override;
  void GetText();
  void DisplayText(const std::string& text);
};

}  // namespace kw
