// One frame of the real game scene late in a game: nine rows owned and run by managers, the
// "max" quantity, a cycle ending in the frame so the money changes. The baseline is a frame
// of the same game in which no cycle ends, timed alternately in the same run.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_game.h"
#include "hosts/browser/browser_scene_feed.h"
#include "records/CurrentyConvert.h"

namespace {

using kw::bench::BenchGame;
using kw::bench::OpenLateGame;
using kw::bench::TimeAgainst;

constexpr int kMaxMode = 3;

void FrameAgainstQuietFrame(benchmark::State& state, int mode) {
  BenchGame g;
  OpenLateGame(g, mode);
  const kw::BigInt before = g.Gm().currentMoney;
  TimeAgainst(
      state,
      [&] {
        g.EndACycleNextFrame();
        g.Frame();
        g.Rt().Changes().Clear();
      },
      [&] {
        g.Frame();
        g.Rt().Changes().Clear();
      },
      "cycle_frame", "quiet_frame");
  if (g.Gm().currentMoney <= before) state.SkipWithError("no cycle paid out");
  if (mode == kMaxMode && g.Row(0).genBuyMultiplier < 2) state.SkipWithError("the max quantity found nothing");
}

void BM_GameFrameNineRowsMax(benchmark::State& state) { FrameAgainstQuietFrame(state, kMaxMode); }
BENCHMARK(BM_GameFrameNineRowsMax)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(5);

// The same in quantity x1, where no row counts what the money buys.
void BM_GameFrameNineRowsX1(benchmark::State& state) { FrameAgainstQuietFrame(state, 0); }
BENCHMARK(BM_GameFrameNineRowsX1)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(5);

// The money refresh in that state against formatting the money label's number alone.
void BM_DisplayCurrentMoneyNineRowsMax(benchmark::State& state) {
  BenchGame g;
  OpenLateGame(g, kMaxMode);
  kw::scrGameManager& gm = g.Gm();
  std::string text;
  TimeAgainst(
      state,
      [&] {
        gm.currentMoney += 1;
        gm.DisplayCurrentMoney();
      },
      [&] {
        text = kw::CurrentyConvert::FormatBigInt(gm.currentMoney);
        benchmark::DoNotOptimize(text);
      },
      "display_money", "format_money",
      [&] {
        // The recounts started by the refresh end with the next frame, as in play.
        g.Frame();
        g.Rt().Changes().Clear();
      });
}
BENCHMARK(BM_DisplayCurrentMoneyNineRowsMax)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(5);

// What the browser test measures in the page, natively: the same save in the "max" quantity,
// half-second frames (the fastest row's cycle ends in every one, others now and then), each
// followed by the page's batch of changes as JSON. Counters: medians of the tick and of the
// batch, and batch / tick.
constexpr double kPageLoopStep = 0.5;

void BM_GamePageLoopTickAndBatch(benchmark::State& state) {
  BenchGame g;
  OpenLateGame(g, kMaxMode);
  kw::SceneFeed feed(g.Rt().Tree());
  benchmark::DoNotOptimize(feed.Batch());  // the whole tree, as at a scene load
  std::vector<double> tick, batch;
  for (auto _ : state) {
    KW_PROFILE_TOGGLE();
    const auto t0 = kw::bench::Clock::now();
    g.clock.Advance(kPageLoopStep);
    g.Rt().Tick(kPageLoopStep);
    const auto t1 = kw::bench::Clock::now();
    KW_PROFILE_TOGGLE();
    std::string changes = feed.Batch();
    const auto t2 = kw::bench::Clock::now();
    benchmark::DoNotOptimize(changes);
    tick.push_back(kw::bench::Seconds(t0, t1));
    batch.push_back(kw::bench::Seconds(t1, t2));
    state.SetIterationTime(tick.back());
  }
  const double mt = kw::bench::Median(tick), mb = kw::bench::Median(batch);
  state.counters["tick_median_ns"] = mt * 1e9;
  state.counters["batch_median_ns"] = mb * 1e9;
  state.counters["batch_over_tick"] = mt > 0 ? mb / mt : 0;
}
BENCHMARK(BM_GamePageLoopTickAndBatch)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace
