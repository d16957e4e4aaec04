// The choice of BigInt: the game's own operation mix on money of three sizes, for the type the
// game uses (Boost cpp_int with 256 bits inline), Boost's default cpp_int, a 512-bit inline
// cpp_int and GMP's mpz (native only), all timed in the same iterations. Counters: each
// type's median (ns per mix), its ratio to the game's type, and its heap allocations per mix.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../tests/counting_new.h"
#include "ratio.h"
#include "records/bigint.h"

#if KW_HAVE_GMP
#include <boost/multiprecision/gmp.hpp>
#endif

namespace {

namespace mp = boost::multiprecision;
using kw::bench::Clock;
using kw::bench::Median;
using kw::bench::Seconds;
using kw::testing::allocations;

#if KW_HAVE_GMP
// GMP allocates through its own hooks; they count too.
void* GmpAlloc(size_t n) {
  ++allocations;
  return std::malloc(n);
}
void* GmpRealloc(void* p, size_t, size_t n) {
  ++allocations;
  return std::realloc(p, n);
}
void GmpFree(void* p, size_t) { std::free(p); }
const bool kGmpCounted = (mp_set_memory_functions(GmpAlloc, GmpRealloc, GmpFree), true);
#endif

// Money, incomes and prices of a game at one size, as decimal text (how they are saved).
struct Values {
  std::vector<std::string> money, income, price;
};

Values ValuesWithDigits(int digits) {
  Values v;
  for (int i = 0; i < 9; ++i) {
    std::string m(static_cast<size_t>(digits), '0' + static_cast<char>(1 + i));
    v.money.push_back(m);
    v.income.push_back(m.substr(0, static_cast<size_t>(digits) * 2 / 3));
    v.price.push_back(m.substr(0, static_cast<size_t>(digits) - 2));
  }
  return v;
}

template <class Int>
struct Game {
  explicit Game(const Values& v) : saved(v.money) {
    for (size_t i = 0; i < v.money.size(); ++i) {
      money.push_back(*kw::detail::ParseDecimal<Int>(v.money[i]));
      income.push_back(*kw::detail::ParseDecimal<Int>(v.income[i]));
      price.push_back(*kw::detail::ParseDecimal<Int>(v.price[i]));
    }
  }
  std::vector<Int> money, income, price;
  std::vector<std::string> saved;
};

// One round of what a frame and a save do to each row's numbers: a boosted cycle with the
// recoin bonus, the price of a quantity, the affordability test, the money label's digits
// and a saved value read back. The money is put back, so every round sees the same sizes.
template <class Int>
long Arithmetic(Game<Int>& g) {
  long sink = 0;
  for (size_t i = 0; i < g.money.size(); ++i) {
    Int income = g.income[i] * 4;
    income += income * 2500 / 10000;
    g.money[i] += income;
    const Int price = g.price[i] * 14 * 1000 + g.price[i] * 120;
    sink += g.money[i] >= price;
    sink += static_cast<long>(Int(g.money[i] / 1000000000).template convert_to<double>() > 1);
    sink += kw::detail::ParseDecimal<Int>(g.saved[i])->sign();
    g.money[i] -= income;
  }
  return sink;
}

template <class Int>
long Text(const Game<Int>& g) {
  long sink = 0;
  for (const Int& m : g.money) sink += static_cast<long>(kw::detail::DecimalText(m).size());
  return sink;
}

template <class Int>
double TimedMix(Game<Int>& g) {
  const auto t0 = Clock::now();
  long sink = Arithmetic(g) + Text(g);
  const auto t1 = Clock::now();
  benchmark::DoNotOptimize(sink);
  return Seconds(t0, t1);
}

// Heap allocations of one round of the arithmetic (the text itself is a std::string).
template <class Int>
double AllocationsPerMix(Game<Int>& g) {
  const long before = allocations;
  benchmark::DoNotOptimize(Arithmetic(g));
  return static_cast<double>(allocations - before);
}

using Kw256 = kw::BigInt;
using Cpp512 = mp::number<mp::cpp_int_backend<512, 0, mp::signed_magnitude, mp::unchecked,
                                              std::allocator<mp::limb_type>>>;

void BM_BigIntGameMix(benchmark::State& state) {
  const Values values = ValuesWithDigits(static_cast<int>(state.range(0)));
  Game<Kw256> kw256(values);
  Game<mp::cpp_int> plain(values);
  Game<Cpp512> wide(values);
#if KW_HAVE_GMP
  Game<mp::mpz_int> gmp(values);
#endif
  std::vector<double> tKw, tPlain, tWide, tGmp;
  for (auto _ : state) {
    tKw.push_back(TimedMix(kw256));
    tPlain.push_back(TimedMix(plain));
    tWide.push_back(TimedMix(wide));
#if KW_HAVE_GMP
    tGmp.push_back(TimedMix(gmp));
#endif
    state.SetIterationTime(tKw.back());
  }
  const double kw = Median(tKw);
  auto report = [&](const std::string& name, double median, double allocs) {
    state.counters[name + "_ns"] = median * 1e9;
    state.counters[name + "_over_kw256"] = kw > 0 ? median / kw : 0;
    state.counters[name + "_allocs"] = allocs;
  };
  report("kw256", kw, AllocationsPerMix(kw256));
  report("cpp_int", Median(tPlain), AllocationsPerMix(plain));
  report("cpp512", Median(tWide), AllocationsPerMix(wide));
#if KW_HAVE_GMP
  report("mpz", Median(tGmp), AllocationsPerMix(gmp));
#endif
  if (kw256.money != Game<Kw256>(values).money) state.SkipWithError("the mix changed the money");
}
// Early game (12 digits), late game (30), far beyond (60); 256 bits hold 77 digits.
BENCHMARK(BM_BigIntGameMix)->Arg(12)->Arg(30)->Arg(60)->UseManualTime()->Repetitions(5);

}  // namespace
