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

namespace {

// Every saved value at the largest the start-up check keeps, 48 hours away: the slowest store
// the bounds allow, against the late-game save of the benchmark above.
void WriteSaveAtTheBounds(kw::PrefStore& store, const kw::LocalDateTime& quitAt) {
  kw::bench::WriteLateGameSave(store, quitAt);
  const std::string most(1000, '9');
  for (int i = 0; i < kw::bench::kRows; ++i) store.SetInt("g" + std::to_string(i), 100'000'000);
  for (const char* key : {"money", "idleStoredMoney", "statMoneyEarned", "statCycles", "statBestIncome"})
    store.SetString(key, most);
  store.SetString("level", "1000000000000");
  store.SetInt("recoin", 2147483647);
  store.SetFloat("cumulatedRecoin", 1e18f);
  store.SetInt("teslaCoin", 1'000'000'000);
  store.SetFloat("boostDuration", 28800);
}

void BM_StartUpAtTheBoundsVsLateGameSave(benchmark::State& state) {
  constexpr long long kTwoDays = 48 * 3600;
  BenchGame bounds, late;
  bounds.clock.Advance(kTwoDays);
  late.clock.Advance(kTwoDays);
  kw::MemoryPrefStore most, typical;
  const auto quit = kw::LocalDateTime::FromSeconds(bounds.clock.LocalNow().ToSeconds() - kTwoDays);
  WriteSaveAtTheBounds(most, quit);
  kw::bench::WriteLateGameSave(typical, quit);
  bounds.store = most;
  late.store = typical;
  TimeAgainst(
      state, [&] { bounds.Open(); }, [&] { late.Open(); }, "at_the_bounds", "late_game",
      [&] {
        if (bounds.IsOpen()) {
          if (!bounds.log.Lines().empty() && bounds.log.Lines()[0].level != kw::LogLevel::Info)
            state.SkipWithError(("a bound was not accepted: " + bounds.log.Lines()[0].text).c_str());
          bounds.Close();
          bounds.store = most;
        }
        if (late.IsOpen()) {
          late.Close();
          late.store = typical;
        }
      });
}
BENCHMARK(BM_StartUpAtTheBoundsVsLateGameSave)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace
