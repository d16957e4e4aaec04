// A day of automated play on the real game, and the invariant checker that watches it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <functional>
#include <sstream>

#include "core/scrGameManager.h"
#include "generators/scrGeneratorItem.h"
#include "scene_fixture.h"
#include "soak.h"

namespace kw {
namespace {

// Runs the automated player over a full game day, then turns to the checker that judged it. The
// first test plays 24 hours once for each of two seeds and wants no broken invariant, at least one
// purchase and one restart, and no errors. The second damages a fresh game in one way per case and
// compares the checker's whole answer, so a checker that missed a break could not make the long
// run pass unnoticed.
TEST(Soak, ADayOfPlayKeepsEveryInvariant) {
  for (std::uint64_t seed : {1u, 2u}) {
    std::ostringstream progress;
    soak::Options o;
    o.hours = 24;
    o.seed = seed;
    o.progressLines = 0;
    const soak::Report r = soak::Run(o, progress);
    std::string breaks;
    for (const std::string& b : r.breaks) breaks += b + "\n";
    EXPECT_TRUE(r.ok()) << "seed " << seed << ":\n" << breaks << progress.str();
    EXPECT_EQ(r.hours, 24);
    // The player really played: it bought, and the game ran through restarts.
    EXPECT_GT(r.purchases, 0);
    EXPECT_GT(r.restarts, 0);
    EXPECT_EQ(r.errors, 0) << progress.str();
  }
}

// The game scene a few seconds in.
struct Game : scenetest::SceneRuntime {
  Game() : SceneRuntime(kGameScene) { Run(3); }
  scrGameManager& gm() const { return *scrGameManager::Instance(); }
};

// An untouched game must give an empty list first; otherwise the exact comparisons below would mix
// the damage with breaks that were there already.
TEST(Soak, TheCheckerSeesEachKindOfBreak) {
  {
    // One game at a time: the controller is a single instance.
    const Game intact;
    ASSERT_TRUE(soak::InvariantBreaks(intact.gm(), intact.store).empty());
  }

  struct Case {
    const char* what;
    std::function<void(Game&)> breakIt;
    // The full list in order, so an extra report fails as well as a missing one. One edit can earn
    // two: money stored as "much" needs repair and also does not survive export and import.
    std::vector<std::string> expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<Case> cases{
      {"money", [](Game& x) { x.gm().currentMoney = -1; }, {"money is below 0: -1"}},
      {"level", [](Game& x) { x.gm().currentLevel = 0; }, {"level is below 1: 0"}},
      {"Tesla coins", [](Game& x) { x.gm().teslaCoin = -3; }, {"Tesla coins are below 0: -3"}},
      {"a float", [nan](Game& x) { x.gm().cumulatedRecoin = nan; }, {"controller cumulatedRecoin is nan"}},
      {"a boost", [](Game& x) { x.gm().currentBoostDuration = 40000; },
       {"controller currentBoostDuration is 40000"}},
      {"a row", [](Game& x) { x.gm().gens[2]->currentGenCount = -1; }, {"gen2 owns -1 units"}},
      {"a row's float",
       [](Game& x) { x.gm().gens[0]->currentProgressTime = std::numeric_limits<float>::infinity(); },
       {"gen0 currentProgressTime is inf"}},
      {"a stored value",
       [](Game& x) { x.store.SetString("money", "much"); },
       {"the store needs repair: Stored \"money\" is not a number; using 50",
        "key \"money\" does not survive export and import"}},
      {"a key not of the game", [](Game& x) { x.store.SetInt("cheat", 1); },
       {"key \"cheat\" does not survive export and import"}},
  };
  for (const Case& c : cases) {
    // Built inside the loop so that each game is gone before the next one takes over the single
    // controller.
    Game broken;
    c.breakIt(broken);
    EXPECT_EQ(soak::InvariantBreaks(broken.gm(), broken.store), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace kw
