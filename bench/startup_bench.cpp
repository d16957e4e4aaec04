// Start-up of the game scene (scene build and the first frame, which loads the save) from a
// full late-game save, eight hours after it was written, against start-up from an empty
// store, timed alternately in the same run.
#include <benchmark/benchmark.h>

#include "bench_game.h"

namespace {

using kw::bench::BenchGame;
using kw::bench::TimeAgainst;

constexpr long long kEightHours = 8 * 3600;

void BM_StartUpFullSaveVsFreshStore(benchmark::State& state) {
  BenchGame full, fresh;
  full.clock.Advance(kEightHours);
  kw::MemoryPrefStore save;
  kw::bench::WriteLateGameSave(save, kw::LocalDateTime::FromSeconds(full.clock.LocalNow().ToSeconds() - kEightHours));
  full.store = save;
  // Only one controller lives at a time: each start-up is closed again before the next.
  TimeAgainst(
      state, [&] { full.Open(); }, [&] { fresh.Open(); }, "full_save", "fresh_store",
      [&] {
        if (full.IsOpen()) {
          if (full.Gm().gens.size() != kw::bench::kRows || full.Gm().currentRecoin != 2500)
            state.SkipWithError("the save was not loaded");
          full.Close();
          full.store = save;
        }
        if (fresh.IsOpen()) {
          fresh.Close();
          fresh.store = {};
        }
      });
}
BENCHMARK(BM_StartUpFullSaveVsFreshStore)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace
