/*
 * Loads the display choices at start, shows them in whichever controls exist and passes them to
 * the device. SaveDisplay later takes over what the player changed, stores it and applies the
 * whole set again.
 */
#include "presentation/display_settings.h"

#include "platform/os.h"
#include "platform/pref_store.h"

namespace kw {

void scrDisplaySettings::OnStart() {
  PrefStore* store = Rt().Env().store;
  OperatingSystem* os = Rt().Env().os;
  // Until the player says otherwise, motion follows the device's own setting.
  const bool system = os && os->PrefersReducedMotion();
  // The device's answer serves only as the default and is not stored, so it is asked afresh at
  // each start until a choice is saved.
  reduceMotion_ = store ? store->GetInt("reduceMotion", system ? 1 : 0) != 0 : system;
  highContrast_ = store && store->GetInt("highContrast", 0) != 0;
  textSize_ = store ? store->GetInt("textSize", 0) : 0;
  // Apply uses this as an index into three entries, so a stored 3 or -1 becomes 0, which is 100
  // percent.
  if (textSize_ < 0 || textSize_ >= static_cast<int>(kTextPercents.size())) textSize_ = 0;
  if (reduceMotionToggle) reduceMotionToggle->SetOn(reduceMotion_);
  if (highContrastToggle) highContrastToggle->SetOn(highContrast_);
  if (textSizeSelector) textSizeSelector->SetValue(textSize_);
  Apply();
}

void scrDisplaySettings::SaveDisplay() {
  PrefStore* store = Rt().Env().store;
  if (!store) return;
  // Writing only on a difference keeps a change of text size from also storing the device's motion
  // setting as the player's choice.
  if (reduceMotionToggle && reduceMotionToggle->IsOn() != reduceMotion_) {
    reduceMotion_ = reduceMotionToggle->IsOn();
    store->SetInt("reduceMotion", reduceMotion_ ? 1 : 0);
  }
  if (highContrastToggle && highContrastToggle->IsOn() != highContrast_) {
    highContrast_ = highContrastToggle->IsOn();
    store->SetInt("highContrast", highContrast_ ? 1 : 0);
  }
  if (textSizeSelector && textSizeSelector->Value() != textSize_) {
    textSize_ = textSizeSelector->Value();
    store->SetInt("textSize", textSize_);
  }
  Apply();
}

void scrDisplaySettings::Apply() const {
  if (OperatingSystem* os = Rt().Env().os)
    os->ApplyDisplay(reduceMotion_, highContrast_, kTextPercents[static_cast<size_t>(textSize_)]);
}

}  // namespace kw
