// Timing a candidate against its baseline in the same iterations, reported as medians and
// their ratio.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

// Under `valgrind --tool=callgrind --collect-atstart=no` only the timed candidates are
// counted; natively the markers cost nothing.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define KW_PROFILE_TOGGLE() CALLGRIND_TOGGLE_COLLECT
#else
#define KW_PROFILE_TOGGLE() ((void)0)
#endif

namespace kw::bench {

using Clock = std::chrono::steady_clock;
inline double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

// Times `candidate` and `baseline` alternately in every iteration, each followed by
// `settle`, untimed; the iteration time reported is the candidate's, and the counters give
// the medians of both (ns) and the ratio candidate / baseline.
struct Nothing {
  void operator()() const {}
};
template <class Candidate, class Baseline, class Settle = Nothing>
void TimeAgainst(benchmark::State& state, Candidate candidate, Baseline baseline, const std::string& name,
                 const std::string& baseName, Settle settle = {}) {
  std::vector<double> a, b;
  for (auto _ : state) {
    KW_PROFILE_TOGGLE();
    const auto t0 = Clock::now();
    candidate();
    const auto t1 = Clock::now();
    KW_PROFILE_TOGGLE();
    settle();
    const auto t2 = Clock::now();
    baseline();
    const auto t3 = Clock::now();
    settle();
    a.push_back(Seconds(t0, t1));
    b.push_back(Seconds(t2, t3));
    state.SetIterationTime(a.back());
  }
  const double ma = Median(a), mb = Median(b);
  state.counters[name + "_median_ns"] = ma * 1e9;
  state.counters[baseName + "_median_ns"] = mb * 1e9;
  state.counters[name + "_over_" + baseName] = mb > 0 ? ma / mb : 0;
}

}  // namespace kw::bench
