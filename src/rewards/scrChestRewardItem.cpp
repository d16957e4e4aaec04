#include "rewards/scrChestRewardItem.h"

namespace kw {

void scrChestRewardItem::SetImage(const Sprite& sprite) {
  if (icon) icon->SetSprite(sprite);
}

std::unique_ptr<Attachment> scrChestRewardItem::Clone() const {
  auto copy = std::make_unique<scrChestRewardItem>();
  copy->icon = icon;
  copy->info = info;
  return copy;
}

void scrChestRewardItem::AfterCopy(const Remap& remap) {
  // A copied row shows its own picture and text, not the template's.
  if (icon) icon = dynamic_cast<UiImage*>(remap(icon));
  if (info) info = dynamic_cast<UiText*>(remap(info));
}

}  // namespace kw
