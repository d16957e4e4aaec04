#pragma once
#include "engine/runtime.h"

namespace kw {

// One row of the chest reward list; the chest panel copies a template of it.
class scrChestRewardItem : public Component {
 public:
  UiImage* icon = nullptr;
  UiText* info = nullptr;
  // The generator this row lists and the units granted to it so far.
  int genId = -1;
  int units = 0;
  void SetImage(const Sprite& sprite);

  std::unique_ptr<Attachment> Clone() const override;
  void AfterCopy(const Remap& remap) override;
};

}  // namespace kw
