// Stored values the game could not use are repaired once at start-up, each with one warning;
// everything the game wrote itself, and keys it does not know, stay as they are.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/save_check.h"
#include "core/save_transfer.h"
#include "core/scrGameManager.h"
#include "generators/scrGeneratorItem.h"
#include "platform/log.h"
#include "platform/pref_store.h"
#include "scene_fixture.h"

namespace kw {
namespace {

// Runs the start-up check of saved values over in-memory stores, then once through a whole game
// start. One half of the tests stores bad values and expects an exact repair, an exact warning and
// a flush; the other half stores odd but meaningful values and expects no change, no warning and
// no flush. The counts here set where the numbered keys end: with 9 generators "g8" is still
// judged, while "g9" is ignored.
constexpr int kGens = 9, kManagers = 9, kUpgrades = 12, kAvatars = 4;

void Check(PrefStore& s, Log& log) { CheckSavedState(s, log, kGens, kManagers, kUpgrades, kAvatars); }

// One bad value and its expected outcome. The warning is compared word for word and also labels
// the case when it fails.
struct BadCase {
  std::string key;
  PrefValue stored;
  std::optional<PrefValue> repaired;  // none: the key is removed
  std::string warning;
};

// NaN is unequal even to itself, so a NaN left in the store could not pass the comparison with the
// repaired value.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// A value that cannot be read, or has the wrong kind, falls back to the key's default; one that
// reads well but lies outside its range mostly goes to the nearest bound. So money "12abc" becomes
// "50" but money "-5" becomes "0", and a boost of 1e9 becomes 28800 while an infinite one becomes
// 0. Index keys such as "language" have no nearest bound: 3 goes back to 0, not to 2. Only
// "lastQuit" and "languageSelected" are removed here.
const std::vector<BadCase>& BadCases() {
  // Some rows pin the order of the checks. A minus sign followed by 100,000 digits is reported as
  // negative, not as too long, and a level of 100 nines is reported as above its bound. Numbers
  // are plain digits: "1e30" and " 12" are both refused. The date 2026-02-30 has the right form
  // but does not exist, so form alone is not enough.
  static const std::vector<BadCase> cases{
      {"money", std::int32_t{500}, std::string("50"), "Stored \"money\" has the wrong kind of value; using 50"},
      {"money", std::string(""), std::string("50"), "Stored \"money\" is empty; using 50"},
      {"money", std::string("12abc"), std::string("50"), "Stored \"money\" is not a number; using 50"},
      {"money", std::string("1e30"), std::string("50"), "Stored \"money\" is not a number; using 50"},
      {"money", std::string("-5"), std::string("0"), "Stored \"money\" is negative; using 0"},
      {"level", std::string("0"), std::string("1"), "Stored \"level\" is below 1; using 1"},
      {"level", std::string("-30000000000000000000000"), std::string("1"), "Stored \"level\" is below 1; using 1"},
      {"level", 3.0f, std::string("1"), "Stored \"level\" has the wrong kind of value; using 1"},
      {"idleStoredMoney", std::string(" 12"), std::string("0"), "Stored \"idleStoredMoney\" is not a number; using 0"},
      {"idleStoredMoney", std::string("-1"), std::string("0"), "Stored \"idleStoredMoney\" is negative; using 0"},
      {"lastQuit", std::string("yesterday"), std::nullopt, "Stored \"lastQuit\" is not a date and time; removed"},
      {"lastQuit", std::string("2026-02-30 10:00:00"), std::nullopt,
       "Stored \"lastQuit\" is not a date and time; removed"},
      {"lastQuit", std::string(""), std::nullopt, "Stored \"lastQuit\" is empty; removed"},
      {"lastQuit", std::int32_t{5}, std::nullopt, "Stored \"lastQuit\" has the wrong kind of value; removed"},
      {"recoin", std::int32_t{-1}, std::int32_t{0}, "Stored \"recoin\" is negative; using 0"},
      {"recoin", std::string("12"), std::int32_t{0}, "Stored \"recoin\" has the wrong kind of value; using 0"},
      {"teslaCoin", std::int32_t{-100}, std::int32_t{0}, "Stored \"teslaCoin\" is negative; using 0"},
      {"teslaCoin", 3.0f, std::int32_t{0}, "Stored \"teslaCoin\" has the wrong kind of value; using 0"},
      {"cumulatedRecoin", kNaN, 0.0f, "Stored \"cumulatedRecoin\" is not finite; using 0"},
      {"cumulatedRecoin", kInf, 0.0f, "Stored \"cumulatedRecoin\" is not finite; using 0"},
      {"cumulatedRecoin", -2.0f, 0.0f, "Stored \"cumulatedRecoin\" is negative; using 0"},
      {"boostDuration", 1e9f, 28800.0f, "Stored \"boostDuration\" is above 28800; using 28800"},
      {"boostDuration", kNaN, 0.0f, "Stored \"boostDuration\" is not finite; using 0"},
      {"boostDuration", -kInf, 0.0f, "Stored \"boostDuration\" is not finite; using 0"},
      {"boostDuration", std::int32_t{100}, 0.0f, "Stored \"boostDuration\" has the wrong kind of value; using 0"},
      {"languageSelected", std::string("yes"), std::nullopt,
       "Stored \"languageSelected\" has the wrong kind of value; removed"},
      {"isFirstGeneratorBought", 1.0f, std::int32_t{0},
       "Stored \"isFirstGeneratorBought\" has the wrong kind of value; using 0"},
      {"m2", std::string("1"), std::int32_t{0}, "Stored \"m2\" has the wrong kind of value; using 0"},
      {"notification", std::string("on"), std::int32_t{1},
       "Stored \"notification\" has the wrong kind of value; using 1"},
      {"playerAvatar", std::int32_t{kAvatars}, std::int32_t{0}, "Stored \"playerAvatar\" is out of range; using 0"},
      {"playerAvatar", std::int32_t{-1}, std::int32_t{0}, "Stored \"playerAvatar\" is out of range; using 0"},
      {"language", std::int32_t{3}, std::int32_t{0}, "Stored \"language\" is out of range; using 0"},
      {"language", std::int32_t{-1}, std::int32_t{0}, "Stored \"language\" is out of range; using 0"},
      {"g0", std::int32_t{-5}, std::int32_t{0}, "Stored \"g0\" is negative; using 0"},
      {"g8", 2.0f, std::int32_t{0}, "Stored \"g8\" has the wrong kind of value; using 0"},
      {"mt3", std::int32_t{-1}, std::int32_t{0}, "Stored \"mt3\" is negative; using 0"},
      // Forged or damaged beyond any game: clamped to the bound, never parsed at full length.
      {"money", std::string(1'000'000, '7'), std::string(1000, '9'),
       "Stored \"money\" has more than 1000 digits; using the largest number of 1000 digits"},
      {"idleStoredMoney", std::string(1001, '1'), std::string(1000, '9'),
       "Stored \"idleStoredMoney\" has more than 1000 digits; using the largest number of 1000 digits"},
      {"statMoneyEarned", std::string(5000, '3'), std::string(1000, '9'),
       "Stored \"statMoneyEarned\" has more than 1000 digits; using the largest number of 1000 digits"},
      {"money", std::string("-") + std::string(100'000, '5'), std::string("0"), "Stored \"money\" is negative; using 0"},
      {"level", std::string(100, '9'), std::string("1000000000000"),
       "Stored \"level\" is above 1000000000000; using 1000000000000"},
      {"level", std::string("1000000000001"), std::string("1000000000000"),
       "Stored \"level\" is above 1000000000000; using 1000000000000"},
      {"g4", std::int32_t{2147483647}, std::int32_t{100000000}, "Stored \"g4\" is above 100000000; using 100000000"},
      {"teslaCoin", std::int32_t{2147483647}, std::int32_t{1000000000},
       "Stored \"teslaCoin\" is above 1000000000; using 1000000000"},
      {"cumulatedRecoin", 3e38f, 1e18f, "Stored \"cumulatedRecoin\" is above 1000000000000000000; using 1e+18"},
  };
  return cases;
}

TEST(SaveCheck, EachBadValueGetsItsDefaultOrClampWithOneWarning) {
  for (const BadCase& c : BadCases()) {
    SCOPED_TRACE(c.warning);
    MemoryPrefStore s;
    WriteValues(s, {{c.key, c.stored}});
    s.SetInt("g1", 4);  // a neighbour that must not move
    CapturingLog log;
    Check(s, log);

    // Stops the test here if there is no line, since the next checks read the first one.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    EXPECT_EQ(log.Lines()[0].text, c.warning);
    // The kind is compared along with the value: level must come back as the text "1", not as an
    // integer 1. A removed key has no raw value and matches the empty optional.
    EXPECT_EQ(s.Raw(c.key), c.repaired);
    EXPECT_EQ(s.GetInt("g1", 0), 4);
    // The repair is on disk at once, not only in memory.
    EXPECT_EQ(s.Flushed(), s.All());
  }
}

TEST(SaveCheck, WhatTheGameWritesAndKeysItDoesNotReadAreLeftAlone) {
  MemoryPrefStore s;
  // Thirty digits do not fit a 64-bit integer, so money has to be judged as text.
  s.SetString("money", "123456789012345678901234567890");
  s.SetString("level", "1");
  s.SetString("idleStoredMoney", "0");
  // A real leap day, which a fixed 28 days for February would refuse.
  s.SetString("lastQuit", "2024-02-29 23:59:59");
  s.SetInt("recoin", 0);
  // Exactly on the upper bound, which is still allowed; the boost of 28800 and the g0 of 100000000
  // below test the same edge.
  s.SetInt("teslaCoin", 1000000000);
  // Past what a 32-bit recoin holds: a player who stopped reborning gets there.
  s.SetFloat("cumulatedRecoin", 6.5e9f);
  s.SetFloat("boostDuration", 28800.0f);
  s.SetInt("isFirstGeneratorBought", 1);
  s.SetInt("languageSelected", 1);
  s.SetInt("sound", 0);
  s.SetInt("music", 1);
  s.SetInt("notification", 0);
  s.SetInt("tutarial", 1);
  // The last valid index: 3 with 4 avatars. In the bad cases 4 is already out of range.
  s.SetInt("playerAvatar", kAvatars - 1);
  s.SetInt("language", 2);
  s.SetInt("g0", 100000000);
  s.SetInt("mt8", 0);
  s.SetInt("m8", 1);
  s.SetInt("u0", 0);
  s.SetInt("avatar1", 1);
  // Past the lists, not in the game's form, or not the game's at all: never read, never judged.
  s.SetInt("g9", -5);
  // The leading zero makes this a key the game does not use, so its -1 is no concern of the check.
  s.SetInt("g01", -1);
  s.SetInt("mt12", -3);
  s.SetInt("avatar0", 7);
  s.SetInt("avatar4", 9);
  s.SetInt("u12", 3);
  s.SetString("custom", "");
  const auto before = s.All();

  CapturingLog log;
  Check(s, log);
  // The streamed text is evaluated only when the expectation fails, so reading the first line of
  // an empty log does not happen on success.
  EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].text;
  EXPECT_EQ(s.All(), before);
  // With nothing to repair the store must not be written at all, not even with the same contents.
  EXPECT_EQ(s.FlushCount(), 0);
}

TEST(SaveCheck, IntegerFlagsKeepTheirReading) {
  // The game reads each flag as "equal to 1" or "not 0": any integer has a meaning there,
  // and rewriting it would turn a bought generator or a muted sound into something else.
  const std::vector<std::pair<std::string, std::int32_t>> flags{
      {"isFirstGeneratorBought", 2}, {"languageSelected", 5}, {"sound", 7}, {"music", -1},
      {"tutarial", 3},  {"m2", 2},   {"u11", 9},   {"avatar3", -1}};
  for (const auto& [key, value] : flags) {
    SCOPED_TRACE(key);
    MemoryPrefStore s;
    s.SetInt(key, value);
    CapturingLog log;
    Check(s, log);
    EXPECT_TRUE(log.Lines().empty());
    // The fallback 99 is none of the values in the table, so a key that was removed would show as
    // a mismatch.
    EXPECT_EQ(s.GetInt(key, 99), value);
  }
}

// The boost differs from other amounts here: a finite negative value stays, whereas
// "cumulatedRecoin" at -2 is set to 0. Minus infinity is still repaired, as the table of bad cases
// shows.
TEST(SaveCheck, ABoostThatRanOutBetweenFramesIsNotADamage) {
  // The frame step counts the boost below 0 and the bulk save writes that value.
  for (float left : {-0.016f, -1.0f, 0.0f}) {
    MemoryPrefStore s;
    s.SetFloat("boostDuration", left);
    CapturingLog log;
    Check(s, log);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(s.GetFloat("boostDuration", 99), left);
  }
}

TEST(SaveCheck, ManyBadKeysAreAllRepairedAndASecondRunFindsNothing) {
  MemoryPrefStore s;
  s.SetString("money", "lots");
  s.SetString("level", "-2");
  s.SetInt("g4", -9);
  s.SetString("sound", "loud");
  s.SetFloat("boostDuration", kInf);
  s.SetInt("g3", 10);
  CapturingLog log;
  Check(s, log);
  // One line each for money, level, g4, sound and boostDuration. The sixth key, g3, holds a good
  // value and adds none.
  EXPECT_EQ(log.Lines().size(), 5u);
  EXPECT_EQ(s.GetInt("g3", 0), 10);

  // Every repaired value must pass the check itself. If a default or a clamp lay outside its own
  // range, the player would get the same warning at each start.
  const auto repaired = s.All();
  CapturingLog again;
  Check(s, again);
  EXPECT_TRUE(again.Lines().empty());
  EXPECT_EQ(s.All(), repaired);
}

// Absent keys are not filled in with defaults and cause no warning; the check touches only what is
// stored.
TEST(SaveCheck, AnEmptyStoreIsAFreshInstall) {
  MemoryPrefStore s;
  CapturingLog log;
  Check(s, log);
  EXPECT_TRUE(s.All().empty());
  EXPECT_TRUE(log.Lines().empty());
}

// The kind depends on the key's name alone, not on how many generators or managers exist, so
// "mt10" has a kind although the check above is given 9 managers. The number after the prefix must
// be present, without sign or leading zero, and fit a signed 32-bit integer: 2147483647 is
// accepted and 2147483648 is not. Avatars start at 1, and names are matched in full and by case.
TEST(SaveCheck, KeyKindsFollowTheSavedStateTable) {
  struct Row {
    const char* key;
    std::optional<SavedKind> kind;
  };
  const Row rows[] = {
      {"money", SavedKind::Text},      {"lastQuit", SavedKind::Text},        {"boostDuration", SavedKind::Float},
      {"cumulatedRecoin", SavedKind::Float}, {"recoin", SavedKind::Int},     {"g0", SavedKind::Int},
      {"g2147483647", SavedKind::Int}, {"mt10", SavedKind::Int},             {"m3", SavedKind::Int},
      {"u7", SavedKind::Int},          {"avatar1", SavedKind::Int},          {"languageSelected", SavedKind::Int},
      {"avatar0", std::nullopt},       {"g", std::nullopt},                  {"g07", std::nullopt},
      {"g2147483648", std::nullopt},   {"g-1", std::nullopt},                {"mt", std::nullopt},
      {"Money", std::nullopt},         {"moneyX", std::nullopt},             {"", std::nullopt},
  };
  for (const Row& r : rows) EXPECT_EQ(SavedKeyKind(r.key), r.kind) << r.key;
}

// A save damaged all over still starts the game: each bad key is repaired once and named in
// the log, the loading screen goes away, and play goes on.
TEST(SaveCheck, ADamagedSaveStillStartsTheGameAndPlayGoesOn) {
  scenetest::SceneRuntime game(kGameScene);
  PrefStore& s = game.store;
  s.SetString("money", "lots");
  s.SetString("level", "-3");
  s.SetString("idleStoredMoney", "12x");
  s.SetString("lastQuit", "last Tuesday");
  s.SetFloat("boostDuration", 1e9f);
  s.SetFloat("cumulatedRecoin", kNaN);
  s.SetInt("g0", -4);
  // This key and "tutarial" are sound on purpose; the count of 3 must survive among the damaged
  // ones.
  s.SetInt("g1", 3);
  s.SetInt("language", 9);
  s.SetInt("playerAvatar", 50);
  s.SetInt("tutarial", 1);
  // The damage has to be in the store before this call, because the game reads and repairs its
  // save while starting.
  game.Run(3);

  const std::vector<std::string> repaired{"money",      "level", "idleStoredMoney", "lastQuit", "boostDuration",
                                          "cumulatedRecoin", "g0", "language",        "playerAvatar"};
  for (const std::string& key : repaired) {
    // Counts the warnings that begin with this key in quotes. The closing quote belongs to the
    // prefix, so a longer key that starts the same way is not counted.
    int lines = 0;
    for (const LogLine& l : game.log.Lines())
      lines += l.level == LogLevel::Warning && l.text.rfind("Stored \"" + key + "\" ", 0) == 0;
    EXPECT_EQ(lines, 1) << key;
  }
  scrGameManager& gm = *scrGameManager::Instance();
  EXPECT_FALSE(game.Visible("loadingScreen"));
  // The default put in place of "lots", seen in the running game and not only in the store.
  EXPECT_EQ(gm.currentMoney, 50);
  EXPECT_EQ(game.Handle<UiText>("levelDisplayer").Text(), "Lvl 1");
  EXPECT_EQ(gm.gens[0]->currentGenCount, 0);
  EXPECT_EQ(gm.gens[1]->currentGenCount, 3);
  EXPECT_EQ(gm.languageId, 0);
  // Checked with isfinite because NaN fails any ordinary comparison, whatever the bound.
  EXPECT_TRUE(std::isfinite(gm.cumulatedRecoin));
  // Clamped to 28800 at start-up, but the frames already run may have counted it down, so no exact
  // value is expected.
  EXPECT_LE(gm.currentBoostDuration, 28800);

  // A purchase shows that the repaired values are usable: g0 went from -4 to 0, and buying one
  // makes it 1 both in the manager and in the store.
  game.Press("gen0/buyButton");
  EXPECT_EQ(gm.gens[0]->currentGenCount, 1);
  EXPECT_EQ(s.GetInt("g0", -1), 1);
}

}  // namespace
}  // namespace kw
