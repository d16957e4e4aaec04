// One language's text table, as data/languages.json holds it: the texts by id.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kw {

enum class LanguageEnum : std::int32_t { English = 0, Turkish = 1, German = 2 };

struct LanguageDatabase {
  LanguageEnum language = LanguageEnum::English;
  std::vector<std::string> text;
};

}  // namespace kw
