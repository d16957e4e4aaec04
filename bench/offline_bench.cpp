// The offline payout at start-up for nine automated rows: two days away against one hour
// away, measured in the same run. Each row settles its time away in whole cycles at once,
// so the ratio should stay near 1 however long the player was gone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "../tests/progression_fixture.h"

namespace {

using kw::test::ProgressionOptions;
using kw::test::ProgressionScene;

constexpr int kRows = 9;
constexpr long long kTwoDays = 172800;
constexpr long long kOneHour = 3600;

ProgressionOptions NineRows() {
  ProgressionOptions o;
  o.rows.clear();
  for (int i = 0; i < kRows; ++i) o.rows.push_back({10 * (i + 1), i + 1, 3 + 2 * i, 2.0f + i, 100 * (i + 1)});
  return o;
}

// Puts back what the previous payout changed, so every call settles the same game.
void SaveAgain(ProgressionScene& s, long long away) {
  for (kw::scrGeneratorItem* row : s.rows) {
    row->isAutomated = true;
    row->isActive = true;
    row->currentProgressTime = 2;
  }
  s.gm->cumulatedRecoin = 0;
  s.gm->currentIdleIncome = 0;
  s.store.SetString("idleStoredMoney", "0");
  s.store.SetFloat("boostDuration", 0);
  s.SavedSecondsAgo(away);
}

double TimedPayout(ProgressionScene& s, long long away) {
  SaveAgain(s, away);
  const auto start = std::chrono::steady_clock::now();
  s.gm->IdleStart();
  const auto stop = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(s.gm->currentIdleIncome);
  return std::chrono::duration<double>(stop - start).count();
}

void BM_IdleStartNineRowsTwoDaysVsOneHour(benchmark::State& state) {
  ProgressionScene s(NineRows());
  for (int i = 0; i < kRows; ++i) {
    const std::string id = std::to_string(i);
    s.store.SetInt("g" + id, i + 1);
    s.store.SetInt("m" + id, 1);
  }
  s.Start();

  double twoDays = 0, oneHour = 0;
  for (auto _ : state) {
    // Interleaved, so drift in the machine's speed hits both alike.
    const double t = TimedPayout(s, kTwoDays);
    oneHour += TimedPayout(s, kOneHour);
    twoDays += t;
    state.SetIterationTime(t);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["baseline_1h_ns"] = oneHour / n * 1e9;
  state.counters["ratio_48h_to_1h"] = oneHour > 0 ? twoDays / oneHour : 0;
}

BENCHMARK(BM_IdleStartNineRowsTwoDaysVsOneHour)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
