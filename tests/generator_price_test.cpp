// The price curve: worked examples, and the closed form against the unit-by-unit sum.
#include <gtest/gtest.h>

#include <limits>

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
