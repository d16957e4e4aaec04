// One frame of the real game scene late in a game: nine rows owned and run by managers, the
// "max" quantity, a cycle ending in the frame so the money changes. The baseline is a frame
// of the same game in which no cycle ends, timed alternately in the same run.
#include <benchmark/benchmark.h>

#include "bench_game.h"
#include "presentation/CurrentyConvert.h"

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

}  // namespace
