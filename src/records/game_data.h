// The balance data and the three language tables, read from data/balance.json and
// data/languages.json and checked at load: a bad file gives one error naming the file
// and the field, never a half-built game.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui.h"
#include "records/languages.h"
#include "records/records.h"

namespace kw {

struct GeneratorData {
  std::int32_t id = 0;
  std::string name;
  Sprite sprite;
  std::int32_t basePrice = 0;
  std::int32_t baseIncome = 0;
  std::int32_t baseTimer = 0;  // seconds per production cycle
  std::int32_t priceMultiplier = 0;
  float recoinDivisor = 1;

  // The database record of this generator, before any saved state is loaded into it.
  Generator ToRecord() const;
};

struct AvatarData {
  Sprite sprite;
  std::int32_t price = 0;  // Tesla coins; the first avatar is free
};

struct GameData {
  std::vector<GeneratorData> generators;   // ids 0..n-1 in order
  std::vector<Manager> managers;           // one per generator, same order
  std::vector<Upgrade> upgrades;
  std::vector<ShopItem> shopItems;         // money and recoin only
  std::vector<ChestItem> chests;
  std::vector<AvatarData> avatars;
  std::vector<Sprite> stars;               // milestone stars 0..8 (at least nine)
  std::vector<Sprite> quantitySprites;     // x1, x10, x100, max
  Sprite teslaCoinSprite;
  Sprite dollarSprite;
  float chestAnimationSpeed = 0.5f;
  std::int32_t boostIncomeMultipler = 4;

  // Names of the text ids, for the people who edit the tables; texts[id] in every table.
  std::vector<std::string> textKeys;
  std::vector<LanguageDatabase> languages;  // English, Turkish, German

  // The text id with that key, or -1.
  int TextId(std::string_view key) const;
  std::vector<Generator> GeneratorRecords() const;
};

// Parses both files. On a bad file returns none and sets `error` to one line such as
// "data/balance.json: generators[3].baseTimer: expected a positive integer".
std::optional<GameData> ParseGameData(std::string_view balanceJson, std::string_view languagesJson,
                                      std::string& error);

// The data compiled into the program, parsed once. A bad shipped file is a build fault:
// the error goes to stderr and the program exits with status 1.
const GameData& ShippedData();

}  // namespace kw
