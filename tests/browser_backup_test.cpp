// The browser save's safety nets, checked natively: rolling backups at spaced ages through
// play and clock changes, their restore, and an unreadable record kept aside under a dated
// name. Also the settings' save buttons, which hand their screens to the device.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "browser_fixture.h"
#include "engine/runtime.h"
#include "hosts/browser/browser_backups.h"
#include "hosts/browser/browser_pref_store.h"
#include "hosts/headless/headless_game.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/random.h"
#include "scenes/scenes.h"

namespace kw {
namespace {

using browsertest::FakeMedium;
using nlohmann::json;

// A fixed start makes each time in these tests computable: the dated name 20260301-090000 expected
// further down is this moment written out.
constexpr LocalDateTime kStart{2026, 3, 1, 9, 0, 0};

// Measured on the game's own clock, so it follows Advance and SetLocalNow; a copy stamped later
// than now would give a negative age.
std::int64_t Age(const SaveBackup& b, const GameClock& clock) {
  return clock.LocalNow().ToSeconds() - b.time.ToSeconds();
}

// A game saving every `step` seconds, as the autosave does, with a counter that tells its
// saves apart.
struct Play {
  // The store is built from the medium, log and clock, so they have to stay declared above it:
  // members are initialised in declaration order and destroyed in reverse.
  FakeMedium medium;
  CapturingLog log;
  ManualClock clock{kStart};
  BrowserPrefStore store{medium, log, clock};
  int saves = 0;

  // Counts up before writing, so the first save holds 1 and the n-th holds n. A failed ASSERT
  // leaves only this helper; the calling test goes on.
  void Save() {
    store.SetInt("saves", ++saves);
    ASSERT_TRUE(store.Flush());
  }
  // The clock moves before each save, so the first one lands a step after the present time. A span
  // that is no multiple of the step is overrun: 100 s at 30 s makes 4 saves and ends at 120 s.
  void Run(std::int64_t seconds, int step = 30) {
    for (std::int64_t t = 0; t < seconds; t += step) {
      clock.Advance(step);
      Save();
    }
  }
  // Decodes the copy's record and returns its counter. A record without the counter gives 0, which
  // no save can hold since counting starts at 1.
  int SavesIn(const SaveBackup& b) const {
    DecodedPrefRecord rec = DecodePrefRecord(b.record);
    EXPECT_TRUE(rec.ok);
    auto it = rec.values.find("saves");
    return it == rec.values.end() ? 0 : std::get<std::int32_t>(it->second);
  }
};

// ---------------------------------------------------------------------------------------
// Spacing

TEST(BrowserBackups, PlayKeepsACopyNearEachAgeAndNoMore) {
  Play p;
  // Save 1 falls exactly on kStart and each later one 30 s after the last, so a copy stamped
  // kStart + 300 s must hold 11. The check after the loop relies on this.
  p.Save();
  for (std::int64_t played = 30; played <= 2 * 24 * 3600; played += 30) {
    p.clock.Advance(30);
    p.Save();
    const auto& ring = p.store.Backups();
    // ASSERT rather than EXPECT: the loop makes 5760 saves, and one broken rule would otherwise be
    // reported again at nearly every one of them.
    ASSERT_LE(ring.size(), 2 * kBackupAges.size()) << "after " << played << " s";
    for (size_t i = 1; i < ring.size(); ++i) {
      // The list runs from newest to oldest. Ids must fall strictly, while times may be equal;
      // other tests rely on this order when they take back() as the oldest copy.
      ASSERT_GT(ring[i - 1].id, ring[i].id);
      ASSERT_GE(ring[i - 1].time.ToSeconds(), ring[i].time.ToSeconds());
    }
    // Once play has gone on long enough, some copy is at least each age old, and not much
    // older: at most twice the age, give or take one save.
    for (std::int64_t age : kBackupAges) {
      // An age is checked only after twice that much play. For an age of 600 s the check starts at
      // 1200 s and accepts a copy between 600 and 1230 s old.
      if (played < 2 * age) continue;
      bool found = false;
      for (const SaveBackup& b : ring) found |= Age(b, p.clock) >= age && Age(b, p.clock) <= 2 * age + 30;
      ASSERT_TRUE(found) << "no copy about " << age << " s old after " << played << " s";
    }
  }
  // Each copy holds the record that was saved at its time.
  for (const SaveBackup& b : p.store.Backups())
    EXPECT_EQ(p.SavesIn(b), 1 + (b.time.ToSeconds() - kStart.ToSeconds()) / 30);
  EXPECT_TRUE(p.log.Lines().empty());
}

TEST(BrowserBackups, AClockSetBackKeepsTheCopiesAndTheirSpacing) {
  Play p;
  p.Save();
  p.Run(3 * 3600);
  // Taken by value, because the save after the clock change alters the store's own list and the
  // old times are needed for comparison.
  const std::vector<SaveBackup> before = p.store.Backups();
  ASSERT_GE(before.size(), 4u);

  // Three hours of play end at 12:00 on March 1; the clock then goes to 12:00 on February 28, so
  // every copy kept so far lies in the future when the next save comes.
  p.clock.SetLocalNow(LocalDateTime::FromSeconds(p.clock.LocalNow().ToSeconds() - 24 * 3600));
  p.clock.Advance(30);
  p.Save();
  const auto& after = p.store.Backups();
  // Copies are matched by id, since their times are expected to change. The pointers go into the
  // store's list, so no save may happen while they are in use.
  std::map<std::int64_t, const SaveBackup*> byId;
  for (const SaveBackup& b : after) {
    EXPECT_LE(b.time.ToSeconds(), p.clock.LocalNow().ToSeconds()) << "no copy from the future";
    byId[b.id] = &b;
  }
  // The copies from before move back together; the hour-old one is still an hour old.
  for (size_t i = 1; i < before.size(); ++i) {
    ASSERT_TRUE(byId.count(before[i].id)) << "copy " << before[i].id << " dropped";
    const SaveBackup& newer = *byId.at(before[i - 1].id);
    // Only the distance between neighbours is compared: copies 600 s apart before the change must
    // still be 600 s apart, wherever the whole group was moved to.
    EXPECT_EQ(newer.time.ToSeconds() - byId.at(before[i].id)->time.ToSeconds(),
              before[i - 1].time.ToSeconds() - before[i].time.ToSeconds());
  }
  EXPECT_GE(Age(*byId.at(before.back().id), p.clock), 3600);
  // Moving a copy in time must leave its record alone, so the oldest one still holds the same
  // counter.
  EXPECT_EQ(p.SavesIn(*byId.at(before.back().id)), p.SavesIn(before.back()));
}

TEST(BrowserBackups, AfterDaysAwayTheGameAsItWasLeftIsKept) {
  Play p;
  p.Save();
  p.Run(2 * 3600);
  // One save plus 240 in two hours makes 241. The save after the absence writes 242, so a copy
  // holding 241 is the game as the player left it.
  const int left = p.saves;
  p.clock.Advance(3 * 24 * 3600);
  p.Save();
  bool found = false;
  for (const SaveBackup& b : p.store.Backups()) found |= p.SavesIn(b) == left;
  EXPECT_TRUE(found);
}

TEST(BrowserBackups, TheSetReadsBackAndSkipsWhatIsMalformed) {
  // The second record is not JSON and has quotes and non-ASCII letters: a record is carried as
  // plain text, and its content does not matter to reading the set.
  const std::vector<SaveBackup> set = {{7, {2026, 3, 1, 9, 30, 0}, R"({"money":["string","5"]})"},
                                       {3, {2026, 2, 28, 23, 59, 59}, "text \"quoted\" İş"}};
  DecodedBackups back = DecodeBackups(EncodeBackups(set, 8));
  ASSERT_TRUE(back.ok);
  EXPECT_EQ(back.backups, set);
  EXPECT_EQ(back.nextId, 8);

  // Each entry breaks one rule: id missing, negative, fractional or too large (2^53 + 1, which a
  // double cannot hold exactly), a day that does not exist, a time that is no date, a record that
  // is not text, an id already used, and an entry that is no object.
  const char* bad[] = {
      R"({"time":"2026-03-01 09:00:00","record":"{}"})",
      R"({"id":-1,"time":"2026-03-01 09:00:00","record":"{}"})",
      R"({"id":1.5,"time":"2026-03-01 09:00:00","record":"{}"})",
      R"({"id":9007199254740993,"time":"2026-03-01 09:00:00","record":"{}"})",
      R"({"id":2,"time":"2026-02-30 09:00:00","record":"{}"})",
      R"({"id":2,"time":"yesterday","record":"{}"})",
      R"({"id":2,"time":"2026-03-01 09:00:00","record":{}})",
      R"({"id":1,"time":"2026-03-01 09:00:00","record":"a second copy 1"})",
      R"([1,2])",
  };
  for (const char* entry : bad) {
    SCOPED_TRACE(entry);
    // The sound entry comes first, so for the repeated id 1 the earlier copy wins. Skipped entries
    // with id 2 must not push the next id from 2 to 3.
    DecodedBackups d = DecodeBackups(std::string(R"({"next":2,"backups":[{"id":1,"time":"2026-03-01 09:00:00","record":"{}"},)") +
                                     entry + "]}");
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.backups.size(), 1u);
    EXPECT_EQ(d.backups[0].record, "{}");
    EXPECT_EQ(d.nextId, 2);
  }
  // Here the set as a whole is unusable: no text, cut short, not an object, or without a list of
  // backups. That fails the read, where a single bad entry is merely dropped.
  for (const char* text : {"", "[]", "{\"backups\":{}}", "{\"next\":3}", "{\"backups\":[", "null"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(DecodeBackups(text).ok);
  }
  // New ids stay above every id kept, whatever "next" says.
  EXPECT_EQ(DecodeBackups(R"({"next":1,"backups":[{"id":41,"time":"2026-03-01 09:00:00","record":"{}"}]})").nextId, 42);
}

// ---------------------------------------------------------------------------------------
// The store with its backups

TEST(BrowserBackups, CopiesSurviveAReloadAndARestoreBringsOneBackWhole) {
  Play p;
  p.store.SetString("money", "50");
  p.Save();
  p.Run(20 * 60);
  // These changes come after the 20 minutes of play, so a copy at least 10 minutes old has money
  // 50 and no g0.
  p.store.SetString("money", "999");
  p.store.SetInt("g0", 3);
  p.Save();

  // A second store on the same medium plays the part of a page reload: it knows only what was
  // written.
  BrowserPrefStore reloaded(p.medium, p.log, p.clock);
  ASSERT_EQ(reloaded.Backups(), p.store.Backups());
  // Copied out of the list, as the restore may change the list and the id and time are still
  // needed afterwards.
  const SaveBackup old = reloaded.Backups().back();
  ASSERT_GE(Age(old, p.clock), 10 * 60);

  BrowserPrefStore::Restored r = reloaded.RestoreBackup(old.id);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.message, "The backup of " + old.time.Format() + " was restored");
  EXPECT_TRUE(p.log.Contains("The save was restored from the backup of " + old.time.Format()));
  // g0 is absent here: a restore replaces all values instead of merging the old ones into the
  // present ones.
  const std::map<std::string, PrefValue> expected{{"money", std::string("50")}, {"saves", p.SavesIn(old)}};
  EXPECT_EQ(reloaded.All(), expected);
  // The restore has already written its result, so nothing is left for the next flush; the fresh
  // store below confirms it from the medium.
  EXPECT_FALSE(reloaded.Dirty());
  EXPECT_EQ(BrowserPrefStore(p.medium, p.log, p.clock).All(), expected) << "the restore was written";
  bool stillKept = false;
  for (const SaveBackup& b : reloaded.Backups()) stillKept |= b.id == old.id;
  EXPECT_TRUE(stillKept) << "a restore can be made again";
}

TEST(BrowserBackups, ARestoreThatCannotBeDoneChangesNothing) {
  struct Case {
    const char* what;
    bool damaged, gone, refused;
    const char* message;
  };
  // One flag is set per case, so each failure is met alone and has to give its own message.
  for (const Case& c : {Case{"no such backup", false, true, false, "That backup is no longer kept"},
                        Case{"damaged backup", true, false, false, "That backup is damaged; nothing was changed"},
                        Case{"storage refuses", false, false, true, "The backup could not be written; nothing was changed"}}) {
    SCOPED_TRACE(c.what);
    Play p;
    p.Save();
    // The second save holds money 77 and the first has no money at all, so reading 77 at the end
    // shows that the older state never slipped in.
    p.clock.Advance(30);
    p.store.SetString("money", "77");
    p.Save();
    if (c.damaged) {
      json set = json::parse(p.medium.records.at(BrowserPrefStore::kBackups));
      // Only the text inside one entry is cut short; the set around it stays valid JSON. The store
      // therefore still lists the copy, and the damage shows up only when it is restored.
      set["backups"].back()["record"] = "{\"saves\": [\"int\", 1";
      p.medium.records[BrowserPrefStore::kBackups] = set.dump();
    }
    BrowserPrefStore store(p.medium, p.log, p.clock);
    const auto values = store.All();
    const auto records = p.medium.records;
    // Refusal starts only after the store is open and the snapshots are taken, so it affects the
    // restore's write alone.
    p.medium.refuse = c.refused;
    BrowserPrefStore::Restored r = store.RestoreBackup(c.gone ? 999 : store.Backups().back().id);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(store.All(), values);
    EXPECT_EQ(p.medium.records, records);
    // Room again: the game's own state is what the next save writes.
    p.medium.refuse = false;
    // A change gives the flush something to write, and the record it writes has to carry the
    // untouched money along.
    store.SetInt("g0", 1);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(BrowserPrefStore(p.medium, p.log, p.clock).GetString("money", ""), "77");
  }
}

TEST(BrowserBackups, BackupsThatCannotBeKeptNeverCostTheSave) {
  Play p;
  p.Save();
  p.clock.Advance(90);
  // Refuses just the backups' record, so the save's own record can still be written in the same
  // flush.
  p.medium.refuseOnly = BrowserPrefStore::kBackups;
  const auto ring = p.store.Backups();
  p.Save();
  EXPECT_EQ(BrowserPrefStore(p.medium, p.log, p.clock).GetInt("saves", 0), 2) << "the save itself went through";
  // The list in memory must not run ahead of storage: after the refused write it is still the old
  // one.
  EXPECT_EQ(p.store.Backups(), ring);
  ASSERT_EQ(p.log.Lines().size(), 1u);
  EXPECT_EQ(p.log.Lines()[0].level, LogLevel::Warning);
  EXPECT_EQ(p.log.Lines()[0].text, "The save backups could not be updated (browser storage refused the write)");
  // Tried again with the next save.
  p.medium.refuseOnly.clear();
  p.clock.Advance(30);
  p.Save();
  EXPECT_NE(p.store.Backups(), ring);
  EXPECT_EQ(BrowserPrefStore(p.medium, p.log, p.clock).Backups(), p.store.Backups());

  // A set that cannot be read is started again; the save is read as ever.
  p.medium.records[BrowserPrefStore::kBackups] = "{\"backups\": [";
  // A new log, because the one in Play already holds the warning from above and the count below
  // expects a single line.
  CapturingLog log;
  BrowserPrefStore again(p.medium, log, p.clock);
  EXPECT_TRUE(again.Backups().empty());
  EXPECT_EQ(again.GetInt("saves", 0), 3);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].text, "The save backups could not be read; new ones are kept from the next save on");
  again.SetInt("saves", 4);
  ASSERT_TRUE(again.Flush());
  EXPECT_EQ(BrowserPrefStore(p.medium, log, p.clock).Backups().size(), 1u);
}

// ---------------------------------------------------------------------------------------
// An unreadable record

TEST(BrowserUnreadableSave, KeptAsideUnderTheDateItWasFound) {
  const std::string broken = "{\"money\": [\"string\", \"5";
  // The name is built from the clock's time at the moment the store opens, here kStart as year,
  // month, day, then hour, minute, second.
  const std::string name = "kilowatt.save.broken-20260301-090000";
  struct Case {
    const char* what;
    std::map<std::string, std::string> there;  // besides the broken record
    std::string keptAs;
  };
  // A free name is used as it is. When the name and its -2 hold other text, -3 is next. When the
  // name already holds this very text, it is reused, so repeated reloads do not pile up copies.
  for (const Case& c : {Case{"first time", {}, name},
                        Case{"an older copy of that second", {{name, "older"}, {name + "-2", "other"}}, name + "-3"},
                        Case{"found again before any save", {{name, broken}}, name}}) {
    SCOPED_TRACE(c.what);
    FakeMedium medium;
    medium.records = c.there;
    medium.records[BrowserPrefStore::kRecord] = broken;
    CapturingLog log;
    ManualClock clock{kStart};
    BrowserPrefStore store(medium, log, clock);
    EXPECT_TRUE(store.All().empty());
    EXPECT_EQ(store.KeptAside(), c.keptAs);
    EXPECT_EQ(medium.records.at(c.keptAs), broken);
    for (auto& [n, text] : c.there) EXPECT_EQ(medium.records.at(n), text) << "never written over";
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].text, "The saved game could not be read; it was kept as " + c.keptAs +
                                       " and the game starts afresh");
  }
}

TEST(BrowserUnreadableSave, ACopyTheBrowserRefusesIsSaidSo) {
  FakeMedium medium;
  medium.records[BrowserPrefStore::kRecord] = "not json";
  // Set before the store is built, since the constructor both reads the record and tries to put it
  // aside.
  medium.refuse = true;
  CapturingLog log;
  ManualClock clock{kStart};
  BrowserPrefStore store(medium, log, clock);
  EXPECT_TRUE(store.All().empty());
  // An empty name is how the store tells that no copy was kept.
  EXPECT_TRUE(store.KeptAside().empty());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
  EXPECT_EQ(log.Lines()[0].text,
            "The saved game could not be read, nor kept aside (browser storage refused the copy); the game starts "
            "afresh");
}

// ---------------------------------------------------------------------------------------
// The settings' buttons

TEST(SaveScreens, TheSettingsButtonsAskTheDeviceForTheirScreens) {
  HeadlessOptions world = HeadlessOptions::Bare();
  world.clockStart = kStart;
  HeadlessGame game(world);
  Runtime& rt = game.Open(kGameScene, ShippedData());
  for (const char* button : {"settingsPage/save/backupsButton", "settingsPage/save/exportButton",
                             "settingsPage/save/importButton"}) {
    UiNode* n = rt.Tree().Find(button);
    ASSERT_NE(n, nullptr) << button;
    ASSERT_NE(n->Get<UiButton>(), nullptr) << button;
    // Invoked directly on the button, without a pointer or a visible settings page.
    n->Get<UiButton>()->Invoke();
  }
  // The requests are recorded in the order of the presses, and the comparison also fails if a
  // screen is asked for twice or unprompted.
  EXPECT_EQ(game.os.screens, (std::vector<std::string>{"backups", "export", "import"}));
  EXPECT_EQ(rt.Tree().Find("settingsPage/save/exportButton")->Get<UiButton>()->Binding(), "ShowSaveScreen(export)");
}

}  // namespace
}  // namespace kw
