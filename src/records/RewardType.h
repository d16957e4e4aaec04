/*
 * Numbers the reward kinds explicitly, so reordering the names changes no value.
 */
#pragma once
#include <cstdint>

namespace kw {

enum class RewardType : std::int32_t {
  boost = 0,
  idleIncomeReward = 1,
  rebornFree = 2,
  rebornPremium = 3,
  chestReward = 4,
  supriseTc = 5,
  supriseMoney = 6,
};

}  // namespace kw
