// The game's exact integer: money, prices, income, the level. Boost's cpp_int with 256 bits
// kept inline, so the values the game meets do not touch the heap; larger ones still work.
#pragma once
#include <boost/multiprecision/cpp_int.hpp>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace kw {

using BigInt = boost::multiprecision::number<boost::multiprecision::cpp_int_backend<
    256, 0, boost::multiprecision::signed_magnitude, boost::multiprecision::unchecked,
    std::allocator<boost::multiprecision::limb_type>>>;

// True for an optional "-" followed by one or more ASCII digits, nothing else.
inline bool IsDecimalInteger(std::string_view s) {
  if (!s.empty() && s.front() == '-') s.remove_prefix(1);
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

namespace detail {

// The decimal conversions for any of Boost's integer types (the benchmarks compare them).
template <class Int>
std::optional<Int> ParseDecimal(std::string_view s) {
  if (!IsDecimalInteger(s)) return std::nullopt;
  bool neg = s.front() == '-';
  if (neg) s.remove_prefix(1);
  Int v = 0;
  // Nineteen digits at a time keep the work to a few multiplications for long numbers.
  while (!s.empty()) {
    size_t take = s.size() < 19 ? s.size() : 19;
    std::uint64_t chunk = 0, scale = 1;
    for (size_t i = 0; i < take; ++i) {
      chunk = chunk * 10 + static_cast<std::uint64_t>(s[i] - '0');
      scale *= 10;
    }
    v = v * scale + chunk;
    s.remove_prefix(take);
  }
  if (neg) v = -v;
  return v;
}

// Nineteen digits at a time, each a division by one machine word; Boost's own str() divides
// by a multi-word number and goes through the stream formatting flags.
template <class Int>
std::string DecimalText(const Int& v) {
  constexpr std::uint64_t kChunk = 10000000000000000000ull;  // 10^19
  std::string out;
  Int rest = boost::multiprecision::abs(v);
  // Least significant digits first, reversed at the end.
  while (rest > std::numeric_limits<std::uint64_t>::max()) {
    std::uint64_t low = boost::multiprecision::integer_modulus(rest, kChunk);
    rest /= kChunk;
    for (int i = 0; i < 19; ++i, low /= 10) out.push_back(static_cast<char>('0' + low % 10));
  }
  std::uint64_t top = rest.template convert_to<std::uint64_t>();
  do {
    out.push_back(static_cast<char>('0' + top % 10));
    top /= 10;
  } while (top != 0);
  if (v.sign() < 0) out.push_back('-');
  std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace detail

// Parses decimal text; none for anything that is not a decimal integer (never throws).
inline std::optional<BigInt> ParseBigInt(std::string_view s) { return detail::ParseDecimal<BigInt>(s); }

// Decimal text: digits, a leading "-" only when negative, no leading zeros.
inline std::string ToDecimal(const BigInt& v) { return detail::DecimalText(v); }

// Truncates toward zero; NaN gives 0 and infinities saturate to no value we could hold,
// so they give 0 too.
inline BigInt BigFromFloat(double f) {
  if (!std::isfinite(f)) return 0;
  f = std::trunc(f);
  if (std::fabs(f) < 9.0e18) return BigInt(static_cast<std::int64_t>(f));
  int exp = 0;
  double mant = std::frexp(std::fabs(f), &exp);  // f = mant * 2^exp, 0.5 <= mant < 1
  BigInt m = static_cast<std::int64_t>(std::ldexp(mant, 53));
  BigInt r = exp >= 53 ? BigInt(m << (exp - 53)) : BigInt(m >> (53 - exp));
  return f < 0 ? BigInt(-r) : r;
}

// To a 32-bit integer, saturating at the ends of its range.
inline std::int32_t ToInt32(const BigInt& v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return v.convert_to<std::int32_t>();
}

}  // namespace kw
