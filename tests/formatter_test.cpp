#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "core/bigint.h"
#include "presentation/CurrentyConvert.h"

namespace kw {
namespace {

struct FloatCase {
  float value;
  bool perSec, perClick;
  const char* text;
};

TEST(FormatterTest, FloatConverter) {
  const FloatCase cases[] = {
      {7, false, false, "7"},
      {999, false, false, "999"},
      {12.5f, false, false, "12.5"},
      {1000, false, false, "1.0K"},
      {1234, false, false, "1.2K"},
      {1999, false, false, "2.0K"},
      {999999, false, false, "1000.0K"},
      {2500000, false, false, "2.5M"},
      {25000000000.0f, false, false, "2.5T"},
      {15000000000000.0f, false, false, "15.0QA"},
      {250, true, false, "250gps"},
      // The rest of the table and its boundaries.
      {1e9f, false, false, "1.0B"},
      {9.99e9f, false, false, "10.0B"},
      {1e10f, false, false, "1.0T"},
      {1e12f, false, false, "1.0QA"},
      {1e15f, false, false, "1.0Qi"},
      {2.5e18f, false, false, "2500.0Qi"},
      {12345678, false, false, "12.3M"},
      // Halves go away from zero on the digits a float shows.
      {1050, false, false, "1.1K"},
      {1250, false, false, "1.3K"},
      {1249, false, false, "1.2K"},
      // Below the table, negative or not a number: the general form.
      {0, false, false, "0"},
      {999.5f, false, false, "999.5"},
      {0.5f, false, false, "0.5"},
      {1.0f / 3.0f, false, false, "0.3333333"},
      {123.4567f, false, false, "123.4567"},
      {0.0001f, false, false, "0.0001"},
      {0.00001f, false, false, "1E-05"},
      {0.000012345f, false, false, "1.2345E-05"},
      {-1234, false, false, "-1234"},
      {-5000000000.0f, false, false, "-5E+09"},
      {-12345678, false, false, "-1.234568E+07"},
      {-9999999, false, false, "-9999999"},
      {std::numeric_limits<float>::quiet_NaN(), false, false, "NaN"},
      // Flags: per second first, then per click.
      {250, false, true, "250gpc"},
      {1500, true, true, "1.5Kgpsgpc"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CurrentyConvert::FormatFloat(c.value, c.perSec, c.perClick), c.text) << "value " << c.value;
  }
}

struct BigCase {
  const char* value;
  bool perSec, perClick;
  const char* text;
};

TEST(FormatterTest, BigIntConverter) {
  const BigCase cases[] = {
      {"999", false, false, "999"},
      {"1000", false, false, "1.0K"},
      {"1999", false, false, "1.9K"},
      {"999999", false, false, "999.9K"},
      {"1234567", false, false, "1.2M"},
      {"999999999999", false, false, "999.9B"},
      {"1000000000000", false, false, "1.0T"},
      {"1000000000000000000", false, false, "1.0Qi"},
      {"1000000000000000000000", false, false, "1000.0Qi"},
      {"-5000", false, false, "-5000"},
      {"1000", true, true, "1.0Kgpsgpc"},
      // The rest of the table, its boundaries and the values above it.
      {"0", false, false, "0"},
      {"1000000", false, false, "1.0M"},
      {"1000000000", false, false, "1.0B"},
      {"25000000000", false, false, "25.0B"},
      {"999999999999999", false, false, "999.9T"},
      {"1000000000000000", false, false, "1.0QA"},
      {"999999999999999999", false, false, "999.9QA"},
      {"123456789012345678901234567890", false, false, "123456789012.3Qi"},
      {"-1000000000000000000000", false, false, "-1000000000000000000000"},
      {"250", true, false, "250gps"},
      {"250", false, true, "250gpc"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CurrentyConvert::FormatBigInt(*ParseBigInt(c.value), c.perSec, c.perClick), c.text)
        << "value " << c.value;
  }
}

TEST(FormatterTest, TheTwoConvertersReadTheSameNumberDifferently) {
  EXPECT_EQ(CurrentyConvert::FormatFloat(1999), "2.0K");
  EXPECT_EQ(CurrentyConvert::FormatBigInt(1999), "1.9K");
  EXPECT_EQ(CurrentyConvert::FormatFloat(2.5e10f), "2.5T");
  EXPECT_EQ(CurrentyConvert::FormatBigInt(BigInt(25000000000LL)), "25.0B");
}

TEST(FormatterTest, GeneralFloatIsTheFormBelowTheTable) {
  for (float v : {0.0f, 7.0f, 12.5f, 0.00001f, -0.25f, -5e9f})
    EXPECT_EQ(CurrentyConvert::GeneralFloat(v), CurrentyConvert::FormatFloat(v)) << v;
  // Above it the general form still shows the number itself.
  EXPECT_EQ(CurrentyConvert::GeneralFloat(1234.5f), "1234.5");
  EXPECT_EQ(CurrentyConvert::GeneralFloat(98765432.0f), "9.876543E+07");
  EXPECT_EQ(CurrentyConvert::GeneralFloat(9999999.0f), "9999999");
  EXPECT_EQ(CurrentyConvert::GeneralFloat(10000000.0f), "1E+07");
}

TEST(FormatterTest, TheFirstInstanceStaysTheInstance) {
  ASSERT_EQ(CurrentyConvert::Instance(), nullptr);
  auto first = std::make_unique<CurrentyConvert>();
  auto second = std::make_unique<CurrentyConvert>();
  first->CreateInstance();
  second->CreateInstance();
  EXPECT_EQ(CurrentyConvert::Instance(), first.get());
  // The second one does not take over when created, nor when it goes away.
  second.reset();
  EXPECT_EQ(CurrentyConvert::Instance(), first.get());
  EXPECT_EQ(first->GetCurrentyBigIntToStringConvert(1234567, false, false), "1.2M");
  EXPECT_EQ(first->GetCurrentyIntToStringConvert(1234, true, false), "1.2Kgps");
  // A destroyed instance leaves no dangling reference behind.
  first.reset();
  EXPECT_EQ(CurrentyConvert::Instance(), nullptr);
}

}  // namespace
}  // namespace kw
