// Small helpers shared by the progression operations: number texts and button labels.
#pragma once
#include <string>

#include "engine/ui.h"
#include "progression/progression_game.h"
#include "records/CurrentyConvert.h"
#include "records/bigint.h"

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

// The label every bought item shows.
inline std::string BoughtLabel(const ProgressionGame& game) { return game.Translation(100); }

// A button's label: the first text on the button's node or below it.
inline UiText* ButtonLabel(UiButton* b) { return b ? b->Node().GetInChildren<UiText>() : nullptr; }

}  // namespace kw::progression
