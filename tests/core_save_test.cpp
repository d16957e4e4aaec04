// The bulk save (pause, quit, autosave), the Tesla-coin load and the full reset.
#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "core_fixture.h"
#include "hosts/native/sqlite_pref_store.h"

namespace kw::coretest {
namespace {

using Values = std::map<std::string, PrefValue>;

// Fixture on the real game scene. Nothing is opened in the constructor, so a test can still set
// the clock, seed the store or swap it before Start. Checks through Flushed fail when a save sets
// keys without flushing them.
class CoreSave : public ::testing::Test {
 protected:
  CoreSave() { w.gameScene = true; }
  CoreWorld w;
  const Values& Flushed() const { return w.memory.Flushed(); }
  // Reads one flushed key as exactly the type T; an integer saved as a float is a failure, not a
  // conversion. ADD_FAILURE is used because gtest's fatal checks cannot stand in a function that
  // returns a value. The test therefore runs on with a default T, but is still marked failed.
  template <class T>
  T FlushedAs(const std::string& key) const {
    auto it = Flushed().find(key);
    if (it == Flushed().end()) {
      ADD_FAILURE() << "no flushed key " << key;
      return T{};
    }
    const T* v = std::get_if<T>(&it->second);
    if (!v) ADD_FAILURE() << "key " << key << " holds another kind";
    return v ? *v : T{};
  }
};

TEST_F(CoreSave, PauseWritesAndFlushesTheBulkKeys) {
  w.Start();
  scrGameManager& gm = *w.gm;
  gm.currentMoney = *ParseBigInt("98765432109876543210987654321");
  gm.currentBoostDuration = 3.25f;
  gm.currentRecoin = 12;
  gm.cumulatedRecoin = 1.5f;
  gm.teslaCoin = 9;
  // Row i is saved under mt plus i, cut to whole seconds: 12.9 becomes 12 and 0.9 becomes 0.
  w.rows[0]->currentProgressTime = 12.9f;
  w.rows[1]->currentProgressTime = 0.9f;
  w.rows[2]->currentProgressTime = 0;

  w.rt->Pause(true);
  EXPECT_EQ(FlushedAs<std::string>("money"), "98765432109876543210987654321");
  EXPECT_EQ(FlushedAs<std::string>("lastQuit"), "2026-01-01 12:00:00");
  EXPECT_EQ(FlushedAs<std::int32_t>("mt0"), 12);
  EXPECT_EQ(FlushedAs<std::int32_t>("mt1"), 0);
  EXPECT_EQ(FlushedAs<std::int32_t>("mt2"), 0);
  EXPECT_EQ(FlushedAs<float>("boostDuration"), 3.25f);
  EXPECT_EQ(FlushedAs<std::int32_t>("recoin"), 12);
  EXPECT_EQ(FlushedAs<float>("cumulatedRecoin"), 1.5f);
  EXPECT_EQ(FlushedAs<std::int32_t>("teslaCoin"), 9);
  // Counts, level and settings are written by the operations that change them.
  EXPECT_EQ(Flushed().count("level"), 0u);
  EXPECT_EQ(Flushed().count("g0"), 0u);
}

TEST_F(CoreSave, LastQuitFollowsTheLocalClock) {
  // Three seconds from 23:59:58 cross midnight and the month's end, as 2027 is no leap year.
  w.clock.SetLocalNow({2027, 2, 28, 23, 59, 58});
  w.Start();
  w.Play(3);
  w.rt->Quit();
  EXPECT_EQ(FlushedAs<std::string>("lastQuit"), "2027-03-01 00:00:01");
}

TEST_F(CoreSave, QuitSaves) {
  w.Start();
  w.gm->currentMoney = 4321;
  w.rt->Quit();
  EXPECT_EQ(FlushedAs<std::string>("money"), "4321");
}

// Whole seconds of the running cycle are kept; a part of a second is lost.
struct CycleCase {
  float left;
  int saved;
  // False once the saved seconds are 0: such a cycle comes back as not running.
  bool runningAfterRestart;
};
std::ostream& operator<<(std::ostream& o, const CycleCase& c) { return o << c.left << " s left"; }


class CoreSaveCycle : public ::testing::TestWithParam<CycleCase> {};

TEST_P(CoreSaveCycle, RemainingCycleSurvivesARestartInWholeSeconds) {
  const CycleCase& c = GetParam();
  CoreWorld w;
  w.gameScene = true;
  // A cycle of 20 s leaves room for the longest remainder, 12.9 s.
  w.data.generators[0].baseTimer = 20;
  w.store->SetInt("g0", 1);
  w.Start();
  w.rows[0]->isActive = true;
  w.rows[0]->currentProgressTime = c.left;
  w.rt->Quit();
  // The default of -1 tells a missing key from a saved 0.
  EXPECT_EQ(w.store->GetInt("mt0", -1), c.saved);

  w.Start();
  EXPECT_EQ(w.rows[0]->currentProgressTime, static_cast<float>(c.saved));
  EXPECT_EQ(w.rows[0]->isActive, c.runningAfterRestart);
}

INSTANTIATE_TEST_SUITE_P(Cycles, CoreSaveCycle,
                         ::testing::Values(CycleCase{12.9f, 12, true}, CycleCase{12.0f, 12, true},
                                           CycleCase{0.9f, 0, false}, CycleCase{0, 0, false}));

TEST(CoreSaveSmallScene, TeslaCoinsAreLoadedAndShown) {
  CoreWorld w;
  w.store->SetInt("teslaCoin", 7);
  w.Start();
  EXPECT_EQ(w.gm->teslaCoin, 7);
  // The gate on 5 coins opens, the one on 50 stays shut, hidden or not.
  EXPECT_TRUE(w.gates[0]->Node().Get<UiButton>()->Interactable());
  EXPECT_FALSE(w.gates[1]->Node().Get<UiButton>()->Interactable());
}

TEST_F(CoreSave, AutosaveEveryFiveSecondsOfPlay) {
  w.Start();
  w.gm->currentMoney = 777;
  w.Play(4.5);
  // Half a second short of the interval the key does not exist yet, as start-up on an empty store
  // flushes no money.
  EXPECT_EQ(Flushed().count("money"), 0u);
  w.Play(0.5);
  EXPECT_EQ(FlushedAs<std::string>("money"), "777");
  EXPECT_EQ(FlushedAs<std::string>("lastQuit"), "2026-01-01 12:00:05");

  w.gm->currentMoney = 888;
  w.Play(4.5);
  EXPECT_EQ(FlushedAs<std::string>("money"), "777");
  w.Play(0.5);
  EXPECT_EQ(FlushedAs<std::string>("money"), "888");
}

TEST_F(CoreSave, APauseSaveRestartsTheAutosaveCount) {
  w.Start();
  w.Play(3);
  w.Background(5);
  // Set after the pause save, so 999 can reach the store through an autosave alone. Had the count
  // gone on from the 3 s before the pause, it would pass 5 s during the next 3.
  w.gm->currentMoney = 999;
  w.Play(3);
  EXPECT_NE(FlushedAs<std::string>("money"), "999");
  w.Play(2);
  EXPECT_EQ(FlushedAs<std::string>("money"), "999");
}

TEST_F(CoreSave, ResetPanelOpensAndCloses) {
  w.Start();
  w.Press("resetButton");
  EXPECT_TRUE(w.gm->resetPanel->IsShown());
  w.Press("resetCancelButton");
  EXPECT_FALSE(w.gm->resetPanel->IsShown());
  EXPECT_EQ(w.os.quits, 0);
}

// A store with progress in every kind of key.
void SeedProgress(PrefStore& s) {
  s.SetString("money", "5000000");
  s.SetString("level", "5");
  s.SetInt("recoin", 300);
  s.SetFloat("cumulatedRecoin", 12);
  s.SetInt("teslaCoin", 33);
  s.SetFloat("boostDuration", 600);
  s.SetString("idleStoredMoney", "1200");
  s.SetInt("isFirstGeneratorBought", 1);
  s.SetInt("g0", 10);
  s.SetInt("g1", 3);
  s.SetInt("m0", 1);
  s.SetInt("u0", 1);
  s.SetInt("avatar1", 1);
  s.SetInt("playerAvatar", 1);
  s.SetInt("language", 1);
  s.SetInt("languageSelected", 1);
  s.SetInt("sound", 0);
  s.SetInt("music", 0);
  s.SetInt("tutarial", 1);
}

TEST_F(CoreSave, ResetLeavesAFreshInstallWithTheTeslaCoins) {
  SeedProgress(*w.store);
  w.Start();
  w.Play(3);
  w.gm->teslaCoin = 40;  // coins won since the start are kept too
  w.rows[0]->isActive = true;
  // A running cycle is left behind so that the 40 s after the reset would bring in income if the
  // game still paid any.
  w.rows[0]->currentProgressTime = 6.5f;

  w.Press("resetConfirmButton");
  EXPECT_EQ(w.os.quits, 1);
  // Three keys are left: the time of the reset 3 s into play, the idle money at 0 instead of 1200,
  // and the 40 coins held rather than the 33 stored.
  const Values expected{{"lastQuit", std::string("2026-01-01 12:00:03")},
                        {"idleStoredMoney", std::string("0")},
                        {"teslaCoin", std::int32_t{40}}};
  EXPECT_EQ(Flushed(), expected);

  // The host goes on for a moment, then pauses and quits: nothing more is written.
  w.Play(40);
  w.rt->Pause(true);
  w.rt->Quit();
  // The 40 s cover eight autosave intervals. Checking All as well catches a key that was set but
  // not flushed.
  EXPECT_EQ(w.memory.All(), expected);
  EXPECT_EQ(Flushed(), expected);

  w.Start();
  LoadedState fresh;
  fresh.teslaCoin = 40;
  ExpectLoaded(*w.gm, fresh);
  for (scrGeneratorItem* row : w.rows) {
    EXPECT_EQ(row->currentGenCount, 0);
    EXPECT_EQ(row->currentProgressTime, 0);
    EXPECT_FALSE(row->isActive);
  }
  for (const Generator& g : w.db->dbGens) EXPECT_FALSE(g.isAutomated);
}

TEST_F(CoreSave, ResetOnTheDeviceStore) {
  // Declared before the stores, so the file is removed after they are destroyed.
  TempDbPath db("reset");
  const std::string& path = db.path;
  {
    SqlitePrefStore disk(path);
    ASSERT_TRUE(disk.ok()) << disk.error();
    SeedProgress(disk);
    disk.Flush();
    w.store = &disk;
    w.Start();
    w.gm->ResetGame();
    w.rt->Pause(true);
    w.rt->Quit();
    // The world outlives disk, so the run has to end while the store it points to still exists.
    w.Close();
  }
  SqlitePrefStore reopened(path);
  ASSERT_TRUE(reopened.ok()) << reopened.error();
  const Values expected{{"lastQuit", std::string("2026-01-01 12:00:00")},
                        {"idleStoredMoney", std::string("0")},
                        {"teslaCoin", std::int32_t{33}}};
  EXPECT_EQ(reopened.All(), expected);
}

TEST_F(CoreSave, ACrashLosesOnlyWhatCameAfterTheLastSave) {
  TempDbPath db("crash");
  const std::string& path = db.path;
  {
    SqlitePrefStore disk(path);
    w.store = &disk;
    w.Start();
    w.gm->currentMoney = 600;
    w.Play(5);  // autosave
    w.gm->currentMoney = 650;
    // These 4 s stay below the autosave interval, so 650 is not saved and the next run finds 600.
    w.Play(4);
    w.Close();  // no pause, no quit: the process dies here
  }
  {
    SqlitePrefStore disk(path);
    w.store = &disk;
    w.Start();
    EXPECT_EQ(w.gm->currentMoney, 600);
    w.Close();
  }
}

}  // namespace
}  // namespace kw::coretest
