// The score bounds of the services against the balance: the simulator's fastest-levelling
// player must stay inside them, or a retune would have the server refuse honest players.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>

#include "records/game_data.h"
#include "server/score_bounds.h"
#include "sim/record.h"
#include "sim/simulator.h"
#include "sim/strategies.h"

namespace kw {
namespace {

TEST(ServicesBounds, TheFastestFreeRebornsOfAnHourStayUnderTheBoundsPeak) {
  // Six hours of reborn-at-eligible, the strategy that reborns most often: the opening, where
  // a retune moves the pace most. The figure itself comes from a year of it (too long for a
  // test), where the most in an hour was one more than here.
  sim::SimGame game(ShippedData());
  sim::Recorder rec(game, 3600);
  std::unique_ptr<sim::Player> player = sim::MakePlayer(*sim::ParseStrategy("reborn-at-eligible"), game.Step());
  sim::Simulate(game, *player, std::llround(6 * 3600 / game.Step()), &rec);
  rec.Finish(game);
  std::deque<double> hour;
  std::size_t peak = 0;
  for (const sim::Marker& m : rec.Markers()) {
    if (m.kind != sim::Marker::Kind::reborn) continue;
    hour.push_back(m.seconds);
    while (hour.front() <= m.seconds - 3600) hour.pop_front();
    peak = std::max(peak, hour.size());
  }
  std::printf("services bounds: at most %zu free reborns in an hour of reborn-at-eligible; the bound counts %g\n",
              peak, server::kFreeRebornsPeakPerHour);
  EXPECT_GT(peak, 0u);
  EXPECT_LE(static_cast<double>(peak), server::kFreeRebornsPeakPerHour)
      << "the balance levels faster than src/server/score_bounds.h allows: derive its figures again";
}

}  // namespace
}  // namespace kw
