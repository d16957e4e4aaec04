/*
 * Turns the two JSON texts into one checked GameData. Each text becomes a json document, and a
 * chain of section readers then pulls typed fields out of it through one Reader per file, which
 * carries the failure flag from section to section. Sections run in a fixed order, because later
 * ones are checked against the size of earlier ones. A failed field reads as zero or empty and the
 * half-filled data is dropped at the end, so nothing in between has to unwind. ShippedData runs
 * all this once over the embedded texts and keeps the result.
 */
#include "records/game_data.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "records/embedded_data.h"

namespace kw {

// Copies only the static balance fields; whatever else a Generator holds keeps its default value.
Generator GeneratorData::ToRecord() const {
  Generator g;
  g.id = id;
  g.genName = name;
  g.basePrice = basePrice;
  g.baseIncome = baseIncome;
  g.baseTimer = baseTimer;
  g.genPriceMultiplier = priceMultiplier;
  // The names differ but the number is copied as it is, not inverted: a divisor of 150 in the data
  // is stored as 150 here.
  g.recoinMultiplier = recoinDivisor;
  g.avatar = sprite;
  return g;
}

// A linear scan that returns the first match. Parsed data has no duplicate keys, and every
// language table is as long as the key list, so a result other than -1 is a valid index into each
// table's text.
int GameData::TextId(std::string_view key) const {
  for (size_t i = 0; i < textKeys.size(); ++i)
    if (textKeys[i] == key) return static_cast<int>(i);
  return -1;
}

// Keeps the list order, so for parsed data the record at index i has id i.
std::vector<Generator> GameData::GeneratorRecords() const {
  std::vector<Generator> out;
  out.reserve(generators.size());
  for (auto& g : generators) out.push_back(g.ToRecord());
  return out;
}

namespace {

using json = nlohmann::json;

// Only used to learn where a text stops being JSON; the parse itself never throws.
class ErrorLocator : public nlohmann::json_sax<json> {
 public:
  // Count of bytes the parser had read when it stopped, including the last one; it stays 0 if no
  // error is reported.
  std::size_t position = 0;
  std::string message;
  // Each value handler returns true, since false would end the parse before it reached the faulty
  // spot.
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t pos, const std::string& lastToken, const nlohmann::detail::exception&) override {
    position = pos;
    // The token text is cut to 20 bytes because it can be as long as an unclosed string.
    message = lastToken.empty() ? "unexpected end" : "unexpected '" + lastToken.substr(0, 20) + "'";
    return false;
  }
};

// Reads fields of one file, keeping the first error only: later checks on a failed reader
// do nothing, so the caller can read straight through and test once at the end.
class Reader {
 public:
  // Keeps a reference to the caller's string, which must outlive the reader. The string is written
  // only on failure, so a successful read leaves its old content in place.
  Reader(std::string file, std::string& error) : file_(std::move(file)), error_(error) {}
  bool Ok() const { return !failed_; }

  // Builds file, path and reason, as in "data/balance.json: chests[2].price: missing (expected a
  // non-negative integer)". An empty path is left out, for errors that concern the file as a
  // whole.
  void Fail(const std::string& path, const std::string& what) {
    if (failed_) return;
    failed_ = true;
    error_ = file_ + ": " + (path.empty() ? "" : path + ": ") + what;
  }

  // A document whose top level is not an object is still returned, with the failure recorded, so
  // callers have to test Ok() as well as the optional.
  std::optional<json> Parse(std::string_view text) {
    // The last argument turns exceptions off: bad text gives a discarded value instead of a throw.
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (!doc.is_discarded()) {
      if (!doc.is_object()) Fail("", "expected an object at the top level");
      return doc;
    }
    // The discarded value does not say where the text went wrong, so the text is parsed a second
    // time with handlers that only catch the position. This costs nothing for good files.
    ErrorLocator where;
    json::sax_parse(text.begin(), text.end(), &where);
    int line = 1, column = 1;
    for (std::size_t i = 0; i + 1 < where.position && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    Fail("", text.empty() ? "empty file"
                          : "not valid JSON at line " + std::to_string(line) + ", column " + std::to_string(column) +
                                " (" + where.message + ")");
    return std::nullopt;
  }

  // Join("generators[3]", "id") gives "generators[3].id"; a top-level key stands alone, without a
  // leading dot.
  static std::string Join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
  }
  static std::string At(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

  // The member `key` of `obj`, or none (and an error naming the expected kind).
  const json* Member(const json& obj, const std::string& path, const std::string& key, const char* expected) {
    // This test is what makes the object, array, integer, number and string readers do nothing
    // after an error, as they all start here.
    if (failed_) return nullptr;
    auto it = obj.find(key);
    if (it == obj.end()) {
      Fail(Join(path, key), std::string("missing (expected ") + expected + ")");
      return nullptr;
    }
    // Points into the document, so it is valid only while the caller keeps that document alive and
    // unchanged.
    return &*it;
  }

  // A null from Member passes straight through, as its error is already recorded; only a member of
  // the wrong kind is reported here.
  const json* Object(const json& obj, const std::string& path, const std::string& key) {
    const json* v = Member(obj, path, key, "an object");
    if (v && !v->is_object()) {
      Fail(Join(path, key), "expected an object");
      return nullptr;
    }
    return v;
  }

  const json* Array(const json& obj, const std::string& path, const std::string& key) {
    const json* v = Member(obj, path, key, "an array");
    if (v && !v->is_array()) {
      Fail(Join(path, key), "expected an array");
      return nullptr;
    }
    return v;
  }

  // Calls fn(element, path, index) for each element of the list, each of which must be an
  // object; stops at the first error.
  template <class Fn>
  void Records(const json& list, const std::string& path, Fn&& fn) {
    // The flag is tested on each round because fn reports its errors through this same reader.
    for (size_t i = 0; i < list.size() && !failed_; ++i) {
      std::string at = At(path, i);
      if (!list[i].is_object()) {
        Fail(at, "expected an object");
        return;
      }
      fn(list[i], at, i);
    }
  }

  // The range a number must lie in. Zero passes NonNegative but not Positive.
  enum class Sign { Any, NonNegative, Positive };

  // The same wording serves a missing field, a wrong kind and a wrong sign, so the three messages
  // agree on what was expected.
  static const char* IntKind(Sign s) {
    switch (s) {
      case Sign::Positive: return "a positive integer";
      case Sign::NonNegative: return "a non-negative integer";
      default: return "an integer";
    }
  }
  static const char* NumberKind(Sign s) {
    switch (s) {
      case Sign::Positive: return "a positive number";
      case Sign::NonNegative: return "a non-negative number";
      default: return "a number";
    }
  }

  // Returns 0 on failure, which looks like a genuine 0; only Ok() tells them apart.
  std::int32_t Int(const json& obj, const std::string& path, const std::string& key, Sign sign) {
    const json* v = Member(obj, path, key, IntKind(sign));
    if (!v) return 0;
    return IntValue(*v, Join(path, key), sign);
  }

  std::int32_t IntValue(const json& v, const std::string& where, Sign sign) {
    if (failed_) return 0;
    std::int64_t value = 0;
    bool fits = false;
    // The unsigned case must come first, because is_number_integer() is also true for unsigned
    // values. Reading a value above the signed 64-bit maximum as signed would turn it negative and
    // hide the overflow.
    if (v.is_number_unsigned()) {
      auto u = v.get<std::uint64_t>();
      // For example 3000000000 is above 2147483647, so it does not fit and is reported as out of
      // range rather than wrapped.
      fits = u <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
      value = fits ? static_cast<std::int64_t>(u) : 0;
    } else if (v.is_number_integer()) {
      value = v.get<std::int64_t>();
      fits = value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
    } else {
      // Numbers written with a fraction or exponent land here too: 5.0 is stored as a float and is
      // refused.
      Fail(where, std::string("expected ") + IntKind(sign));
      return 0;
    }
    if (!fits) {
      Fail(where, "expected a 32-bit integer (from -2147483648 to 2147483647)");
      return 0;
    }
    // Tested after the range, so -3000000000 for a positive field is reported as not fitting 32
    // bits, not as having the wrong sign.
    if ((sign == Sign::Positive && value <= 0) || (sign == Sign::NonNegative && value < 0)) {
      Fail(where, std::string("expected ") + IntKind(sign));
      return 0;
    }
    return static_cast<std::int32_t>(value);
  }

  float Number(const json& obj, const std::string& path, const std::string& key, Sign sign) {
    const json* v = Member(obj, path, key, NumberKind(sign));
    if (!v) return 0;
    std::string where = Join(path, key);
    // Integers are accepted as well as fractions, so 2 and 2.0 read the same.
    if (!v->is_number()) {
      Fail(where, std::string("expected ") + NumberKind(sign));
      return 0;
    }
    double d = v->get<double>();
    // Has to precede the cast, since converting a double beyond the float range is undefined
    // behaviour. 1e39 is refused here, as the largest float is about 3.4e38.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
      Fail(where, "expected a number that fits a 32-bit float");
      return 0;
    }
    auto f = static_cast<float>(d);
    // Checks the narrowed value on purpose: 1e-60 is positive as a double but becomes 0 as a
    // float, and a Positive field must not end up as zero.
    if ((sign == Sign::Positive && !(f > 0)) || (sign == Sign::NonNegative && f < 0)) {
      Fail(where, std::string("expected ") + NumberKind(sign));
      return 0;
    }
    return f;
  }

  std::string String(const json& obj, const std::string& path, const std::string& key) {
    const json* v = Member(obj, path, key, "a non-empty string");
    if (!v) return {};
    return StringValue(*v, Join(path, key));
  }

  std::string StringValue(const json& v, const std::string& where) {
    if (failed_) return {};
    // The kind is checked first because get_ref throws on a value that is not a string.
    if (!v.is_string() || v.get_ref<const std::string&>().empty()) {
      Fail(where, "expected a non-empty string");
      return {};
    }
    return v.get<std::string>();
  }

  // After a bad element the list ends with an empty string and is shorter than the source, so
  // callers test Ok() before they judge its size.
  std::vector<std::string> Strings(const json& obj, const std::string& path, const std::string& key) {
    std::vector<std::string> out;
    const json* arr = Array(obj, path, key);
    if (!arr) return out;
    std::string where = Join(path, key);
    for (size_t i = 0; i < arr->size() && !failed_; ++i) out.push_back(StringValue((*arr)[i], At(where, i)));
    return out;
  }

 private:
  std::string file_;
  // Belongs to the caller.
  std::string& error_;
  // Once set it is not cleared, so each file needs its own Reader.
  bool failed_ = false;
};

using Sign = Reader::Sign;

void ReadGenerators(Reader& r, const json& doc, GameData& d) {
  const json* arr = r.Array(doc, "", "generators");
  if (!arr) return;
  r.Records(*arr, "generators", [&](const json& g, const std::string& p, size_t i) {
    GeneratorData gen;
    gen.id = r.Int(g, p, "id", Sign::NonNegative);
    // Forces id and list position to be the same number, which lets managers and upgrades refer to
    // a generator by index. The third entry, index 2, must have id 2.
    if (r.Ok() && gen.id != static_cast<std::int32_t>(i))
      r.Fail(p + ".id", "expected " + std::to_string(i) + " (generator ids are 0, 1, 2... in list order)");
    gen.name = r.String(g, p, "name");
    gen.sprite = r.String(g, p, "sprite");
    gen.basePrice = r.Int(g, p, "basePrice", Sign::Positive);
    gen.baseIncome = r.Int(g, p, "baseIncome", Sign::Positive);
    gen.baseTimer = r.Int(g, p, "baseTimer", Sign::Positive);
    gen.priceMultiplier = r.Int(g, p, "priceMultiplier", Sign::Positive);
    gen.recoinDivisor = r.Number(g, p, "recoinDivisor", Sign::Positive);
    // Appended even if a field failed; ParseGameData then discards the whole result.
    d.generators.push_back(std::move(gen));
  });
  // The free chest draws among the first four generators.
  if (r.Ok() && d.generators.size() < 4)
    r.Fail("generators", "expected at least 4 generators, found " + std::to_string(d.generators.size()));
}

void ReadManagers(Reader& r, const json& doc, GameData& d) {
  const json* arr = r.Array(doc, "", "managers");
  if (!arr) return;
  // Needs the generators to be loaded already. Checking the count before the entries means a
  // missing manager is reported as such, not as a wrong id further down.
  if (arr->size() != d.generators.size()) {
    r.Fail("managers", "expected one manager per generator (" + std::to_string(d.generators.size()) + "), found " +
                           std::to_string(arr->size()));
    return;
  }
  r.Records(*arr, "managers", [&](const json& m, const std::string& p, size_t i) {
    Manager man;
    man.id = r.Int(m, p, "id", Sign::NonNegative);
    if (r.Ok() && man.id != static_cast<std::int32_t>(i))
      r.Fail(p + ".id", "expected " + std::to_string(i) + " (the manager of generator " + std::to_string(i) + ")");
    man.price = r.Int(m, p, "price", Sign::Positive);
    d.managers.push_back(man);
  });
}

void ReadUpgrades(Reader& r, const json& doc, GameData& d) {
  const json* arr = r.Array(doc, "", "upgrades");
  if (!arr) return;
  // Made signed because -1 is a legal id: compared with an unsigned size, -1 would turn into a
  // huge number and be refused. With 10 generators the accepted ids are -1 to 9.
  const auto gens = static_cast<std::int32_t>(d.generators.size());
  r.Records(*arr, "upgrades", [&](const json& u, const std::string& p, size_t) {
    Upgrade up;
    up.id = r.Int(u, p, "id", Sign::Any);
    if (r.Ok() && (up.id < -1 || up.id >= gens))
      r.Fail(p + ".id", "expected -1 (every generator) or a generator id from 0 to " + std::to_string(gens - 1));
    up.price = r.Int(u, p, "price", Sign::Positive);
    up.value = r.Number(u, p, "value", Sign::Positive);
    // On a failed reader this is empty and matches neither name, so the upgrade keeps its default
    // type and the recorded error stands.
    std::string type = r.String(u, p, "type");
    if (type == "increaseValue")
      up.upgradeType = UpgradeType::increaseValue;
    else if (type == "ShorterTime")
      up.upgradeType = UpgradeType::ShorterTime;
    else if (r.Ok())
      r.Fail(p + ".type", "expected \"increaseValue\" or \"ShorterTime\"");
    d.upgrades.push_back(up);
  });
}

void ReadChests(Reader& r, const json& doc, GameData& d) {
  const json* arr = r.Array(doc, "", "chests");
  if (!arr) return;
  // Ids are free here: negative and repeated ones are accepted, and price and reward may both be
  // 0.
  r.Records(*arr, "chests", [&](const json& c, const std::string& p, size_t) {
    ChestItem chest;
    chest.id = r.Int(c, p, "id", Sign::Any);
    chest.price = r.Int(c, p, "price", Sign::NonNegative);
    chest.rewardValue = r.Int(c, p, "rewardValue", Sign::NonNegative);
    d.chests.push_back(chest);
  });
}

void ReadShopItems(Reader& r, const json& doc, GameData& d) {
  const json* arr = r.Array(doc, "", "shopItems");
  if (!arr) return;
  r.Records(*arr, "shopItems", [&](const json& s, const std::string& p, size_t) {
    ShopItem item;
    item.price = r.Int(s, p, "price", Sign::NonNegative);
    // An item may cost nothing, but it must grant something.
    item.rewardValue = r.Int(s, p, "rewardValue", Sign::Positive);
    std::string type = r.String(s, p, "type");
    if (type == "money")
      item.type = ItemRewardType::money;
    else if (type == "recoin")
      item.type = ItemRewardType::recoin;
    else if (type == "teslaCoin" && r.Ok())
      // The shop takes Tesla coins and grants only money or recoin: such an entry would take
      // the player's coins for nothing.
      r.Fail(p + ".type", "the shop does not sell Tesla coins (expected \"money\" or \"recoin\")");
    else if (r.Ok())
      r.Fail(p + ".type", "expected \"money\" or \"recoin\"");
    d.shopItems.push_back(item);
  });
}

void ReadAvatars(Reader& r, const json& doc, GameData& d) {
  const json* arr = r.Array(doc, "", "avatars");
  if (!arr) return;
  if (arr->empty()) {
    r.Fail("avatars", "expected at least one avatar (the free one)");
    return;
  }
  r.Records(*arr, "avatars", [&](const json& a, const std::string& p, size_t i) {
    AvatarData av;
    av.sprite = r.String(a, p, "sprite");
    av.price = r.Int(a, p, "price", Sign::NonNegative);
    // Later avatars may cost 0 as well; only the first one has to.
    if (r.Ok() && i == 0 && av.price != 0) r.Fail(p + ".price", "expected 0 (the first avatar is the free one)");
    d.avatars.push_back(std::move(av));
  });
}

void ReadSprites(Reader& r, const json& doc, GameData& d) {
  const json* s = r.Object(doc, "", "sprites");
  if (!s) return;
  d.stars = r.Strings(*s, "sprites", "stars");
  // More than nine stars are allowed and kept, whereas the quantity sprites must number exactly
  // four, one for each mode.
  if (r.Ok() && d.stars.size() < 9)
    r.Fail("sprites.stars", "expected at least 9 sprites (milestones 0 to 8), found " + std::to_string(d.stars.size()));
  d.quantitySprites = r.Strings(*s, "sprites", "quantity");
  if (r.Ok() && d.quantitySprites.size() != 4)
    r.Fail("sprites.quantity", "expected 4 sprites (x1, x10, x100, max), found " +
                                   std::to_string(d.quantitySprites.size()));
  d.teslaCoinSprite = r.String(*s, "sprites", "teslaCoin");
  d.dollarSprite = r.String(*s, "sprites", "dollar");
}

void ReadBalance(Reader& r, const json& doc, GameData& d) {
  // 0 is accepted here, unlike for the income multiplier on the next line, which has to be at
  // least 1.
  d.chestAnimationSpeed = r.Number(doc, "", "chestAnimationSpeed", Sign::NonNegative);
  d.boostIncomeMultipler = r.Int(doc, "", "boostIncomeMultipler", Sign::Positive);
  ReadSprites(r, doc, d);
  // Must run before managers and upgrades: both compare against d.generators, and with an empty
  // list any manager would be one too many and only upgrade id -1 would pass.
  ReadGenerators(r, doc, d);
  ReadManagers(r, doc, d);
  ReadUpgrades(r, doc, d);
  ReadChests(r, doc, d);
  ReadShopItems(r, doc, d);
  ReadAvatars(r, doc, d);
}

void ReadLanguages(Reader& r, const json& doc, GameData& d) {
  d.textKeys = r.Strings(doc, "", "keys");
  // Compares each key with all earlier ones, which is cheap for a list of this size. If entry 5
  // repeats entry 2, the error names keys[5] and says it is already text 2. The break leaves the
  // inner loop and the Ok() test ends the outer one.
  for (size_t i = 0; i < d.textKeys.size() && r.Ok(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (d.textKeys[j] == d.textKeys[i]) {
        r.Fail(Reader::At("keys", i), "\"" + d.textKeys[i] + "\" is already text " + std::to_string(j));
        break;
      }
  // The game itself shows texts 98 and 100.
  if (r.Ok() && d.textKeys.size() <= 100)
    r.Fail("keys", "expected at least 101 texts (the game uses ids 98 and 100), found " +
                       std::to_string(d.textKeys.size()));
  const json* arr = r.Array(doc, "", "languages");
  if (!arr) return;
  static const char* const kNames[] = {"English", "Turkish", "German"};
  // The exact count also keeps kNames[i] within its three entries in the loop below.
  if (arr->size() != 3) {
    r.Fail("languages", "expected 3 tables (English, Turkish, German), found " + std::to_string(arr->size()));
    return;
  }
  r.Records(*arr, "languages", [&](const json& t, const std::string& p, size_t i) {
    std::string name = r.String(t, p, "language");
    if (r.Ok() && name != kNames[i])
      r.Fail(p + ".language", std::string("expected \"") + kNames[i] + "\" (tables are English, Turkish, German)");
    LanguageDatabase table;
    // The enum value is the list position, so LanguageEnum has to number its languages from 0 in
    // the order of kNames. The name check above ties each table to that position.
    table.language = static_cast<LanguageEnum>(i);
    table.text = r.Strings(t, p, "text");
    // Equal lengths are what allow one text id to index every table.
    if (r.Ok() && table.text.size() != d.textKeys.size())
      r.Fail(p + ".text", "expected " + std::to_string(d.textKeys.size()) + " texts, one per key, found " +
                              std::to_string(table.text.size()));
    d.languages.push_back(std::move(table));
  });
}

}  // namespace

// Reads the balance first and stops there if it is bad, so a caller sees one file's error at a
// time.
std::optional<GameData> ParseGameData(std::string_view balanceJson, std::string_view languagesJson,
                                      std::string& error) {
  GameData data;
  {
    Reader r("data/balance.json", error);
    auto doc = r.Parse(balanceJson);
    // Both tests are needed: the optional is empty for invalid JSON, but holds a value when the
    // top level is, say, a list.
    if (doc && r.Ok()) ReadBalance(r, *doc, data);
    if (!r.Ok()) return std::nullopt;
  }
  {
    Reader r("data/languages.json", error);
    auto doc = r.Parse(languagesJson);
    if (doc && r.Ok()) ReadLanguages(r, *doc, data);
    if (!r.Ok()) return std::nullopt;
  }
  // Removes any text the caller's string held before, so an empty error goes with success.
  error.clear();
  return data;
}

const GameData& ShippedData() {
  // A local static is initialised once, on the first call, even if several threads arrive
  // together; the reference stays valid until the program ends.
  static const GameData data = [] {
    std::string error;
    // A name that is not embedded yields an empty view, which is then reported as "empty file".
    auto parsed = ParseGameData(EmbeddedFile("balance.json"), EmbeddedFile("languages.json"), error);
    if (!parsed) {
      std::fprintf(stderr, "kilowatt: %s\n", error.c_str());
      std::exit(1);
    }
    // Moves the tables out of the optional, which would otherwise be copied in full.
    return std::move(*parsed);
  }();
  return data;
}

}  // namespace kw
