// The screen reader's live label: what the game did, gathered, at most once every few seconds.
#include <gtest/gtest.h>

#include <string>

#include "core/scrGameManager.h"
#include "generators/scrGeneratorItem.h"
#include "presentation/announcer.h"
#include "scene_fixture.h"

namespace kw::scenetest {
namespace {

TEST(Announcer, PayoutsMilestonesAndCoinsAreSaidAtMostEveryFewSeconds) {
  SceneRuntime s{kGameScene};
  auto* gm = scrGameManager::Instance();
  gm->currentSupriseTimer = 1e9f;
  s.Run(3);
  UiText& live = s.Handle<UiText>("announcer");
  ASSERT_TRUE(s.Node("announcer").Get<UiAccess>()->Live());
  gm->currentMoney = *ParseBigInt("1000000000");
  s.Press("gen0/closedGenPanel/unlockButton");
  // A manager keeps the farm running: it pays at every cycle.
  gm->BuyManager(0);
  int changes = 0;
  std::string last = live.Text();
  const double seconds = 30;
  for (double t = 0; t < seconds; t += 0.05) {
    s.Run(0.05, 0.05);
    if (live.Text() != last) {
      ++changes;
      last = live.Text();
    }
  }
  EXPECT_NE(last.find("Earned"), std::string::npos) << last;
  EXPECT_GE(changes, 2);
  EXPECT_LE(changes, static_cast<int>(seconds / scrAnnouncer::kEverySeconds) + 1);

  // Milestones and coins join the next words.
  for (int i = 0; i < 5; ++i) s.Press("gen0/buyButton");
  gm->teslaCoin += 7;
  s.Run(scrAnnouncer::kEverySeconds + 0.1, 0.05);
  EXPECT_NE(live.Text().find("passed a milestone"), std::string::npos) << live.Text();
  EXPECT_NE(live.Text().find("+7 Tesla coins"), std::string::npos) << live.Text();
}

}  // namespace
}  // namespace kw::scenetest
