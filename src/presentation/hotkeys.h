// Keyboard shortcuts of the game scene: 1–9 run row 1–9, Shift+1–9 buy on it, Q the buy
// quantity, M the menu, K the market, B the boost. Each works as a tap on its button would,
// so a button that is hidden or off ignores its key too.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "engine/ui.h"

namespace kw {

class scrHotkeys : public Component {
 public:
  // The key names the page sends: "1" … "9", "Shift+1" … "Shift+9", "Q", "M", "K", "B".
  static constexpr int kRows = 9;
  void OnStart() override;
  void OnFrame() override;

 private:
  struct Row {
    UiButton* run = nullptr;
    UiButton* buy = nullptr;
    UiNode* closed = nullptr;  // shown while no unit is owned: its own button buys then
    UiButton* unlock = nullptr;
  };
  UiButton* FindButton(const std::string& path) const;
  bool Shown(const UiNode* n) const { return n && n->IsShownInHierarchy(); }

  std::array<Row, kRows> rows_{};
  UiButton* quantity_ = nullptr;
  UiButton* menu_ = nullptr;
  UiButton* market_ = nullptr;
  UiButton* boost_ = nullptr;
  UiNode* shade_ = nullptr;           // a panel is open over the rows
  std::vector<UiNode*> dialogs_;      // while one is up, no key but Escape does anything
};

}  // namespace kw
