#pragma once
#include <cstdint>

#include "engine/runtime.h"

namespace kw {

// A Tesla-coin price gate on a button: the button can be pressed while the balance pays `tc`.
class scrTcControl : public Component {
 public:
  std::int32_t tc = 0;
  // Set once what the button sells is owned: the button then stays not pressable.
  bool sold = false;
  void HandleSelf();
  void OnShown() override;
};

}  // namespace kw
