// Conversions of the game's 32-bit counters that cannot overflow.
#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

namespace kw {

// Toward zero, saturating at the ends of the 32-bit range; NaN gives 0.
inline std::int32_t TruncToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

inline std::int32_t Saturate(std::int64_t v) {
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

// a + b, saturating; b may be any 64-bit amount (the sum is never formed in 64 bits when it
// would overflow there).
inline std::int32_t SaturatingAdd(std::int32_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(static_cast<std::int64_t>(a), b, &sum)) {
    return b > 0 ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min();
  }
  return Saturate(sum);
}

}  // namespace kw
