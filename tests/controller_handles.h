// The controller's handles that every small test scene needs for the start-up sequence and
// the money, level and recoin refreshes, each on a child of `parent` named after its field
// (the game scene's own names).
#pragma once
#include "core/scrGameManager.h"
#include "engine/ui.h"

namespace kw::test {

// The amounts on screen: level, money (with the animator its gain pulses), recoin in its
// three places, Tesla coins, cumulated recoin and what a reborn needs, the boost bar.
inline void AddAmountHandles(scrGameManager& gm, UiNode& parent) {
  gm.levelDisplayer = &parent.AddChild("levelDisplayer").Add<UiText>();
  UiNode& money = parent.AddChild("currentMoneyDisplayer");
  gm.currentMoneyDisplayer = &money.Add<UiText>();
  money.Add<UiAnimator>();
  gm.currentRecoinDisplayer = &parent.AddChild("currentRecoinDisplayer").Add<UiText>();
  gm.topPanelRecoinDisplayer = &parent.AddChild("topPanelRecoinDisplayer").Add<UiText>();
  gm.uppanelrecoinDisplayer = &parent.AddChild("uppanelrecoinDisplayer").Add<UiText>();
  gm.currentTeslaCoinDisplayer = &parent.AddChild("currentTeslaCoinDisplayer").Add<UiText>();
  gm.currentCumulatedRecoinDisplayer = &parent.AddChild("currentCumulatedRecoinDisplayer").Add<UiText>();
  gm.minCumRecoinRequiredDisplayer = &parent.AddChild("minCumRecoinRequiredDisplayer").Add<UiText>();
  gm.boostDurationDisplayer = &parent.AddChild("boostDurationDisplayer").Add<UiImage>();
}

// The sounds and the settings' controls the saved settings are loaded into.
inline void AddSettingsHandles(scrGameManager& gm, UiNode& parent) {
  gm.clickSound = &parent.AddChild("clickSound").Add<UiSound>();
  gm.bgMusic = &parent.AddChild("bgMusic").Add<UiSound>();
  gm.soundToggle = &parent.AddChild("soundToggle").Add<UiToggle>();
  gm.musicToggle = &parent.AddChild("musicToggle").Add<UiToggle>();
  gm.notificationToggle = &parent.AddChild("notificationToggle").Add<UiToggle>();
  gm.languageSelector = &parent.AddChild("languageSelector").Add<UiDropdown>();
}

}  // namespace kw::test
