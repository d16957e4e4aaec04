// Price of many units and the fourth quantity mode's count: closed form against the unit-by-unit
// baseline, both timed in the same iteration; the counters carry the ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <memory>
#include <string>

#include "generators/scrGeneratorItem.h"
#include "ratio.h"

namespace {

using kw::BigInt;
using kw::scrGeneratorItem;
using Clock = std::chrono::steady_clock;

// A row past every milestone, with the balance of the worked price examples.
std::unique_ptr<scrGeneratorItem> MakeRow(int count) {
  auto g = std::make_unique<scrGeneratorItem>();
  g->genBasePrice = 10;
  g->genBaseIncome = 1;
  g->genPriceMultiplier = 2;
  g->incomeMultiplier = 128;
  g->genBuyHandicap = 14;
  g->ChangeCurrentGenCount(count);
  return g;
}

BigInt UnitByUnit(const scrGeneratorItem& g, int n) {
  BigInt sum = 0;
  for (int k = g.currentGenCount; k < g.currentGenCount + n; ++k) sum += g.UnitPrice(k);
  return sum;
}

// Counting up one unit at a time while the money lasts.
int CountUp(const scrGeneratorItem& g, const BigInt& money) {
  BigInt spent = 0;
  int n = 0;
  while (g.currentGenCount + n < INT_MAX) {
    spent += g.UnitPrice(g.currentGenCount + n);
    if (spent > money) break;
    ++n;
  }
  return n;
}

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Times the candidate and the baseline in the same iteration and checks they agree; the
// reported time is the pair's, the counters give each one and their ratio.
template <class Candidate, class Baseline>
void AgainstBaseline(benchmark::State& state, Candidate candidate, Baseline baseline, const std::string& name,
                     const std::string& baseName) {
  double a = 0, b = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    auto x = candidate();
    benchmark::DoNotOptimize(x);
    auto t1 = Clock::now();
    auto y = baseline();
    benchmark::DoNotOptimize(y);
    auto t2 = Clock::now();
    if (x != y) state.SkipWithError("candidate and baseline disagree");
    a += Seconds(t0, t1);
    b += Seconds(t1, t2);
  }
  const double it = static_cast<double>(state.iterations());
  state.counters[name + "_ns"] = a / it * 1e9;
  state.counters[baseName + "_ns"] = b / it * 1e9;
  state.counters[baseName + "_over_" + name] = b / a;
}

void BM_PriceOf100Units(benchmark::State& state) {
  auto g = MakeRow(1000);
  // The row remembers its last price: a new count each time makes every call work it out.
  int count = 1000;
  AgainstBaseline(
      state,
      [&] {
        g->ChangeCurrentGenCount(count = count == 1000 ? 1001 : 1000);
        return g->CalculateMultipleBuyPrice(100);
      },
      [&] { return UnitByUnit(*g, 100); }, "closed", "unit_sum");
}
BENCHMARK(BM_PriceOf100Units)->Repetitions(5)->ReportAggregatesOnly(true);

// Money worth exactly `units` units from 1000 owned.
BigInt MoneyFor(const scrGeneratorItem& g, int units) { return g.CalculateMultipleBuyPrice(units); }

void BM_MaxCountSearchVsCountUp(benchmark::State& state) {
  auto g = MakeRow(1000);
  const BigInt money = MoneyFor(*g, static_cast<int>(state.range(0)));
  AgainstBaseline(
      state, [&] { return g->AffordableCount(money); }, [&] { return CountUp(*g, money); }, "search", "count_up");
}
BENCHMARK(BM_MaxCountSearchVsCountUp)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(1000000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The search alone where counting up would take too long: its time should grow with the
// number of digits of the count, not with the count.
void BM_MaxCountSearch(benchmark::State& state) {
  auto g = MakeRow(1000);
  const int units = static_cast<int>(state.range(0));
  const BigInt money = MoneyFor(*g, units);
  for (auto _ : state) {
    int a = g->AffordableCount(money);
    benchmark::DoNotOptimize(a);
    if (a != units) state.SkipWithError("search missed the count");
  }
}
BENCHMARK(BM_MaxCountSearch)->Arg(1000)->Arg(1000000)->Arg(1000000000)->Repetitions(5)->ReportAggregatesOnly(true);

// The search for money worth 10^6 or 10^9 units against the search for 10^3 units, timed
// alternately: the counter `max_1e<k>_over_max_1e3` is their ratio of medians.
void BM_MaxCountSearchScaling(benchmark::State& state) {
  auto g = MakeRow(1000);
  const int units = static_cast<int>(state.range(0));
  const BigInt small = MoneyFor(*g, 1000), large = MoneyFor(*g, units);
  int a = 0, b = 0;
  kw::bench::TimeAgainst(
      state, [&] { benchmark::DoNotOptimize(a = g->AffordableCount(large)); },
      [&] { benchmark::DoNotOptimize(b = g->AffordableCount(small)); },
      "max_1e" + std::to_string(static_cast<int>(std::lround(std::log10(units)))), "max_1e3");
  if (a != units || b != 1000) state.SkipWithError("search missed the count");
}
BENCHMARK(BM_MaxCountSearchScaling)->Arg(1000000)->Arg(1000000000)->UseManualTime()->Repetitions(5);

}  // namespace
