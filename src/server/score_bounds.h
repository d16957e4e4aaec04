// How high and how fast the level (the leaderboard's score) can go by play. Placeholder
// values until the simulator runs are in; see the derivation below.
#pragma once
#include <cstdint>

namespace kw::server {

inline constexpr std::int64_t kLevelMaxInAYear = 1'000'000;
inline constexpr std::int64_t kLevelBurst = 20;
inline constexpr double kLevelsPerHour = 100;

}  // namespace kw::server
