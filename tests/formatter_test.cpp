/*
 * Pins the texts CurrentyConvert produces for floats and for big integers, mostly through tables
 * of a value, its flags and the expected string. In the standard tables the float path rounds to
 * one decimal while the big integer path cuts, and the two change suffix at different sizes, so
 * the same number can read differently. The converter keeps a current notation and a registered
 * instance as static state shared by the tests in the process. A test that changes either has to
 * put it back before it ends, or the expectations of the others no longer hold.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <iterator>
#include <memory>
#include <string>

#include "records/CurrentyConvert.h"
#include "records/bigint.h"

namespace kw {
namespace {

struct FloatCase {
  float value;
  bool perSec, perClick;
  const char* text;
};

// The suffix is chosen before rounding: 999999 is divided to 999.999 and rounds to 1000.0, yet
// keeps its K. Here T already starts at 1e10 and counts in units of that size, so 2.5e10 reads
// 2.5T, while 9.99e9 is still below it and reads 10.0B. QA starts at 1e12, which makes 1.5e13 read
// 15.0QA.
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
  // Kept as text because values such as 10^21 do not fit a 64-bit literal. The loop dereferences
  // the parse result directly, so a new case must be a valid decimal integer.
  const char* value;
  bool perSec, perClick;
  const char* text;
};

// Digits after the first decimal are cut, so 999999 stays 999.9K and cannot reach 1000.0K as it
// does for floats. Qi is the last suffix, and above it the whole part simply grows: 10^21 reads
// 1000.0Qi. Negative values get no suffix in this notation, whatever their size.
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

// 1999 / 1000 is 1.999, which the float path rounds to 2.0 and the integer path cuts to 1.9. For
// 25 billion the difference is the table itself: the float one is already at T, the integer one
// still at B. Merging the two paths would change texts on one side.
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
  // The general form shows seven significant digits. 98765432 has eight, so it turns to an
  // exponent and loses its last digit.
  EXPECT_EQ(CurrentyConvert::GeneralFloat(98765432.0f), "9.876543E+07");
  // Seven digits still fit without an exponent; the next value up, with eight, does not.
  EXPECT_EQ(CurrentyConvert::GeneralFloat(9999999.0f), "9999999");
  EXPECT_EQ(CurrentyConvert::GeneralFloat(10000000.0f), "1E+07");
}

TEST(FormatterTest, TheFirstInstanceStaysTheInstance) {
  // Requires that no earlier test in the process has left an instance registered.
  ASSERT_EQ(CurrentyConvert::Instance(), nullptr);
  // Held by unique_ptr so that each lifetime can be ended at a chosen point below.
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

// Each case is read in every notation; the digits are cut, never rounded up.
struct NotationCase {
  const char* value;
  const char* scientific;
  const char* engineering;
  const char* letters;
};

// Scientific keeps two decimals behind one leading digit; Engineering keeps one decimal and an
// exponent divisible by three, so 12345 is 1.23e4 in the first and 12.3e3 in the second. Letters
// uses K, M, B and T up to 10^12 and letter pairs from 10^15. Unlike Standard, these three shorten
// negative values too: -5000 becomes -5.0K.
TEST(FormatterTest, NotationsOfTheLargeIntegerConverter) {
  const NotationCase cases[] = {
      {"0", "0", "0", "0"},
      {"999", "999", "999", "999"},
      {"1000", "1.00e3", "1.0e3", "1.0K"},
      {"1999", "1.99e3", "1.9e3", "1.9K"},
      {"12345", "1.23e4", "12.3e3", "12.3K"},
      {"999999", "9.99e5", "999.9e3", "999.9K"},
      {"1234567", "1.23e6", "1.2e6", "1.2M"},
      {"1000000000", "1.00e9", "1.0e9", "1.0B"},
      {"1000000000000", "1.00e12", "1.0e12", "1.0T"},
      {"1000000000000000", "1.00e15", "1.0e15", "1.0aa"},
      {"123456789012345678", "1.23e17", "123.4e15", "123.4aa"},
      {"1234567890123456789012345678901234567890123456", "1.23e45", "1.2e45", "1.2ak"},
      {"-5000", "-5.00e3", "-5.0e3", "-5.0K"},
      {"-999", "-999", "-999", "-999"},
  };
  for (const auto& c : cases) {
    const BigInt v = *ParseBigInt(c.value);
    SCOPED_TRACE(c.value);
    EXPECT_EQ(CurrentyConvert::FormatBigIntAs(Notation::Scientific, v), c.scientific);
    EXPECT_EQ(CurrentyConvert::FormatBigIntAs(Notation::Engineering, v), c.engineering);
    EXPECT_EQ(CurrentyConvert::FormatBigIntAs(Notation::Letters, v), c.letters);
    // FormatBigInt follows the current notation, so this comparison holds only while that is
    // Standard.
    EXPECT_EQ(CurrentyConvert::FormatBigIntAs(Notation::Standard, v), CurrentyConvert::FormatBigInt(v));
  }
}

// The letters run aa … az, ba … zz, then aaa: every step is a thousand times the one before.
TEST(FormatterTest, LetterSuffixesStepByAThousand) {
  std::string expected[] = {"aa", "az", "ba", "zz", "aaa", "aab"};
  const int step[] = {5, 30, 31, 5 + 26 * 26 - 1, 5 + 26 * 26, 5 + 26 * 26 + 1};
  for (size_t i = 0; i < std::size(step); ++i) {
    // Built as text, a one followed by three zeros per step; the largest case has 2047 digits.
    const BigInt v = *ParseBigInt("1" + std::string(static_cast<size_t>(3 * step[i]), '0'));
    EXPECT_EQ(CurrentyConvert::FormatBigIntAs(Notation::Letters, v), "1.0" + expected[i]) << step[i];
  }
}

// The chosen notation reaches both converters; Standard gives back the tables' own texts.
TEST(FormatterTest, TheCurrentNotationAppliesToBothConverters) {
  // Restores Standard in its destructor, so the shared notation is put back however the test is
  // left.
  struct Reset {
    ~Reset() { CurrentyConvert::SetNotation(Notation::Standard); }
  } reset;
  // Versions are compared with this starting value, since other tests may already have moved the
  // counter.
  const std::uint32_t before = CurrentyConvert::NotationVersion();
  CurrentyConvert::SetNotation(Notation::Scientific);
  EXPECT_EQ(CurrentyConvert::NotationVersion(), before + 1);
  CurrentyConvert::SetNotation(Notation::Scientific);
  EXPECT_EQ(CurrentyConvert::NotationVersion(), before + 1) << "no change, no new version";
  EXPECT_EQ(CurrentyConvert::FormatBigInt(1234567, true, false), "1.23e6gps");
  // A float is read on the 7 digits it shows: 1e15f is a hair below 10^15 in binary.
  EXPECT_EQ(CurrentyConvert::FormatFloat(1e15f), "1.00e15");
  // Outside Standard the float path cuts as well: 1999 gives 1.99e3 here but 2.0K from the
  // standard table.
  EXPECT_EQ(CurrentyConvert::FormatFloat(1999), "1.99e3");
  EXPECT_EQ(CurrentyConvert::FormatFloat(999.5f), "999.5");
  EXPECT_EQ(CurrentyConvert::FormatFloat(std::numeric_limits<float>::quiet_NaN()), "NaN");
  CurrentyConvert::SetNotation(Notation::Letters);
  // 2.5e18 lies in step 6, one after aa, hence ab.
  EXPECT_EQ(CurrentyConvert::FormatFloat(2.5e18f), "2.5ab");
  EXPECT_EQ(CurrentyConvert::FormatBigInt(*ParseBigInt("25000000000")), "25.0B");
  CurrentyConvert::SetNotation(Notation::Standard);
  EXPECT_EQ(CurrentyConvert::FormatFloat(2.5e18f), "2500.0Qi");
  EXPECT_EQ(CurrentyConvert::FormatBigInt(1999), "1.9K");
}

}  // namespace
}  // namespace kw
