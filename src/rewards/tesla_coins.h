// The Tesla-coin balance: its label, the price gates that follow it, spending.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/runtime.h"

namespace kw {

class scrTcControl;

class TeslaCoins {
 public:
  TeslaCoins(const Component& owner, std::int32_t& teslaCoin, UiText* const& displayer,
             const std::vector<scrTcControl*>& gates)
      : owner_(owner), teslaCoin_(teslaCoin), displayer_(displayer), gates_(gates) {}

  void DisplayTeslaCoin();
  // Subtracts without testing the balance, so ask isTcEnough first; a price equal to the balance
  // passes.
  void SpendTeslaCoin(int amount);
  bool isTcEnough(int price) const { return teslaCoin_ >= price; }
  std::int32_t Balance() const { return teslaCoin_; }

 private:
  // The members are references, so what they refer to must outlive this object; a label or gate
  // added after construction is still seen here.
  const Component& owner_;
  std::int32_t& teslaCoin_;
  UiText* const& displayer_;
  const std::vector<scrTcControl*>& gates_;
};

}  // namespace kw
