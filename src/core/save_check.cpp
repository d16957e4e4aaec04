#include "core/save_check.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/clock.h"
#include "platform/log.h"
#include "records/CurrentyConvert.h"
#include "records/bigint.h"

namespace kw {

namespace {

// A boost is granted up to eight hours; more can only come from a damaged save.
constexpr float kMaxBoostSeconds = 28800;
constexpr int kLanguageCount = 3;
// Longer money than this is no game anyone played, only a forged or damaged save; the bound
// keeps every parse, product and label of an amount small (a thousand digits parse in a few
// microseconds, while a million digits would take seconds at every start).
constexpr std::size_t kMaxAmountDigits = 1000;
// Every level is one reborn: a trillion is no player's, and keeps the level a short number.
constexpr std::int64_t kMaxLevel = 1'000'000'000'000;
constexpr std::int32_t kMaxReborns = 2147483647;
// The game's own adds cannot pass this: a cycle adds at most kMaxUnits / 0.25 (the smallest
// shipped recoin divisor), and a float stops growing once the sum is 2^25 times what is
// added, so play ends below 10^17 (an offline payout adds at most 2^31 / 0.25: below
// 3·10^17), and a reborn doubles it once. A player who stops reborning passes 2^31 in a day
// or two; that is no damage (the collection saturates), so the bound sits far above it.
constexpr float kMaxCumulatedRecoin = 1e18f;
// Far beyond any purchase or chest of a long game, far below where a count could overflow
// when the game adds to it.
constexpr std::int32_t kMaxUnits = 100'000'000;
constexpr std::int32_t kMaxCoins = 1'000'000'000;
// Ten best levels and nine achievements take a few hundred bytes.
constexpr std::size_t kMaxRecordsBytes = 65536;

enum class Check {
  Decimal,  // BigInt text; `limit` is the smallest sensible value, `most` the largest (0: any of kMaxAmountDigits digits)
  Date,     // local date and time text
  Count,    // integer that cannot be negative, nor above `most` (0: any)
  Flag,     // integer 0 or 1
  Choice,   // integer position below `limit`
  Recoin,   // float that cannot be negative, of at most kMaxCumulatedRecoin
  Boost,    // float of at most kMaxBoostSeconds
  Records,  // a JSON object of at most kMaxRecordsBytes (the page's game-services records)
};

struct KeyRule {
  SavedKind kind;
  Check check;
  std::optional<PrefValue> def;  // none: the key has no default, a bad value is removed
  int limit = 0;
  std::int64_t most = 0;
};

struct FixedKey {
  std::string_view name;
  KeyRule rule;
};

const std::array<FixedKey, 26>& FixedKeys() {
  static const std::array<FixedKey, 26> keys{{
      {"money", {SavedKind::Text, Check::Decimal, std::string("50"), 0}},
      {"level", {SavedKind::Text, Check::Decimal, std::string("1"), 1, kMaxLevel}},
      {"recoin", {SavedKind::Int, Check::Count, std::int32_t{0}}},
      {"cumulatedRecoin", {SavedKind::Float, Check::Recoin, 0.0f}},
      {"teslaCoin", {SavedKind::Int, Check::Count, std::int32_t{0}, 0, kMaxCoins}},
      {"boostDuration", {SavedKind::Float, Check::Boost, 0.0f}},
      // Missing, the reader takes the current time: no time away is counted.
      {"lastQuit", {SavedKind::Text, Check::Date, std::nullopt}},
      {"idleStoredMoney", {SavedKind::Text, Check::Decimal, std::string("0"), 0}},
      {"isFirstGeneratorBought", {SavedKind::Int, Check::Flag, std::int32_t{0}}},
      {"playerAvatar", {SavedKind::Int, Check::Choice, std::int32_t{0}}},
      {"language", {SavedKind::Int, Check::Choice, std::int32_t{0}, kLanguageCount}},
      {"languageSelected", {SavedKind::Int, Check::Flag, std::nullopt}},
      {"sound", {SavedKind::Int, Check::Flag, std::int32_t{1}}},
      {"music", {SavedKind::Int, Check::Flag, std::int32_t{1}}},
      {"notification", {SavedKind::Int, Check::Flag, std::int32_t{1}}},
      {"tutarial", {SavedKind::Int, Check::Flag, std::int32_t{0}}},
      {"notation", {SavedKind::Int, Check::Choice, std::int32_t{0}, kNotationCount}},
      // Missing, motion follows the device's setting.
      {"reduceMotion", {SavedKind::Int, Check::Flag, std::nullopt}},
      {"highContrast", {SavedKind::Int, Check::Flag, std::int32_t{0}}},
      {"textSize", {SavedKind::Int, Check::Choice, std::int32_t{0}, 3}},
      // The statistics panel's counters.
      {"statMoneyEarned", {SavedKind::Text, Check::Decimal, std::string("0"), 0}},
      {"statCycles", {SavedKind::Text, Check::Decimal, std::string("0"), 0}},
      {"statReborns", {SavedKind::Int, Check::Count, std::int32_t{0}, 0, kMaxReborns}},
      {"statTimePlayed", {SavedKind::Int, Check::Count, std::int32_t{0}}},
      {"statBestIncome", {SavedKind::Text, Check::Decimal, std::string("0"), 0}},
      // The best levels and achievement steps of the local game services, kept with the save
      // so that exports and backups carry them.
      {"services", {SavedKind::Text, Check::Records, std::nullopt}},
  }};
  return keys;
}

enum class Prefix { Gen, GenTimer, Manager, Upgrade, Avatar };

struct ComposedKey {
  Prefix prefix;
  std::int32_t position;
};

// Longer prefixes first: "mt3" is a timer, not a manager.
constexpr std::array<std::pair<std::string_view, Prefix>, 5> kPrefixes{{
    {"avatar", Prefix::Avatar},
    {"mt", Prefix::GenTimer},
    {"g", Prefix::Gen},
    {"m", Prefix::Manager},
    {"u", Prefix::Upgrade},
}};

// Digits without leading zeros that fit a 32-bit position, as the game writes them.
std::optional<std::int32_t> CanonicalPosition(std::string_view digits) {
  if (digits.empty() || digits.size() > 10 || (digits.size() > 1 && digits[0] == '0')) return std::nullopt;
  std::int64_t v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(v);
}

std::optional<ComposedKey> SplitComposed(std::string_view key) {
  for (const auto& [text, prefix] : kPrefixes) {
    if (key.substr(0, text.size()) != text) continue;
    auto position = CanonicalPosition(key.substr(text.size()));
    if (!position) continue;
    if (prefix == Prefix::Avatar && *position == 0) return std::nullopt;  // the free avatar
    return ComposedKey{prefix, *position};
  }
  return std::nullopt;
}

KeyRule ComposedRule(Prefix prefix) {
  switch (prefix) {
    case Prefix::Gen: return {SavedKind::Int, Check::Count, std::int32_t{0}, 0, kMaxUnits};
    case Prefix::GenTimer: return {SavedKind::Int, Check::Count, std::int32_t{0}};
    default: return {SavedKind::Int, Check::Flag, std::int32_t{0}};
  }
}

const KeyRule* FixedRule(std::string_view key) {
  for (const FixedKey& k : FixedKeys())
    if (k.name == key) return &k.rule;
  return nullptr;
}

std::optional<KeyRule> RuleFor(std::string_view key) {
  if (const KeyRule* rule = FixedRule(key)) return *rule;
  if (auto composed = SplitComposed(key)) return ComposedRule(composed->prefix);
  return std::nullopt;
}

SavedKind KindOf(const PrefValue& v) {
  if (std::holds_alternative<std::int32_t>(v)) return SavedKind::Int;
  if (std::holds_alternative<float>(v)) return SavedKind::Float;
  return SavedKind::Text;
}

std::optional<std::string> Unreadable(const KeyRule& rule, const PrefValue& value) {
  if (KindOf(value) != rule.kind) return "has the wrong kind of value";
  if (auto* text = std::get_if<std::string>(&value)) {
    if (text->empty()) return "is empty";
    if (rule.check == Check::Decimal && !IsDecimalInteger(*text)) return "is not a number";
    if (rule.check == Check::Date && !LocalDateTime::Parse(*text)) return "is not a date and time";
    if (rule.check == Check::Records) {
      if (text->size() > kMaxRecordsBytes) return "is longer than " + std::to_string(kMaxRecordsBytes) + " bytes";
      if (!nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false).is_object()) return "is not a record";
    }
  }
  if (auto* f = std::get_if<float>(&value); f && !std::isfinite(*f)) return "is not finite";
  return std::nullopt;
}

struct Repair {
  std::string problem;
  std::optional<PrefValue> value;  // none: remove the key
};

// The range checks, for a value of the right kind that the game can parse.
std::optional<Repair> OutOfRange(const KeyRule& rule, const PrefValue& value, int limit) {
  switch (rule.check) {
    case Check::Decimal: {
      // The text is a decimal integer here; only its sign and size matter. Its length is
      // judged before it is parsed, so no text makes this slower than reading it.
      const std::string& text = std::get<std::string>(value);
      const bool negative = text.front() == '-';
      const std::size_t digits = text.size() - (negative ? 1 : 0);
      if (!negative && rule.most == 0 && digits > kMaxAmountDigits)
        return Repair{"has more than " + std::to_string(kMaxAmountDigits) + " digits",
                      std::string(kMaxAmountDigits, '9')};
      if (!negative && rule.most > 0 && digits > 19)
        return Repair{"is above " + std::to_string(rule.most), std::to_string(rule.most)};
      if (negative && digits > kMaxAmountDigits)
        return Repair{rule.limit == 0 ? "is negative" : "is below " + std::to_string(rule.limit),
                      std::to_string(rule.limit)};
      BigInt v = *ParseBigInt(text);
      if (rule.most > 0 && v > rule.most) return Repair{"is above " + std::to_string(rule.most), std::to_string(rule.most)};
      if (v >= rule.limit) return std::nullopt;
      return Repair{rule.limit == 0 ? "is negative" : "is below " + std::to_string(rule.limit),
                    std::to_string(rule.limit)};
    }
    case Check::Count: {
      const std::int32_t v = std::get<std::int32_t>(value);
      if (v < 0) return Repair{"is negative", std::int32_t{0}};
      if (rule.most > 0 && v > rule.most)
        return Repair{"is above " + std::to_string(rule.most), static_cast<std::int32_t>(rule.most)};
      return std::nullopt;
    }
    case Check::Flag:
      // Every integer reads back as on or off ("equal to 1" or "not 0"), so none is wrong.
      return std::nullopt;
    case Check::Choice: {
      std::int32_t v = std::get<std::int32_t>(value);
      if (v >= 0 && v < limit) return std::nullopt;
      // An empty list still shows position 0 (the scene's placeholder), so 0 is never fixed.
      if (v == 0) return std::nullopt;
      return Repair{"is out of range", rule.def};
    }
    case Check::Recoin:
      if (std::get<float>(value) < 0) return Repair{"is negative", 0.0f};
      if (std::get<float>(value) > kMaxCumulatedRecoin) return Repair{"is above 1000000000000000000", kMaxCumulatedRecoin};
      return std::nullopt;
    case Check::Boost:
      // A boost that ran out a frame ago is a little below 0 and means no boost; it is valid.
      if (std::get<float>(value) <= kMaxBoostSeconds) return std::nullopt;
      return Repair{"is above 28800", kMaxBoostSeconds};
    case Check::Date:
    case Check::Records: return std::nullopt;
  }
  return std::nullopt;
}

std::string Shown(const PrefValue& v) {
  if (auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
  if (auto* f = std::get_if<float>(&v)) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(*f));
    return buf;
  }
  const std::string& text = std::get<std::string>(v);
  if (text.size() == kMaxAmountDigits) return "the largest number of " + std::to_string(kMaxAmountDigits) + " digits";
  return text;
}

}  // namespace

std::optional<SavedKind> SavedKeyKind(std::string_view key) {
  if (auto rule = RuleFor(key)) return rule->kind;
  return std::nullopt;
}

std::optional<std::string> UnreadableValue(std::string_view key, const PrefValue& value) {
  auto rule = RuleFor(key);
  if (!rule) return "is not a key of the game";
  return Unreadable(*rule, value);
}

std::optional<std::string> OutOfBounds(std::string_view key, const PrefValue& value) {
  auto rule = RuleFor(key);
  if (!rule) return "is not a key of the game";
  if (auto problem = Unreadable(*rule, value)) return problem;
  // Positions in lists the text does not know are judged when the game starts on them.
  if (rule->check == Check::Choice && rule->limit == 0) return std::nullopt;
  if (auto repair = OutOfRange(*rule, value, rule->limit)) return repair->problem;
  return std::nullopt;
}

void CheckSavedState(PrefStore& store, Log& log, int generatorCount, int managerCount, int upgradeCount,
                     int avatarCount) {
  struct Found {
    std::string key;
    Repair repair;
  };
  std::vector<Found> repairs;
  for (const auto& [key, value] : store.All()) {
    std::optional<KeyRule> rule;
    int limit = 0;
    if (const KeyRule* fixed = FixedRule(key)) {
      rule = *fixed;
      limit = key == "playerAvatar" ? avatarCount : fixed->limit;
    } else if (auto composed = SplitComposed(key)) {
      // Positions past the current lists are never read; they are not the game's to judge.
      const int count = composed->prefix == Prefix::Gen || composed->prefix == Prefix::GenTimer ? generatorCount
                        : composed->prefix == Prefix::Manager                                 ? managerCount
                        : composed->prefix == Prefix::Upgrade                                 ? upgradeCount
                                                                                              : avatarCount;
      if (composed->position >= count) continue;
      rule = ComposedRule(composed->prefix);
    } else {
      continue;
    }
    if (auto problem = Unreadable(*rule, value))
      repairs.push_back({key, {*problem, rule->def}});
    else if (auto repair = OutOfRange(*rule, value, limit))
      repairs.push_back({key, *repair});
  }

  for (const Found& f : repairs) {
    if (!f.repair.value) {
      store.DeleteKey(f.key);
      log.Warning("Stored \"" + f.key + "\" " + f.repair.problem + "; removed");
      continue;
    }
    const PrefValue& v = *f.repair.value;
    if (auto* i = std::get_if<std::int32_t>(&v))
      store.SetInt(f.key, *i);
    else if (auto* fl = std::get_if<float>(&v))
      store.SetFloat(f.key, *fl);
    else
      store.SetString(f.key, std::get<std::string>(v));
    log.Warning("Stored \"" + f.key + "\" " + f.repair.problem + "; using " + Shown(v));
  }
  // Durable at once, so the same warnings do not come back after a crash.
  if (!repairs.empty()) store.Flush();
}

}  // namespace kw
