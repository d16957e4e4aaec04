#pragma once
#include "engine/runtime.h"
#include "records/bigint.h"

namespace kw {

// The surprise reward panel: shows the offer the balloon brought.
class scrSuprisePanel : public Component {
 public:
  UiImage* imageDisplayer = nullptr;
  UiText* textDisplayer = nullptr;
  bool isTc = false;
  Sprite tcSprite;
  Sprite dollarSprite;
  BigInt currentValue = 0;

  void WatchAd();
  void HandleMe(bool _isTc, const BigInt& value);
  BigInt GetCurrentReward() const { return currentValue; }
};

}  // namespace kw
