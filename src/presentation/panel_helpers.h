// Small components that show or hide another node when their own node appears or goes,
// and the loading animation starter.
#pragma once
#include "engine/runtime.h"

namespace kw {

class scrDisableOnEnable : public Component {
 public:
  UiNode* target = nullptr;
  void OnShown() override;
};

class scrEnableOnEnable : public Component {
 public:
  UiNode* target = nullptr;
  void OnShown() override;
};

class scrDisableOnDisable : public Component {
 public:
  UiNode* target = nullptr;
  void OnHidden() override;
};

class scrLoadingAnim : public Component {
 public:
  void OnStart() override;
};

}  // namespace kw
