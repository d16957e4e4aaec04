// How the screen looks for the player: reduced motion (by default as the device is set),
// a high-contrast theme and the text size. Kept under "reduceMotion", "highContrast" and
// "textSize"; the page draws them.
#pragma once
#include <array>

#include "engine/runtime.h"
#include "engine/ui.h"

namespace kw {

class scrDisplaySettings : public Component {
 public:
  static constexpr std::array<int, 3> kTextPercents{100, 125, 150};
  // The settings page's controls; a scene without them (the tutorial) only applies the keys.
  UiToggle* reduceMotionToggle = nullptr;
  UiToggle* highContrastToggle = nullptr;
  UiDropdown* textSizeSelector = nullptr;

  void OnStart() override;
  // A player change of any of the three controls.
  void SaveDisplay();

 private:
  void Apply() const;
  bool reduceMotion_ = false;
  bool highContrast_ = false;
  int textSize_ = 0;  // position in kTextPercents
};

}  // namespace kw
