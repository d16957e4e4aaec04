// What the player holds, as a subsystem sees it: views of the controller's own fields, so each
// subsystem is handed only the amounts it may change and the saved fields keep their names.
#pragma once
#include <cstdint>

#include "records/bigint.h"

namespace kw {

struct Wallet {
  BigInt& currentMoney;
  std::int32_t& currentRecoin;
  std::int32_t& teslaCoin;
  float& cumulatedRecoin;
};

}  // namespace kw
