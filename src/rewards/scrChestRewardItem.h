#pragma once
#include "host/runtime.h"

namespace kw {

// One row of the chest reward list; the chest panel copies a template of it.
class scrChestRewardItem : public Component {
 public:
  UiImage* icon = nullptr;
  UiText* info = nullptr;
  void SetImage(const Sprite& sprite);

  std::unique_ptr<Attachment> Clone() const override;
  void AfterCopy(const Remap& remap) override;
};

}  // namespace kw
