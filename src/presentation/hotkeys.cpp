/*
 * Finds the scene's buttons by node path once at start, then turns each frame's key presses into
 * presses on them. An open dialog blocks every key handled here, while the shade blocks only the
 * quantity and row keys. A path that finds nothing leaves a null pointer, and its key then does
 * nothing.
 */
#include "presentation/hotkeys.h"

namespace kw {

UiButton* scrHotkeys::FindButton(const std::string& path) const {
  UiNode* n = Rt().Tree().Find(path);
  return n ? n->Get<UiButton>() : nullptr;
}

void scrHotkeys::OnStart() {
  for (int i = 0; i < kRows; ++i) {
    const std::string gen = "gen" + std::to_string(i);
    Row& r = rows_[static_cast<size_t>(i)];
    r.run = FindButton(gen + "/genButton");
    r.buy = FindButton(gen + "/buyButton");
    r.closed = Rt().Tree().Find(gen + "/closedGenPanel");
    r.unlock = FindButton(gen + "/closedGenPanel/unlockButton");
  }
  quantity_ = FindButton("multiplierButton");
  menu_ = FindButton("bottomBar/MenuButton");
  market_ = FindButton("bottomBar/MarketButton");
  boost_ = FindButton("bottomBar/BoostButton");
  shade_ = Rt().Tree().Find("panels/shade");
  dialogs_.clear();
  for (const char* name : {"idlePanel", "chestPanel", "suprisePanel", "resetPanel", "loadingScreen"})
    if (UiNode* n = Rt().Tree().Find(name)) dialogs_.push_back(n);
}

void scrHotkeys::OnFrame() {
  for (const UiNode* d : dialogs_)
    if (Shown(d)) return;
  auto press = [](UiButton* b) {
    if (b) b->Press();
  };
  if (Rt().GetKeyDown("M")) press(menu_);
  if (Rt().GetKeyDown("K")) press(market_);
  if (Rt().GetKeyDown("B")) press(boost_);
  // The rows and the quantity lie under an open panel.
  if (Shown(shade_)) return;
  if (Rt().GetKeyDown("Q")) press(quantity_);
  for (int i = 0; i < kRows; ++i) {
    const Row& r = rows_[static_cast<size_t>(i)];
    // Index 0 answers to "1" and index 8 to "9".
    const std::string digit = std::to_string(i + 1);
    if (Rt().GetKeyDown(digit)) press(r.run);
    // A row whose closed panel was not found counts as open, so the key goes to its buy button.
    if (Rt().GetKeyDown("Shift+" + digit)) press(Shown(r.closed) ? r.unlock : r.buy);
  }
}

}  // namespace kw
