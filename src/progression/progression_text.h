// Small helpers shared by the progression operations: number texts, button labels and
// float-to-integer conversions that never overflow.
#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/bigint.h"
#include "core/scrGameManager.h"
#include "platform/ui.h"
#include "presentation/CurrentyConvert.h"
#include "presentation/scrLanguageDatabase.h"

namespace kw::progression {

// The formatter of the scene when there is one; code without a scene uses the pure forms.
inline std::string FloatText(float v) {
  if (auto* c = CurrentyConvert::Instance()) return c->GetCurrentyIntToStringConvert(v, false, false);
  return CurrentyConvert::FormatFloat(v);
}

inline std::string BigText(const BigInt& v) {
  if (auto* c = CurrentyConvert::Instance()) return c->GetCurrentyBigIntToStringConvert(v, false, false);
  return CurrentyConvert::FormatBigInt(v);
}

inline void SetText(UiText* t, const std::string& text) {
  if (t) t->SetText(text);
}

inline std::string Translation(const scrGameManager& gm, int id) {
  return gm.languageDatabase ? gm.languageDatabase->GetTranslation(id, gm.languageId) : std::string();
}

// The label every bought item shows.
inline std::string BoughtLabel(const scrGameManager& gm) { return Translation(gm, 100); }

// A button's label: the first text on the button's node or below it.
inline UiText* ButtonLabel(UiButton* b) { return b ? b->Node().GetInChildren<UiText>() : nullptr; }

// Truncates toward zero, saturating at the ends of the range (NaN gives 0).
inline std::int32_t TruncInt32(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

inline std::int32_t SaturatingAdd(std::int32_t a, std::int64_t b) {
  return TruncInt32(static_cast<double>(static_cast<std::int64_t>(a) + b));
}

}  // namespace kw::progression
