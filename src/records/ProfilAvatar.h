#pragma once
#include <cstdint>

#include "engine/ui.h"

namespace kw {

// One avatar of the shop (scene data).
struct ProfilAvatar {
  Sprite avatar;
  UiButton* shopButton = nullptr;
  UiNode* profilButton = nullptr;
  bool isOwned = false;
  std::int32_t price = 0;
};

}  // namespace kw
