// A save copied out as text and back in: through chat apps that reflow and restyle it, cut
// short, damaged or doctored, and into a store that refuses the write.
#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <string>
#include <vector>

#include "core/save_transfer.h"
#include "hosts/native/sqlite_pref_store.h"
#include "platform/pref_store.h"
#include "save_fixture.h"

namespace kw {
namespace {

using Values = std::map<std::string, PrefValue>;

// Carries saves between stores as text and checks that a good text restores every value, while a
// refused one leaves the receiving store as it was. FullSave is the common sample and FullText its
// export; the tests reflow, cut or alter that text and compare the result with the sample. To
// reach the checks on keys and values, bad contents go through EncodeSave, which gives them a
// valid checksum. Most tests use memory stores, and one goes through a real SQLite file.
const Values& FullSave() {
  static const Values v{
      {"money", std::string("98765432109876543210987654321")},
      {"level", std::string("42")},
      {"idleStoredMoney", std::string("0")},
      {"lastQuit", std::string("2026-03-14 15:09:26")},
      {"recoin", std::int32_t{1234}},
      {"teslaCoin", std::int32_t{7}},
      {"cumulatedRecoin", 12.375f},
      {"boostDuration", -0.016f},
      {"isFirstGeneratorBought", std::int32_t{1}},
      {"g0", std::int32_t{1234567}},
      {"g8", std::int32_t{3}},
      {"mt0", std::int32_t{12}},
      {"m0", std::int32_t{1}},
      {"u3", std::int32_t{1}},
      {"avatar2", std::int32_t{1}},
      {"playerAvatar", std::int32_t{2}},
      {"language", std::int32_t{1}},
      {"languageSelected", std::int32_t{1}},
      {"sound", std::int32_t{0}},
      {"music", std::int32_t{1}},
      {"notification", std::int32_t{1}},
      {"tutarial", std::int32_t{1}},
  };
  return v;
}

// The text is "KW1-", the data, a dash, eight checksum digits and "-END". The tests cut it by
// position: data starts at 4, and the tail takes 1 + 8 + 4 = 13 characters.
std::string FullText() {
  MemoryPrefStore s;
  WriteValues(s, FullSave());
  return ExportSave(s);
}

// A store with something in it, to show a failed import leaves it alone.
struct Target {
  MemoryPrefStore store;
  Target() {
    store.SetString("money", "5");
    store.SetInt("g1", 2);
    // Leaves the flush count at 1, so a refused import that wrote anything, even the same values,
    // would raise it.
    store.Flush();
  }
  void ExpectUntouched() const {
    EXPECT_EQ(store.All(), (Values{{"money", std::string("5")}, {"g1", std::int32_t{2}}}));
    EXPECT_EQ(store.FlushCount(), 1);
  }
};

TEST(SaveTransfer, ExportedTextRestoresTheSameState) {
  const std::string text = FullText();
  MemoryPrefStore into;
  into.SetString("money", "1");
  into.SetInt("g5", 9);  // not in the save: gone after the import
  ImportResult r = ImportSave(text, into);
  ASSERT_TRUE(r) << r.message;
  // The count reported to the player covers the imported keys, not the ones that were dropped from
  // the store.
  EXPECT_EQ(r.keys, static_cast<int>(FullSave().size()));
  EXPECT_EQ(into.All(), FullSave());
  // The test never flushes, so the import must have done it itself.
  EXPECT_EQ(into.Flushed(), FullSave());
}

TEST(SaveTransfer, TextUsesOnlyCharactersChatAppsLeaveAlone) {
  const std::string text = FullText();
  ASSERT_EQ(text.rfind("KW1-", 0), 0u);
  // Prefix, at least one data character, dash, checksum and end marker. The check also keeps the
  // subtractions below from wrapping around on a short text.
  ASSERT_GE(text.size(), 4u + 1 + 1 + 8 + 4);
  EXPECT_EQ(text.substr(text.size() - 4), "-END");
  const std::string data = text.substr(4, text.size() - 4 - 13);
  for (char c : data) {
    EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) << c;
    // I, L and O are easily taken for 1 and 0, so the data does without them; U is not used
    // either.
    EXPECT_EQ(std::string("ILOU").find(c), std::string::npos) << c;
  }
  EXPECT_EQ(text[text.size() - 13], '-');
  for (char c : text.substr(text.size() - 12, 8)) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c))) << c;
}

TEST(SaveTransfer, ExportLeavesOutWhatTheGameCouldNotReadBack) {
  MemoryPrefStore s;
  WriteValues(s, FullSave());
  s.SetString("custom", "x");
  s.SetInt("avatar0", 1);
  // From here on, known keys are given values that cannot be read back. Export drops them instead
  // of repairing them, so the import succeeds without them.
  s.SetString("level", "twelve");
  s.SetFloat("cumulatedRecoin", std::numeric_limits<float>::infinity());
  s.SetInt("lastQuit", 3);
  MemoryPrefStore into;
  ImportResult r = ImportSave(ExportSave(s), into);
  ASSERT_TRUE(r) << r.message;
  // Only three keys are taken out: "custom" and "avatar0" were never part of the sample.
  Values expected = FullSave();
  expected.erase("level");
  expected.erase("cumulatedRecoin");
  expected.erase("lastQuit");
  EXPECT_EQ(into.All(), expected);
}

TEST(SaveTransfer, WhatChatAppsDoToTheTextIsForgiven) {
  const std::string text = FullText();
  // Puts the insert before every nth character except the first: "ABCDE" with n = 2 and "-" gives
  // "AB-CD-E". The text may thus be broken inside the prefix, the checksum or the end marker as
  // well.
  auto every = [](const std::string& s, size_t n, const std::string& insert) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
      if (i && i % n == 0) out += insert;
      out += s[i];
    }
    return out;
  };
  // The replacement is a string because these dashes take three bytes each in UTF-8.
  auto replaceDashes = [](std::string s, const std::string& dash) {
    std::string out;
    for (char c : s) out += c == '-' ? dash : std::string(1, c);
    return out;
  };
  std::string lower = text;
  // The cast is needed because tolower is undefined for negative character values.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string lookalikes = text;  // 0 and 1 read back as O and l
  // Stays within the data. The 1 in "KW1" is the version and the checksum is hexadecimal, so
  // look-alikes are tried in neither.
  for (size_t i = 4; i + 13 < lookalikes.size(); ++i) {
    if (lookalikes[i] == '0') lookalikes[i] = 'O';
    if (lookalikes[i] == '1') lookalikes[i] = 'l';
  }
  const std::vector<std::pair<const char*, std::string>> variants{
      {"wrapped lines", every(text, 40, "\n")},
      {"windows line ends", every(text, 33, "\r\n")},
      {"spaces and tabs around", "  \t" + every(text, 7, " ") + " \n"},
      {"no-break spaces", every(text, 20, "\xC2\xA0")},
      {"zero-width spaces", every(text, 5, "\xE2\x80\x8B")},
      {"byte order mark", "\xEF\xBB\xBF" + text},
      {"en dashes", replaceDashes(text, "\xE2\x80\x93")},
      {"non-breaking hyphens", replaceDashes(text, "\xE2\x80\x91")},
      {"lower case", lower},
      {"look-alike letters", lookalikes},
  };
  for (const auto& [name, variant] : variants) {
    MemoryPrefStore into;
    ImportResult r = ImportSave(variant, into);
    EXPECT_TRUE(r) << name << ": " << r.message;
    EXPECT_EQ(into.All(), FullSave()) << name;
  }
}

TEST(SaveTransfer, EveryCutIsToldAsCutShortAndChangesNothing) {
  const std::string text = FullText();
  // Starts at 1 because an empty text has a message of its own. Even a single "K" counts as cut
  // short, not as a foreign text.
  for (size_t n = 1; n < text.size(); ++n) {
    Target t;
    ImportResult r = ImportSave(text.substr(0, n), t.store);
    ASSERT_FALSE(r) << n;
    EXPECT_EQ(r.message, "The save text is cut short") << text.substr(0, n);
    t.ExpectUntouched();
  }
}

TEST(SaveTransfer, AnyChangedCharacterIsCaught) {
  const std::string text = FullText();
  // The 32 data digits in order of value.
  const std::string digits = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
  const size_t crcAt = text.size() - 12;
  // The prefix and the end marker are left out, since changing them gives other messages, covered
  // in the next test.
  for (size_t i = 4; i < text.size() - 4; ++i) {
    if (i == crcAt - 1) continue;  // the dash
    std::string damaged = text;
    const bool inCrc = i >= crcAt;
    // The new character differs from the old one but is always valid in its place, so only the
    // checksum can reveal it. In the data a step of 7 turns "0" into "7", and "Z", at 31, wraps to
    // 38 - 32 = 6. In the checksum any digit becomes F, and F becomes 0.
    damaged[i] = inCrc ? (text[i] == 'F' ? '0' : 'F') : digits[(digits.find(text[i]) + 7) % 32];
    Target t;
    ImportResult r = ImportSave(damaged, t.store);
    ASSERT_FALSE(r) << i;
    // The last digit also carries unused bits; a change there may show as a stray character.
    EXPECT_TRUE(r.message == "The save text is damaged (checksum)" ||
                r.message == "The save text is damaged (it holds characters that do not belong in it)")
        << i << ": " << r.message;
    t.ExpectUntouched();
  }
}

TEST(SaveTransfer, EachFailureTellsThePlayerWhy) {
  const std::string text = FullText();
  // The text without "KW1-", so that the cases can put another version in front of it.
  const std::string body = text.substr(4);
  Values unknown = FullSave();
  unknown["cheat"] = std::int32_t{1};
  Values wrongKind = FullSave();
  wrongKind["money"] = std::int32_t{1000};
  Values badNumber = FullSave();
  badNumber["level"] = std::string("12x");
  Values badDate = FullSave();
  badDate["lastQuit"] = std::string("tomorrow");
  Values unknownBinary;
  // The key contains a control character, so the expected message does not repeat it, unlike the
  // one for "cheat".
  unknownBinary[std::string("g\x01", 2)] = std::int32_t{1};
  // Checksummed, well formed, and absurd: each such text is refused, naming its key.
  auto with = [](const std::string& key, PrefValue v) {
    Values forged = FullSave();
    forged[key] = std::move(v);
    return EncodeSave(forged);
  };

  struct Case {
    std::string text;
    std::string message;
  };
  // The cases go from the outside of the text inwards: prefix and version, end marker, characters,
  // checksum, then keys and values. A version too large for any integer type must still count as
  // newer. Cutting 12 characters off the body removes the checksum and "-END", so a checksum of
  // five digits and one with a G can be put in their place.
  const std::vector<Case> cases{
      {"", "There is no save text to read"},
      {" \n\t", "There is no save text to read"},
      {"hello there", "This is not a Kilowatt save text"},
      {"Here is my save: " + text, "This is not a Kilowatt save text"},
      {"KWX-" + body, "This is not a Kilowatt save text"},
      {"KW0-" + body, "This is not a Kilowatt save text"},
      {"KW2-" + body, "This save comes from a newer version of the game"},
      {"KW10-" + body, "This save comes from a newer version of the game"},
      {"KW99999999999999999999-" + body, "This save comes from a newer version of the game"},
      {text + "X", "The save text goes on after its end marker"},
      {text + "-END", "The save text goes on after its end marker"},
      {text + ".", "The save text goes on after its end marker"},
      {"KW1-ABC-DEF-GHI-END", "The save text is damaged"},
      {"KW1-" + body.substr(0, body.size() - 3) + "FIN", "The save text is damaged"},
      {"KW1-U" + body, "The save text is damaged (it holds characters that do not belong in it)"},
      {"KW1-" + body.substr(0, body.size() - 12) + "12345-END", "The save text is damaged (checksum)"},
      {"KW1-" + body.substr(0, body.size() - 12) + "1234567G-END", "The save text is damaged (checksum)"},
      {EncodeSave(unknown), "Unknown key \"cheat\""},
      {EncodeSave(unknownBinary), "The save holds a key the game does not know"},
      {EncodeSave(wrongKind), "Key \"money\" has the wrong kind of value"},
      {EncodeSave(badNumber), "Key \"level\" is not a number"},
      {EncodeSave(badDate), "Key \"lastQuit\" is not a date and time"},
      {with("money", std::string(1'000'000, '9')), "Key \"money\" has more than 1000 digits"},
      {with("idleStoredMoney", std::string(1001, '1')), "Key \"idleStoredMoney\" has more than 1000 digits"},
      {with("money", std::string("-12")), "Key \"money\" is negative"},
      {with("level", std::string(100, '4')), "Key \"level\" is above 1000000000000"},
      {with("g3", std::int32_t{2147483647}), "Key \"g3\" is above 100000000"},
      {with("teslaCoin", std::int32_t{-7}), "Key \"teslaCoin\" is negative"},
      {with("cumulatedRecoin", 3e38f), "Key \"cumulatedRecoin\" is above 1000000000000000000"},
      {with("boostDuration", std::numeric_limits<float>::infinity()), "Key \"boostDuration\" is not finite"},
      {with("language", std::int32_t{7}), "Key \"language\" is out of range"},
  };
  for (const Case& c : cases) {
    Target t;
    ImportResult r = ImportSave(c.text, t.store);
    // One case holds a million digits, so only the first 200 characters are printed.
    EXPECT_FALSE(r) << c.text.substr(0, 200);
    EXPECT_EQ(r.message, c.message) << c.text.substr(0, 200);
    t.ExpectUntouched();
  }
}

// The export of an empty store is still a full text with prefix and checksum, unlike an empty
// string, which is refused. Importing it removes what the target held.
TEST(SaveTransfer, AnEmptySaveIsAFreshInstall) {
  MemoryPrefStore empty;
  Target t;
  ImportResult r = ImportSave(ExportSave(empty), t.store);
  ASSERT_TRUE(r) << r.message;
  EXPECT_TRUE(t.store.All().empty());
  EXPECT_TRUE(t.store.Flushed().empty());
}

// A device whose storage is full: the write fails after the contents were replaced.
class RefusingStore : public MemoryPrefStore {
 public:
  bool Flush() override { return false; }
};

// The import has already replaced the values in memory when the flush fails, so it must put the
// old ones back before it returns.
TEST(SaveTransfer, AStoreThatRefusesTheWriteKeepsWhatItHad) {
  RefusingStore s;
  s.SetString("money", "5");
  s.SetInt("g1", 2);
  ImportResult r = ImportSave(FullText(), s);
  EXPECT_FALSE(r);
  EXPECT_EQ(r.message, "The save could not be written; nothing was changed");
  EXPECT_EQ(s.All(), (Values{{"money", std::string("5")}, {"g1", std::int32_t{2}}}));
}

TEST(SaveTransfer, AnImportIsOnDiskWhenItReturns) {
  const savetest::TempDir dir("transfer");
  const std::string path = dir.File("save.db");
  {
    SqlitePrefStore s(path);
    ASSERT_TRUE(s.ok()) << s.error();
    s.SetString("money", "1");
    // This key is flushed to the file first and is not in the imported save, so the reopened store
    // also shows that the import removes old keys on disk.
    s.SetInt("g7", 4);
    ASSERT_TRUE(s.Flush());
    ImportResult r = ImportSave(FullText(), s);
    ASSERT_TRUE(r) << r.message;
  }
  SqlitePrefStore reopened(path);
  EXPECT_EQ(reopened.All(), FullSave());
}

}  // namespace
}  // namespace kw

namespace kw {
namespace {

// A text exported before the game-services records and the bounds came into the save: the
// format is the same, and such texts import as they always did.
TEST(SaveTransfer, AnExportFromAnEarlierVersionStillImports) {
  // Kept as a literal on purpose. A text made anew by EncodeSave would follow any change of the
  // format and no longer prove that old exports can be read.
  const std::string earlier =
      "KW1-0R0GTRKFDXSQ8H3NE9GQ8TBFDR000J210016EC0A082PRSBPCNP02CR20NPPYVK5F4232CHK6G10MWVMC5T46YB3DHJQ60HM6800GX3NEHGQ4"
      "TB1DG10-09F78281-END";
  MemoryPrefStore into;
  ImportResult r = ImportSave(earlier, into);
  ASSERT_TRUE(r) << r.message;
  // Exactly these six keys: nothing the old text lacks is filled in.
  EXPECT_EQ(into.All(), (Values{{"boostDuration", 12.5f},
                                {"g0", std::int32_t{5}},
                                {"level", std::string("3")},
                                {"money", std::string("1234")},
                                {"statCycles", std::string("42")},
                                {"tutarial", std::int32_t{1}}}));
}

// The records of the page's game services travel with the save, and are judged like it.
TEST(SaveTransfer, TheGameServicesRecordsTravelWithTheSave) {
  MemoryPrefStore from;
  WriteValues(from, FullSave());
  // The records are stored as JSON text under a single key.
  from.SetString("services", R"({"board":[{"score":"7","date":"2026-03-01 09:00"}],"ach":{}})");
  MemoryPrefStore into;
  ASSERT_TRUE(ImportSave(ExportSave(from), into));
  EXPECT_EQ(into.GetString("services", ""), from.GetString("services", ""));

  Values forged = FullSave();
  // The array is never closed, so the text is not valid JSON although its checksum is right.
  forged["services"] = std::string("[1,2");
  EXPECT_EQ(ImportSave(EncodeSave(forged), into).message, "Key \"services\" is not a record");
  // The record comes to 70,012 bytes with its braces and key, above the limit of 65,536, and is
  // refused for its length.
  forged["services"] = "{\"board\":\"" + std::string(70000, 'x') + "\"}";
  EXPECT_EQ(ImportSave(EncodeSave(forged), into).message, "Key \"services\" is longer than 65536 bytes");
}

}  // namespace
}  // namespace kw
