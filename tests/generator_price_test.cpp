// The price curve: worked examples, and the closed form against the unit-by-unit sum.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

#include "generator_fixture.h"

namespace kw {
namespace {

using testing::DefiningPrice;
using testing::GeneratorScene;
using testing::TestRecord;

constexpr int kMax = std::numeric_limits<int>::max();

TEST(GeneratorPriceTest, WorkedExamples) {
  GeneratorScene s(1);
  auto& g = s.SetUp(0, TestRecord(0, 0));
  EXPECT_EQ(g.CalculateMultipleBuyPrice(1), 20);
  EXPECT_EQ(g.CalculateMultipleBuyPrice(10), 650);
  for (int n : {0, -1, std::numeric_limits<int>::min()}) EXPECT_EQ(g.CalculateMultipleBuyPrice(n), 0) << n;

  // The income enters from the unit bought at 26 on, with the income of the units owned now.
  g.ChangeCurrentGenCount(25);
  EXPECT_EQ(g.UnitPrice(25), 10 * 26 + 10 * 3);
  EXPECT_EQ(g.CalculateMultipleBuyPrice(1), 10 * 26 + 10 * 3);
  EXPECT_EQ(g.UnitPrice(26), 10 * 27 + 10 * 3 + (25 + 10 + 5) * 2 * 3);
  g.ChangeCurrentGenCount(26);
  EXPECT_EQ(g.CalculateMultipleBuyPrice(1), 10 * 27 + 10 * 3 + (26 + 10 + 5) * 2 * 3);

  // 30 units, past the milestones at 5 and 25.
  auto& h = s.SetUp(0, TestRecord(0, 30));
  ASSERT_EQ(h.incomeMultiplier, 8);
  EXPECT_EQ(h.currentIncome(), 256);
  EXPECT_EQ(h.CalculateMultipleBuyPrice(1), 2398);
}

struct PriceState {
  const char* name;
  long long basePrice, baseIncome;
  int handicap, priceMultiplier, incomeMultiplier;
};

const PriceState kStates[] = {
    {"worked-example balance", 10, 1, 1, 2, 1},
    {"all milestones, no income weight", 10, 1, 14, 0, 128},
    {"large balance", 987654321, 123456789, 3, 7, 18},
    {"32-bit extremes", 1, 2147483647, 1, 2147483647, 2147483647},
};

void Apply(scrGeneratorItem& g, const PriceState& st, int count) {
  g.genBasePrice = st.basePrice;
  g.genBaseIncome = st.baseIncome;
  g.genBuyHandicap = st.handicap;
  g.genPriceMultiplier = st.priceMultiplier;
  g.incomeMultiplier = st.incomeMultiplier;
  g.ChangeCurrentGenCount(count);
}

TEST(GeneratorPriceTest, ClosedFormEqualsTheUnitByUnitSum) {
  GeneratorScene s(1);
  auto& g = s.Row(0);
  // Across the income threshold (25/26), blocks of ten and the milestone counts.
  const int counts[] = {-35, -11, -10, -1, 0, 1, 9, 10, 24, 25, 26, 27, 49, 50, 99, 100, 101, 499, 500, 999, 1000, 12345};
  const int quantities[] = {1, 2, 9, 10, 11, 16, 25, 26, 27, 100, 101, 1000};
  for (const auto& st : kStates)
    for (int c : counts)
      for (int n : quantities) {
        Apply(g, st, c);
        ASSERT_EQ(g.CalculateMultipleBuyPrice(n), DefiningPrice(g, n)) << st.name << ", " << n << " from " << c;
      }
}

TEST(GeneratorPriceTest, ClosedFormNearThe32BitLimit) {
  GeneratorScene s(1);
  auto& g = s.Row(0);
  for (const auto& st : kStates) {
    for (int c : {kMax - 1000, kMax - 47, kMax - 1, kMax})
      for (int n : {1, 2, 47, 48, 100, 1000}) {
        Apply(g, st, c);
        ASSERT_EQ(g.CalculateMultipleBuyPrice(n), DefiningPrice(g, n)) << st.name << ", " << n << " from " << c;
      }
    // A moderate run up to the limit itself.
    Apply(g, st, kMax - 100000);
    ASSERT_EQ(g.CalculateMultipleBuyPrice(100000), DefiningPrice(g, 100000)) << st.name;
  }
}

// Without the income weight: P × (H × Σ(k + 1) + Σ(k / 10 + 1)) over k = a .. a + n − 1, in
// BigInt throughout, the second sum walked as a partial block, whole blocks and a partial block.
BigInt PriceWithoutIncome(const BigInt& P, int H, long long a, long long n) {
  const BigInt linear = BigInt(n) * (BigInt(a) * 2 + n + 1) / 2;
  BigInt steps = 0;
  long long k = a, end = a + n;
  for (; k < end && k % 10 != 0; ++k) steps += k / 10 + 1;
  const long long blocks = (end - k) / 10;
  if (blocks > 0) {
    const BigInt first = k / 10 + 1;  // the step of the first whole block
    steps += BigInt(10) * (first * blocks + BigInt(blocks) * (blocks - 1) / 2);
    k += blocks * 10;
  }
  for (; k < end; ++k) steps += k / 10 + 1;
  return P * (linear * H + steps);
}

TEST(GeneratorPriceTest, ClosedFormOverTheWholeRange) {
  // The largest quantity from 0 and from the top count, whose units reach past 2^32.
  GeneratorScene s(1);
  auto& g = s.Row(0);
  const PriceState st{"no income weight", 123456789, 5, 14, 0, 128};
  for (int from : {0, 7, kMax - 3, kMax})
    for (int n : {kMax, kMax - 1, kMax - 1000, 1 << 30}) {
      Apply(g, st, from);
      EXPECT_EQ(g.CalculateMultipleBuyPrice(n), PriceWithoutIncome(g.genBasePrice, g.genBuyHandicap, from, n))
          << n << " from " << from;
    }
}

TEST(GeneratorPriceTest, TheReferenceWithoutIncomeMatchesTheUnitSum) {
  GeneratorScene s(1);
  auto& g = s.Row(0);
  const PriceState st{"no income weight", 123456789, 5, 14, 0, 128};
  for (int from : {0, 3, 10, 27})
    for (int n : {1, 9, 10, 11, 35}) {
      Apply(g, st, from);
      EXPECT_EQ(PriceWithoutIncome(g.genBasePrice, g.genBuyHandicap, from, n), DefiningPrice(g, n)) << n << " from " << from;
    }
}

}  // namespace
}  // namespace kw

namespace kw {
namespace {

// The fourth mode's count as the defining loop finds it: unit by unit while the money lasts.
int CountingUp(const scrGeneratorItem& g, const BigInt& money) {
  BigInt spent = 0;
  long long n = 0;
  for (; g.currentGenCount + n < kMax; ++n) {
    spent += DefiningPrice(g, 1, g.currentGenCount + n);
    if (spent > money) break;
  }
  return static_cast<int>(n);
}

// Money at, just below and just above the price of each quantity (as far as the count can go).
std::vector<BigInt> MoneyAroundPrices(const scrGeneratorItem& g) {
  std::vector<BigInt> monies{0};
  for (long long n : {1, 2, 9, 10, 11, 25, 26, 27, 100, 101, 1000}) {
    if (g.currentGenCount + n > kMax) break;
    const BigInt p = DefiningPrice(g, n);
    for (const BigInt& m : {BigInt(p - 1), p, BigInt(p + 1)}) monies.push_back(m);
  }
  return monies;
}

TEST(GeneratorPriceTest, AffordableCountEqualsTheDefiningLoop) {
  GeneratorScene s(1);
  auto& g = s.Row(0);
  // The income threshold, blocks of ten, every milestone count, and the top of the range.
  const int counts[] = {0,   4,   5,   9,   10,  24,  25,  26,   49,        50,       99,      100,
                        199, 200, 299, 300, 399, 400, 499, 500, 999, 1000, kMax - 1001, kMax - 27, kMax - 1, kMax};
  for (const auto& st : kStates)
    for (int c : counts) {
      Apply(g, st, c);
      for (const BigInt& m : MoneyAroundPrices(g))
        ASSERT_EQ(g.AffordableCount(m), CountingUp(g, m)) << st.name << ", " << m << " from " << c;
    }
}

// The fourth mode remembers its last count and the last price: a change of any input of the
// price curve, or money outside what the count was found for, must count again.
TEST(GeneratorPriceTest, TheFourthModeFollowsTheMoneyAndEveryPriceInput) {
  GeneratorScene s(1);
  auto& g = s.Row(0);
  Apply(g, kStates[0], 30);
  g.isXNextOn = true;
  auto expectCount = [&](const BigInt& money, const char* what) {
    g.CheckXNext(money);
    const int n = CountingUp(g, money);
    EXPECT_EQ(g.xNextCount, n) << what << ", money " << money;
    EXPECT_EQ(g.genBuyMultiplier, std::max(n, 1)) << what;
    EXPECT_EQ(g.CalculateMultipleBuyPrice(g.genBuyMultiplier), DefiningPrice(g, g.genBuyMultiplier)) << what;
  };
  // Up through the prices of 1 .. 40 units and back down.
  std::vector<BigInt> monies;
  for (long long n = 1; n <= 40; ++n)
    for (const BigInt& m : {BigInt(DefiningPrice(g, n) - 1), DefiningPrice(g, n)}) monies.push_back(m);
  for (const BigInt& m : monies) expectCount(m, "rising");
  for (auto it = monies.rbegin(); it != monies.rend(); ++it) expectCount(*it, "falling");

  const BigInt money = DefiningPrice(g, 12);
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"count", [&] { g.ChangeCurrentGenCount(31); }},
      {"base price", [&] { g.genBasePrice = 11; }},
      {"base income", [&] { g.genBaseIncome = 3; }},
      {"handicap", [&] { g.genBuyHandicap = 2; }},
      {"price multiplier", [&] { g.genPriceMultiplier = 5; }},
      {"income multiplier", [&] { g.incomeMultiplier = 13; }},
  };
  for (const Change& c : changes) {
    expectCount(money, "before");
    c.apply();
    expectCount(money, c.what);
  }
}

}  // namespace
}  // namespace kw
