// One frame of the real game scene late in a game: nine rows owned and run by managers, the
// "max" quantity, a cycle ending in the frame so the money changes. The baseline is a frame
// of the same game in which no cycle ends, timed alternately in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../tests/allocation_count.h"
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
// followed by the page's batch of changes. The batch of every frame is made both ways, in
// alternating order, by two feeds of the same tree: as the words the page reads and as
// the JSON text the page read before. Counters: medians of the tick and of both batches,
// JSON / words, batch / tick, and allocations per batch (the words' most once warm, the JSON's
// median, and both for a frame without changes).
constexpr double kPageLoopStep = 0.5;

void BM_GamePageLoopTickAndBatch(benchmark::State& state) {
  using kw::testing::allocations;
  BenchGame g;
  OpenLateGame(g, kMaxMode);
  kw::UiTree& tree = g.Rt().Tree();
  kw::SceneFeed words(tree), json(tree);
  words.Tree();  // the whole tree, as at a scene load
  json.Tree();
  std::vector<double> tick, batch, jsonBatch, jsonAllocs;
  // The words' buffers grow and the names cross in the first frames; counted after those.
  constexpr std::size_t kWarmFrames = 20;
  bool warming = true;
  long wordsAllocs = 0;
  std::vector<kw::Change> copy;
  bool wordsFirst = true;
  for (auto _ : state) {
    KW_PROFILE_TOGGLE();
    const auto t0 = kw::bench::Clock::now();
    g.clock.Advance(kPageLoopStep);
    g.Rt().Tick(kPageLoopStep);
    const auto t1 = kw::bench::Clock::now();
    KW_PROFILE_TOGGLE();
    tick.push_back(kw::bench::Seconds(t0, t1));
    copy = tree.Changes().Pending();
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 1)
        for (const kw::Change& c : copy) tree.Changes().Add(c.node, c.kind, c.text, c.number);
      const long a0 = allocations;
      const auto b0 = kw::bench::Clock::now();
      if ((pass == 0) == wordsFirst) {
        benchmark::DoNotOptimize(words.Frame().Words());
        const auto b1 = kw::bench::Clock::now();
        const long used = allocations - a0;
        if (!warming) wordsAllocs = std::max(wordsAllocs, used);
        batch.push_back(kw::bench::Seconds(b0, b1));
      } else {
        std::string text = json.Batch();
        const auto b1 = kw::bench::Clock::now();
        const long used = allocations - a0;
        benchmark::DoNotOptimize(text);
        jsonBatch.push_back(kw::bench::Seconds(b0, b1));
        jsonAllocs.push_back(static_cast<double>(used));
      }
    }
    wordsFirst = !wordsFirst;
    warming = tick.size() < kWarmFrames;
    state.SetIterationTime(tick.back());
  }
  const long q0 = allocations;
  benchmark::DoNotOptimize(words.Frame().Words());
  const long q1 = allocations;
  benchmark::DoNotOptimize(json.Batch());
  const long q2 = allocations;

  const double mt = kw::bench::Median(tick), mb = kw::bench::Median(batch), mj = kw::bench::Median(jsonBatch);
  state.counters["tick_median_ns"] = mt * 1e9;
  state.counters["batch_median_ns"] = mb * 1e9;
  state.counters["json_batch_median_ns"] = mj * 1e9;
  state.counters["json_over_batch"] = mb > 0 ? mj / mb : 0;
  state.counters["batch_over_tick"] = mt > 0 ? mb / mt : 0;
  state.counters["batch_allocs_most"] = static_cast<double>(wordsAllocs);
  state.counters["json_allocs_median"] = kw::bench::Median(jsonAllocs);
  state.counters["quiet_batch_allocs"] = static_cast<double>(q1 - q0);
  state.counters["quiet_json_allocs"] = static_cast<double>(q2 - q1);
}
BENCHMARK(BM_GamePageLoopTickAndBatch)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace
