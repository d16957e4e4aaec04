// The balance simulator: ten minutes of greedy play from a fresh game, event by event against
// frame by frame at the same step, timed alternately in the same run. Both must end with the
// same money; the counters give the ratio and the game hours each plays per wall second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/scrGameManager.h"
#include "ratio.h"
#include "scenes/scenes.h"
#include "sim/simulator.h"
#include "sim/strategies.h"

namespace {

using namespace kw::sim;

constexpr double kSeconds = 600;

std::string PlayTenMinutes(bool byEvents) {
  SimGame game(kw::ShippedData());
  std::unique_ptr<Player> player = MakePlayer(*ParseStrategy("greedy"), game.Step());
  const long long frames = std::llround(kSeconds / game.Step());
  if (byEvents) {
    Simulate(game, *player, frames);
  } else {
    player->Act(game);
    while (game.Frame() < frames) {
      game.Advance(1);
      player->Act(game);
    }
  }
  return kw::ToDecimal(game.Gm().currentMoney);
}

void BM_SimulatorEventsAgainstFrames(benchmark::State& state) {
  std::string events, frames;
  kw::bench::TimeAgainst(
      state, [&] { events = PlayTenMinutes(true); }, [&] { frames = PlayTenMinutes(false); }, "events", "frames");
  if (events != frames) state.SkipWithError("event play and frame-by-frame play disagree");
  const double hours = kSeconds / 3600;
  state.counters["events_game_hours_per_s"] = hours / (state.counters["events_median_ns"] * 1e-9);
  state.counters["frames_game_hours_per_s"] = hours / (state.counters["frames_median_ns"] * 1e-9);
}
BENCHMARK(BM_SimulatorEventsAgainstFrames)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
