// Reading a hostile save text: a checksummed export whose money has a million digits is
// refused in time linear in its length, against reading a normal late-game export.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "bench_game.h"
#include "core/save_transfer.h"
#include "ratio.h"

namespace {

using kw::bench::TimeAgainst;

void BM_ImportMillionDigitMoneyVsLateGameText(benchmark::State& state) {
  kw::MemoryPrefStore late;
  kw::bench::WriteLateGameSave(late, kw::LocalDateTime{2026, 3, 1, 9, 0, 0});
  std::map<std::string, kw::PrefValue> forged = late.All();
  forged["money"] = std::string(static_cast<std::size_t>(state.range(0)), '9');
  const std::string hostile = kw::EncodeSave(forged), normal = kw::ExportSave(late);
  kw::MemoryPrefStore into;
  TimeAgainst(
      state,
      [&] {
        if (kw::ImportSave(hostile, into)) state.SkipWithError("the forged text was accepted");
      },
      [&] { benchmark::DoNotOptimize(kw::ImportSave(normal, into)); }, "million_digits", "late_game");
  state.counters["text_bytes"] = static_cast<double>(hostile.size());
}
BENCHMARK(BM_ImportMillionDigitMoneyVsLateGameText)
    ->Arg(1'000'000)
    ->Arg(4'000'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3);

}  // namespace
