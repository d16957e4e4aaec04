// Small helpers of the generator rows: 32-bit conversions that cannot overflow, null-safe labels.
#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/ui.h"

namespace kw::genutil {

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

inline std::int32_t SaturatingAdd(std::int32_t a, std::int64_t b) { return Saturate(a + b); }

inline void SetText(UiText* label, std::string text) {
  if (label) label->SetText(std::move(text));
}

}  // namespace kw::genutil
