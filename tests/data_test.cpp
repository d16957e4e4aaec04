// The shipped data: it loads, a bad file is refused with one error naming the file and the
// field, every label the scenes show has its three translations, and the balance lets a
// new player move from one generator to the next at a growing pace and makes a wise reborn pay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/scrGameManager.h"
#include "generators/scrGeneratorItem.h"
#include "presentation/announcer.h"
#include "presentation/feedback.h"
#include "presentation/page_texts.h"
#include "presentation/scrLanguageDatabase.h"
#include "presentation/scrTutarialManager.h"
#include "presentation/statistics.h"
#include "records/embedded_data.h"
#include "records/game_data.h"
#include "scene_fixture.h"
#include "sim/record.h"
#include "sim/strategies.h"

namespace kw::scenetest {
namespace {

using json = nlohmann::json;

// Parses the embedded text anew on each call, so a test can edit its copy without changing the
// shipped data or what the next case starts from.
json Shipped(const char* file) { return json::parse(EmbeddedFile(file)); }

TEST(ShippedData, ParsesIntoTheNineGeneratorsAndThreeTables) {
  // Starts non-empty so that the check for an empty string below proves that a successful parse
  // clears it.
  std::string error = "untouched";
  auto data = ParseGameData(EmbeddedFile("balance.json"), EmbeddedFile("languages.json"), error);
  ASSERT_TRUE(data.has_value()) << error;
  EXPECT_EQ(error, "");
  std::vector<std::string> names;
  for (const GeneratorData& g : data->generators) names.push_back(g.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Potato Farm", "Wind Mill", "Solar", "Barrage", "Sea Pump", "Tesla",
                                             "Nuclear", "Fusion", "Dyson Hearth"}));
  // A new player's 50 money buys the first farm.
  EXPECT_LE(2 * data->generators[0].basePrice, 50);
  EXPECT_EQ(data->managers.size(), data->generators.size());
  EXPECT_GE(data->upgrades.size(), 12u);
  // One pass notes which kinds occur: a negative id means every generator, other ids a single one,
  // and each upgrade raises income or shortens time. All four must occur somewhere, but not in
  // every combination.
  bool single = false, all = false, income = false, time = false;
  for (const Upgrade& u : data->upgrades) {
    (u.id < 0 ? all : single) = true;
    (u.upgradeType == UpgradeType::increaseValue ? income : time) = true;
  }
  EXPECT_TRUE(single && all && income && time);
  EXPECT_EQ(data->chests.size(), 3u);
  EXPECT_GE(data->avatars.size(), 6u);
  EXPECT_EQ(data->avatars[0].price, 0);
  ASSERT_EQ(data->languages.size(), 3u);
  EXPECT_EQ(data->languages[1].language, LanguageEnum::Turkish);
  // The same address twice: the data is kept in one place and not built again for each caller.
  EXPECT_EQ(&ShippedData(), &ShippedData());
  EXPECT_EQ(ShippedData().textKeys, data->textKeys);
}

// One edit to otherwise shipped data, and the complete error it must cause. The text is compared
// whole, so a new wording in the loader needs the same change here.
struct BrokenCase {
  const char* what;
  const char* file;  // the file that is edited
  std::function<void(json&)> edit;
  std::string error;
};

TEST(GameDataErrors, EachBadFileGivesOneErrorNamingTheFileAndTheField) {
  const std::string b = "data/balance.json: ";
  const std::string l = "data/languages.json: ";
  const std::vector<BrokenCase> cases = {
      {"missing field", "balance", [](json& j) { j["generators"][3].erase("baseTimer"); },
       b + "generators[3].baseTimer: missing (expected a positive integer)"},
      {"text for a number", "balance", [](json& j) { j["generators"][3]["baseTimer"] = "5"; },
       b + "generators[3].baseTimer: expected a positive integer"},
      {"zero cycle", "balance", [](json& j) { j["generators"][3]["baseTimer"] = 0; },
       b + "generators[3].baseTimer: expected a positive integer"},
      {"fraction for an integer", "balance", [](json& j) { j["generators"][0]["basePrice"] = 2.5; },
       b + "generators[0].basePrice: expected a positive integer"},
      {"past 32 bits", "balance", [](json& j) { j["generators"][8]["basePrice"] = 3000000000LL; },
       b + "generators[8].basePrice: expected a 32-bit integer (from -2147483648 to 2147483647)"},
      {"zero divisor", "balance", [](json& j) { j["generators"][1]["recoinDivisor"] = 0; },
       b + "generators[1].recoinDivisor: expected a positive number"},
      {"empty name", "balance", [](json& j) { j["generators"][0]["name"] = ""; },
       b + "generators[0].name: expected a non-empty string"},
      {"not a list", "balance", [](json& j) { j["generators"] = json::object(); },
       b + "generators: expected an array"},
      {"not a record", "balance", [](json& j) { j["generators"][1] = 5; }, b + "generators[1]: expected an object"},
      {"missing top-level value", "balance", [](json& j) { j.erase("chestAnimationSpeed"); },
       b + "chestAnimationSpeed: missing (expected a non-negative number)"},
      {"ids out of order", "balance", [](json& j) { j["generators"][2]["id"] = 5; },
       b + "generators[2].id: expected 2 (generator ids are 0, 1, 2... in list order)"},
      {"too few generators", "balance",
       [](json& j) {
         // Managers are cut along with the generators and the upgrades emptied, so that the count
         // of generators is the only thing wrong. Otherwise nine managers would face three
         // generators, and an upgrade could name a generator that is gone.
         for (const char* list : {"generators", "managers"}) j[list].erase(j[list].begin() + 3, j[list].end());
         j["upgrades"] = json::array();
       },
       b + "generators: expected at least 4 generators, found 3"},
      {"a manager short", "balance", [](json& j) { j["managers"].erase(8); },
       b + "managers: expected one manager per generator (9), found 8"},
      {"manager of another generator", "balance", [](json& j) { j["managers"][4]["id"] = 3; },
       b + "managers[4].id: expected 4 (the manager of generator 4)"},
      {"eight stars", "balance", [](json& j) { j["sprites"]["stars"].erase(8); },
       b + "sprites.stars: expected at least 9 sprites (milestones 0 to 8), found 8"},
      {"three quantity pictures", "balance", [](json& j) { j["sprites"]["quantity"].erase(3); },
       b + "sprites.quantity: expected 4 sprites (x1, x10, x100, max), found 3"},
      {"empty sprite", "balance", [](json& j) { j["sprites"]["stars"][4] = ""; },
       b + "sprites.stars[4]: expected a non-empty string"},
      {"first avatar priced", "balance", [](json& j) { j["avatars"][0]["price"] = 5; },
       b + "avatars[0].price: expected 0 (the first avatar is the free one)"},
      {"upgrade of no generator", "balance", [](json& j) { j["upgrades"][2]["id"] = 9; },
       b + "upgrades[2].id: expected -1 (every generator) or a generator id from 0 to 8"},
      {"upgrade below -1", "balance", [](json& j) { j["upgrades"][0]["id"] = -2; },
       b + "upgrades[0].id: expected -1 (every generator) or a generator id from 0 to 8"},
      {"unknown upgrade kind", "balance", [](json& j) { j["upgrades"][0]["type"] = "faster"; },
       b + "upgrades[0].type: expected \"increaseValue\" or \"ShorterTime\""},
      {"shop selling Tesla coins", "balance", [](json& j) { j["shopItems"][0]["type"] = "teslaCoin"; },
       b + "shopItems[0].type: the shop does not sell Tesla coins (expected \"money\" or \"recoin\")"},
      {"negative chest price", "balance", [](json& j) { j["chests"][1]["price"] = -1; },
       b + "chests[1].price: expected a non-negative integer"},
      {"a table short", "languages", [](json& j) { j["languages"][1]["text"].erase(100); },
       l + "languages[1].text: expected " + std::to_string(Shipped("languages.json")["keys"].size()) +
           " texts, one per key, found " + std::to_string(Shipped("languages.json")["keys"].size() - 1)},
      {"empty translation", "languages", [](json& j) { j["languages"][2]["text"][5] = ""; },
       l + "languages[2].text[5]: expected a non-empty string"},
      {"tables out of order", "languages", [](json& j) { j["languages"][1]["language"] = "German"; },
       l + "languages[1].language: expected \"Turkish\" (tables are English, Turkish, German)"},
      {"two tables", "languages", [](json& j) { j["languages"].erase(2); },
       l + "languages: expected 3 tables (English, Turkish, German), found 2"},
      {"a key twice", "languages", [](json& j) { j["keys"][5] = j["keys"][2]; },
       l + "keys[5]: \"" + Shipped("languages.json")["keys"][2].get<std::string>() + "\" is already text 2"},
      {"no text 100", "languages",
       [](json& j) {
         // Texts appended after id 100 go too, so that exactly ids 0 to 99 are left.
         j["keys"].erase(j["keys"].begin() + 100, j["keys"].end());
         // Every table is cut to the same 100 texts, because the loader also wants one text per
         // key and could report that instead.
         for (auto& t : j["languages"]) t["text"].erase(t["text"].begin() + 100, t["text"].end());
       },
       l + "keys: expected at least 101 texts (the game uses ids 98 and 100), found 100"},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Both files are parsed afresh for each case, so edits don't pile up and the file not under
    // test stays as shipped.
    json balance = Shipped("balance.json");
    json languages = Shipped("languages.json");
    c.edit(std::string(c.file) == "balance" ? balance : languages);
    std::string error;
    // The edited trees are turned back into text, since the loader takes text; each case thus runs
    // through the whole path from parsing to the field checks.
    auto data = ParseGameData(balance.dump(), languages.dump(), error);
    EXPECT_FALSE(data.has_value());
    EXPECT_EQ(error, c.error);
  }
}

TEST(GameDataErrors, TextThatIsNotJsonIsPlacedByLineAndColumn) {
  std::string languages(EmbeddedFile("languages.json"));
  struct {
    std::string balance;
    std::string error;
  } cases[] = {
      {"", "data/balance.json: empty file"},
      {"{\n  \"chestAnimationSpeed\": 0.6,\n  \"generators\": [ }", "data/balance.json: not valid JSON at line 3, column"},
      {"[1, 2]", "data/balance.json: expected an object at the top level"},
  };
  for (auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseGameData(c.balance, languages, error).has_value());
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
  }
  std::string error;
  // The balance is the shipped one here, so the error can only come from the languages.
  EXPECT_FALSE(ParseGameData(EmbeddedFile("balance.json"), "{\"keys\": [", error).has_value());
  // rfind with position 0 matches only at the very start, so this is a test for a prefix.
  EXPECT_EQ(error.rfind("data/languages.json: not valid JSON at line 1, column", 0), 0u) << error;
}

// Collects the ids used by both scenes and by code, then checks both ways: each used id has a text
// in every table, and each text is used. A new text therefore needs a label here, and a component
// that shows texts in a new way must have its ids gathered below.
TEST(GameDataLabels, EveryTranslatedLabelOfBothScenesHasItsThreeTexts) {
  const GameData& d = ShippedData();
  std::set<int> used;
  for (int index : {kTutorialScene, kGameScene}) {
    // Built inside the loop, so one scene is torn down before the next is set up.
    SceneRuntime s{index};
    for (UiNode* n : AllNodes(*s.rt)) {
      // Texts the feedback writes itself, filled in with amounts.
      if (auto* fb = n->Get<scrFeedback>())
        for (int id : fb->ids.All()) {
          EXPECT_GE(id, 0);
          used.insert(id);
        }
      // The tutorial's hints, set by language.
      if (auto* tm = n->Get<scrTutarialManager>()) {
        for (int id : tm->hintTextIds) used.insert(id);
        used.insert(tm->soldTextId);
      }
      if (auto* t = n->Get<scrTranslator>()) {
        SCOPED_TRACE(n->Path());
        used.insert(t->id);
        // Must hold before the cast to size_t further down, where -1 would become a huge index.
        ASSERT_GE(t->id, 0);
        // The label (or a picture's name for screen readers) is its English text before the
        // first language change.
        const auto* text = n->Get<UiText>();
        const auto* access = n->Get<UiAccess>();
        // One of the two is enough, but with neither the next line would go through a null
        // pointer. When a node has both, its visible text is the one compared.
        ASSERT_TRUE(text || access);
        EXPECT_EQ(text ? text->Text() : access->Name(), d.languages[0].text[static_cast<size_t>(t->id)]);
      }
    }
    // The options of the notation drop-down and the announcer's words.
    if (index == kGameScene) {
      // Read only for the game scene, through the manager's global instance.
      for (int id : scrGameManager::Instance()->notationTextIds) used.insert(id);
      for (UiNode* n : AllNodes(*s.rt))
        if (auto* a = n->Get<scrAnnouncer>()) used.insert(a->textIds.begin(), a->textIds.end());
    }
  }
  // Added by hand, as the game uses these two ids by number; the loader refuses tables too short
  // to hold them.
  used.insert(98);
  used.insert(100);
  for (std::string_view key : kPageTextKeys) {
    SCOPED_TRACE(key);
    // Stops at a key the tables lack; its negative id would otherwise join the set and be cast to
    // a huge index below.
    ASSERT_GE(d.TextId(key), 0);
    used.insert(d.TextId(key));
  }
  for (const LanguageDatabase& table : d.languages)
    for (int id : used) {
      // An assert, not an expect, because the next line indexes the table with this id.
      ASSERT_LT(static_cast<size_t>(id), table.text.size()) << id;
      EXPECT_FALSE(table.text[static_cast<size_t>(id)].empty()) << id;
    }
  // Every text of the tables is there for a reason: some label shows it.
  for (size_t id = 0; id < d.textKeys.size(); ++id)
    EXPECT_TRUE(used.count(static_cast<int>(id))) << "text " << id << " (" << d.textKeys[id] << ") is shown nowhere";
}

TEST(GameDataLabels, TheGameScenesLabelsSwitchLanguage) {
  SceneRuntime s{kGameScene};
  s.Run(0.2);
  // The number is the table's position: 0 English, 1 Turkish, 2 German, the order the loader
  // insists on.
  scrGameManager::Instance()->SelectLanguage(1);
  EXPECT_EQ(s.Handle<UiText>("MenuButton/label").Text(), "MENÜ");
  EXPECT_EQ(s.Handle<UiText>("gen0/name").Text(), "Patates Çiftliği");
  scrGameManager::Instance()->SelectLanguage(2);
  EXPECT_EQ(s.Handle<UiText>("settingsTab/label").Text(), "EINSTELLUNGEN");
  // This label shows the word for bought in place of a price; the first avatar is the free one. It
  // has to follow the language too.
  EXPECT_EQ(s.Handle<UiText>("avatarBuy0/price").Text(), "GEKAUFT");
}

// The pacing, played by the simulator's players on the shipped data.
struct Played {
  // Holds all that is left of a run: the game itself is destroyed when Play returns, so the
  // methods below read only what was recorded. Being a unique_ptr, it makes Played movable but not
  // copyable.
  std::unique_ptr<sim::Recorder> rec;
  std::string name;
  // Infinity stands for "never reached". It loses every comparison for the earliest time and fails
  // every upper limit, so callers need a separate check only where they subtract times or want a
  // clear message.
  double Reached(int gen) const {
    const sim::Marker* m = rec->First(sim::Marker::Kind::generator, gen);
    return m ? m->seconds : INFINITY;
  }
  double Last() const { return Reached(static_cast<int>(rec->GeneratorNames().size()) - 1); }
  // Matches the checkpoint's time exactly, with no tolerance, so ask only for times the recorder
  // stores. -1 means there is none, a value no real comparison below accepts.
  BigInt IncomeAt(double seconds) const {
    for (const sim::IncomeAt& i : rec->IncomeCheckpoints())
      if (i.seconds == seconds) return i.incomePerSecond;
    return -1;
  }
};

// Plays until `hours`, or until the last generator's first unit when `untilLast`.
Played Play(const sim::Strategy& s, double hours, bool untilLast = false) {
  sim::SimGame game(ShippedData());
  Played p{std::make_unique<sim::Recorder>(game, 3600), s.Name()};
  std::unique_ptr<sim::Player> player = sim::MakePlayer(s, game.Step());
  // Play is counted in steps, not seconds. With a step of 0.25 s, for example, 2 hours would be 2
  // * 3600 / 0.25 = 28800 steps.
  const long long end = std::llround(hours * 3600 / game.Step());
  // In slices of an hour, so a run that only needs the last generator stops soon after it.
  for (long long to = 0; to < end && !(untilLast && std::isfinite(p.Last()));) {
    // The target counts from the start of the run, not from the last slice, and the final slice is
    // cut at the end: 2.5 hours run to 1, 2 and then 2.5. Stopping early is decided between
    // slices, so play may go on up to an hour after the last generator, but the marker keeps the
    // moment it was reached.
    to = std::min(end, to + std::llround(3600 / game.Step()));
    sim::Simulate(game, *player, to, p.rec.get());
  }
  // Has to come before the return, while the game still exists.
  p.rec->Finish(game);
  return p;
}

// The baseline of the balance tests: it plays without reborns, and the wise player is measured
// against it.
sim::Strategy Greedy() { return *sim::ParseStrategy("greedy"); }

// One line for the log and for failure messages. A generator never reached passes infinity to
// PlayTimeText, which must accept it.
std::string Firsts(const Played& p) {
  std::string out = p.name + " first units at";
  for (size_t i = 0; i < p.rec->GeneratorNames().size(); ++i) out += " " + PlayTimeText(p.Reached(static_cast<int>(i)));
  return out;
}

TEST(Balance, TheOpeningKeepsANewPlayerBuying) {
  const Played p = Play(Greedy(), sim::kOpeningSeconds / 3600);
  std::printf("balance: %s; longest wait %s\n", Firsts(p).c_str(), PlayTimeText(p.rec->LongestOpeningWait()).c_str());
  EXPECT_GE(p.Reached(1), 30) << Firsts(p);  // a first farm's worth of tapping
  // Also fails when the second generator was never bought, since infinity is above the limit.
  EXPECT_LE(p.Reached(1), 120) << Firsts(p);
  // In seconds: no wait in the opening may last longer than ten minutes.
  EXPECT_LE(p.rec->LongestOpeningWait(), 600);
}

TEST(Balance, EachNextGeneratorTakesClearlyLongerToReach) {
  const Played p = Play(Greedy(), 200, true);
  std::printf("balance: %s\n", Firsts(p).c_str());
  const int gens = static_cast<int>(p.rec->GeneratorNames().size());
  // Needed before the differences below. If the last generator were never reached, its gap would
  // be infinite and pass as "longer"; two such times in a row would give NaN.
  ASSERT_TRUE(std::isfinite(p.Last())) << Firsts(p);
  // Starts at 2 because each check compares two gaps and so needs three times. If generators were
  // reached at 0, 60 and 160 seconds, the gaps are 60 and 100, and 100 > 90 passes; at 140 the gap
  // of 80 would fail.
  for (int i = 2; i < gens; ++i) {
    SCOPED_TRACE(p.rec->GeneratorNames()[static_cast<size_t>(i)]);
    EXPECT_GT(p.Reached(i) - p.Reached(i - 1), 1.5 * (p.Reached(i - 1) - p.Reached(i - 2))) << Firsts(p);
  }
}

// The wise reborn player against the one who never reborns: of the gains `--strategy best`
// tries, the one it keeps, the first to the last generator. Only a gain that gets there within
// half the never-reborn player's time can meet the mark, so none is played longer.
struct Wise {
  Played never;  // until its last generator
  // Empty until some gain reaches the last generator within its time, so callers must check it
  // before using it.
  std::optional<sim::Strategy> best;
  // The time that goes with best, in seconds; infinite as long as best is empty.
  double reached = INFINITY;
};

// Plays the baseline first, because its time sets the limit for every gain tried after it. This is
// the slow part of the balance tests, and each test that calls it repeats the whole search.
Wise FindTheWiseGain() {
  Wise w{Play(Greedy(), 200, true), std::nullopt};
  for (double gain : sim::kBestGains) {
    sim::Strategy s;
    s.kind = sim::Strategy::Kind::rebornAtGain;
    s.multiple = gain;
    // Half the baseline's time, turned from seconds into hours: a baseline of 100 hours gives each
    // gain 50. The run also stops soon after its last generator.
    const Played p = Play(s, w.never.Last() / 2 / 3600, true);
    std::printf("balance: %s\n", Firsts(p).c_str());
    // Strictly less: on a tie the gain listed earlier stays, and a run that never got there can't
    // win, as infinity is not less than infinity.
    if (p.Last() < w.reached) {
      w.reached = p.Last();
      w.best = s;
    }
  }
  return w;
}

TEST(Balance, AWiseRebornReachesTheLastGeneratorInHalfTheTime) {
  const Wise w = FindTheWiseGain();
  // Checked first, since the limit of every run in the search was derived from this time.
  ASSERT_TRUE(std::isfinite(w.never.Last())) << Firsts(w.never);
  ASSERT_TRUE(w.best) << "no gain reaches the " << w.never.rec->GeneratorNames().back() << " by "
                      << PlayTimeText(w.never.Last() / 2);
  std::printf("balance: %s at %s against %s\n", w.best->Name().c_str(), PlayTimeText(w.reached).c_str(),
              PlayTimeText(w.never.Last()).c_str());
  EXPECT_LE(w.reached, w.never.Last() / 2);
  // Its first reborn after half an hour to two hours of play.
  const Played opening = Play(*w.best, 2.5);
  // Null when there was no reborn in the 2.5 hours played. That is half an hour beyond the limit
  // below, so a reborn that comes slightly late is reported with its time and not as missing.
  const sim::Marker* first = opening.rec->First(sim::Marker::Kind::reborn);
  ASSERT_TRUE(first);
  // In seconds: from 1800 to 7200.
  EXPECT_GE(first->seconds, 30 * 60);
  EXPECT_LE(first->seconds, 120 * 60);
}

TEST(Balance, AWiseRebornEndsTwoHundredHoursTenTimesRicher) {
  const Wise w = FindTheWiseGain();
  ASSERT_TRUE(w.best);
  // 720000 seconds, which has to equal a recorded checkpoint exactly for IncomeAt to find it.
  const double end = 200 * 3600;
  // Played again in full, because the baseline inside Wise stopped soon after its last generator
  // and has no income for hour 200.
  const Played never = Play(Greedy(), 200);
  const Played wise = Play(*w.best, 200);
  std::printf("balance: income at 200 h %s with %s, %s without reborns\n", ToDecimal(wise.IncomeAt(end)).c_str(),
              wise.name.c_str(), ToDecimal(never.IncomeAt(end)).c_str());
  // Rules out the -1 of a missing checkpoint, and an income of 0, of which ten times would be met
  // by anything.
  ASSERT_GT(never.IncomeAt(end), 0);
  // Multiplying keeps the comparison in whole numbers: against 50, the wise player needs at least
  // 500.
  EXPECT_GE(wise.IncomeAt(end), 10 * never.IncomeAt(end));
}

}  // namespace
}  // namespace kw::scenetest
