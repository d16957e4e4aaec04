// The game's exact integer: decimal text both ways, and values of the game's size kept off
// the heap.
#include <gtest/gtest.h>

#include <string>

#include "counting_new.h"
#include "records/bigint.h"

namespace kw {
namespace {

BigInt Pow(long long base, int e) {
  BigInt v = 1;
  for (int i = 0; i < e; ++i) v *= base;
  return v;
}

TEST(BigIntTest, DecimalTextBothWays) {
  // Around the word size, the 19-digit chunks and the 256 bits kept inline, both signs.
  const BigInt values[] = {0,
                           1,
                           9,
                           10,
                           BigInt(INT64_MAX),
                           Pow(2, 64) - 1,
                           Pow(2, 64),
                           Pow(10, 19) - 1,
                           Pow(10, 19),
                           Pow(10, 19) + 1,
                           Pow(10, 38),
                           Pow(10, 38) + 7,
                           Pow(2, 255),
                           Pow(2, 256) + 1,
                           Pow(10, 100) + Pow(10, 50)};
  for (const BigInt& v : values)
    for (const BigInt& s : {v, BigInt(-v)}) {
      const std::string text = ToDecimal(s);
      // Boost's own text is the reference.
      EXPECT_EQ(text, s.str());
      const auto back = ParseBigInt(text);
      ASSERT_TRUE(back.has_value()) << text;
      EXPECT_EQ(*back, s) << text;
    }
  EXPECT_EQ(ToDecimal(Pow(10, 19)), "1" + std::string(19, '0'));
  EXPECT_EQ(ToDecimal(-(Pow(10, 38) + 7)), "-1" + std::string(37, '0') + "7");
}

TEST(BigIntTest, ValuesOfTheGamesSizeDoNotAllocate) {
  // Late-game money and prices, and the game's operation mix on them: adding income,
  // multiplying by small factors, comparing, dividing by powers of ten, reading saved text.
  const std::string saved = "987654321987654321987654321987654321987654321987654321987654321";
  const long before = testing::allocations;
  BigInt money = *ParseBigInt(saved);
  BigInt price = Pow(10, 60) + 12345;
  int affordable = 0;
  for (int i = 0; i < 100; ++i) {
    money += price * 3 + i;
    price = price * 14 * (i % 7 + 1) / 10;
    if (money >= price) ++affordable;
    money -= money / 10000;
    price /= 1000;
  }
  const long used = testing::allocations - before;
  EXPECT_EQ(used, 0);
  EXPECT_GT(affordable, 0);
  EXPECT_LT(money, Pow(2, 255));

  // Above 256 bits the type goes to the heap and stays exact.
  const BigInt big = Pow(10, 100) * Pow(10, 100) + 1;
  EXPECT_EQ(ToDecimal(big), "1" + std::string(199, '0') + "1");
}

}  // namespace
}  // namespace kw
