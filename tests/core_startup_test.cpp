// Start-up: what the controller loads from the store, what it shows, and the loading screen.
#include <gtest/gtest.h>

#include <ostream>

#include "core_fixture.h"

namespace kw::coretest {
namespace {

// Checks the state the controller reaches in its first frame from a given store, and how the
// loading screen goes away after it. A test fills the store first, then Start builds the scene and
// loads, and ExpectLoaded compares the controller's fields and widgets with a LoadedState whose
// defaults are a fresh game. Unusable values must give a default and a warning instead of stopping
// the sequence. The last tests use the small scene for the coin gates and for a second controller.
class CoreStartup : public ::testing::Test {
 protected:
  CoreStartup() { w.gameScene = true; }
  CoreWorld w;
};

TEST_F(CoreStartup, FreshStoreGivesTheFreshGame) {
  w.Start();
  scrGameManager& gm = *w.gm;
  ExpectLoaded(gm, LoadedState{});
  EXPECT_TRUE(gm.loadingScreen->IsShown());
  for (const Generator& g : w.db->dbGens) {
    EXPECT_EQ(g.currentCount, 0);
    EXPECT_EQ(g.currentTimer, 0);
    EXPECT_FALSE(g.isAutomated);
  }
  // A missing key takes its default silently; a warning is meant for a stored value that cannot be
  // used.
  for (const LogLine& l : w.log.Lines()) EXPECT_NE(l.level, LogLevel::Warning) << l.text;
}

TEST_F(CoreStartup, SavedStateIsLoaded) {
  PrefStore& s = *w.store;
  // Thirty digits, so the money has to be read as a big integer.
  s.SetString("money", "123456789012345678901234567890");
  s.SetString("level", "12");
  s.SetFloat("boostDuration", 12.5f);
  s.SetInt("recoin", 250);
  s.SetFloat("cumulatedRecoin", 3.5f);
  s.SetInt("teslaCoin", 42);
  s.SetInt("isFirstGeneratorBought", 2);  // any value but 0 counts
  s.SetInt("language", 2);
  s.SetInt("playerAvatar", 2);
  s.SetInt("sound", 0);
  s.SetInt("music", 1);
  s.SetInt("notification", 5);  // only 1 means on
  s.SetInt("m0", 1);
  s.SetInt("g0", 4);
  s.SetInt("mt1", 7);
  w.Start();

  LoadedState e;
  e.money = "123456789012345678901234567890";
  e.level = "12";
  e.boost = 12.5f;
  e.recoin = 250;
  e.cumulatedRecoin = 3.5f;
  e.teslaCoin = 42;
  e.firstGeneratorBought = true;
  e.language = 2;
  e.avatar = 2;
  e.sound = false;
  e.notification = false;
  ExpectLoaded(*w.gm, e);

  // The records carry the saved values and the hired manager; every row knows the recoin.
  EXPECT_TRUE(w.db->dbGens[0].isAutomated);
  EXPECT_FALSE(w.db->dbGens[1].isAutomated);
  EXPECT_EQ(w.db->dbGens[0].currentCount, 4);
  EXPECT_EQ(w.db->dbGens[1].currentTimer, 7);
  for (scrGeneratorItem* row : w.rows) EXPECT_EQ(row->currentRecoin, 250);
  EXPECT_EQ(w.rows[0]->currentGenCount, 4);
}

// A stored number the game cannot read must not stop the start-up: the default is used, a
// warning names the key, and the loading screen still goes away.
struct BadText {
  const char* key;
  const char* text;
  // The whole log line, default included, because HasWarning compares for equality.
  const char* warning;
};
std::ostream& operator<<(std::ostream& o, const BadText& c) { return o << c.key << " = \"" << c.text << "\""; }


class CoreStartupBadText : public ::testing::TestWithParam<BadText> {};

TEST_P(CoreStartupBadText, DefaultWarningAndStartUpGoesOn) {
  const BadText& p = GetParam();
  CoreWorld w;
  w.gameScene = true;
  w.store->SetString(p.key, p.text);
  w.Start();
  EXPECT_TRUE(w.HasWarning(p.warning));
  // The rest of the state must be the fresh one too, so one bad value does not disturb the other
  // keys.
  ExpectLoaded(*w.gm, LoadedState{});
  // Long enough to pass the two seconds after which the loading screen closes.
  w.Play(2.5);
  EXPECT_TRUE(w.log.Contains("Loading done"));
  EXPECT_FALSE(w.gm->loadingScreen->IsShown());
}

// The text is a number as a whole or not at all: 12a does not count as 12, and a leading space, an
// exponent, a fraction or a lone sign is refused. Empty text has a warning of its own.
INSTANTIATE_TEST_SUITE_P(
    Keys, CoreStartupBadText,
    ::testing::Values(BadText{"money", "12a", "Stored \"money\" is not a number; using 50"},
                      BadText{"money", "", "Stored \"money\" is empty; using 50"},
                      BadText{"money", "1e9", "Stored \"money\" is not a number; using 50"},
                      BadText{"money", " 70", "Stored \"money\" is not a number; using 50"},
                      BadText{"level", "1.5", "Stored \"level\" is not a number; using 1"},
                      BadText{"level", "-", "Stored \"level\" is not a number; using 1"},
                      BadText{"idleStoredMoney", "lots", "Stored \"idleStoredMoney\" is not a number; using 0"}));

TEST_F(CoreStartup, AvatarPositionOutsideTheListShowsTheFreeOne) {
  w.store->SetInt("playerAvatar", 7);
  w.Start();
  EXPECT_TRUE(w.HasWarning("Stored \"playerAvatar\" is out of range; using 0"));
  EXPECT_EQ(w.gm->playerAvatar->GetSprite(), w.gm->avatarList[0].avatar);
  EXPECT_EQ(w.gm->profileAvatar->GetSprite(), w.gm->avatarList[0].avatar);
}

TEST_F(CoreStartup, LoadingScreenClosesTwoSecondsAfterStartUp) {
  w.Start();
  EXPECT_TRUE(w.gm->loadingScreen->IsShown());
  w.Play(1.5);
  EXPECT_TRUE(w.gm->loadingScreen->IsShown());
  EXPECT_FALSE(w.log.Contains("Loading done"));
  w.Play(0.5);
  EXPECT_FALSE(w.gm->loadingScreen->IsShown());
  // Longer play must not run the delayed call again.
  w.Play(5);
  EXPECT_EQ(w.log.Count("Loading done"), 1);
}

TEST(CoreStartupSmallScene, EveryTeslaCoinGateIsGatheredShownOrHidden) {
  CoreWorld w;
  w.Start();
  // Compares the pointers in order, so the gates must be gathered as they stand in the scene: the
  // one on the canvas, then the one in the menu panel.
  EXPECT_EQ(w.gm->tcControlList, w.gates);
  ASSERT_FALSE(w.gates.back()->Node().IsShownInHierarchy());
}

TEST(CoreStartupSmallScene, OneControllerSurvivesALaterSceneWithAnotherCopy) {
  CoreWorld w;
  w.Start();
  w.Play(2.5);  // the loading screen's delayed call is done
  scrGameManager* first = w.gm;
  // Taken before the scene changes, to prove afterwards that the surviving node is the old one and
  // the newcomer is gone.
  const int firstNode = first->Node().Id();
  first->currentMoney = 1234;

  w.rt->LoadScene(2);
  EXPECT_EQ(scrGameManager::Instance(), first);
  EXPECT_EQ(w.rt->Tree().CountNamed("gameManager"), 1);
  EXPECT_EQ(w.rt->Tree().Find("gameManager")->Id(), firstNode);
  EXPECT_EQ(first->currentMoney, 1234);

  w.Close();
  // The instance must be cleared when a run ends, or the next run would find a pointer to a dead
  // controller.
  EXPECT_EQ(scrGameManager::Instance(), nullptr);
}

}  // namespace
}  // namespace kw::coretest
