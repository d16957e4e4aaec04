// How high and how fast the level (the leaderboard's score) can go by play.
//
// The level rises by one at every reborn. Free reborns: `kilowatt simulate --hours 8760
// --strategy reborn-at-eligible` reborns the moment it may and so levels fastest of all the
// simulator's players (`best` waits for a gain and reborns far less often). Over that year it
// reached level 26224, and never more than 6 reborns in an hour (5 in the first hours, 6
// around hour 640, when a reborn's recoin pays for the next one faster).
// Premium reborns keep the progress and need only eligibility and 5 Tesla coins, which come
// only from the balloon: at most 4 a flight, a flight at most every 120 s once the player has
// tapped one. The simulator plays none, so they are added at that ceiling.
// The margin doubles both: luck, ads that double recoin, and a retune within reason
// (tests/services_bounds_test.cpp holds the opening hours of the balance to the figure).
#pragma once
#include <cstdint>

namespace kw::server {

inline constexpr double kFreeRebornsPeakPerHour = 6;
inline constexpr double kPremiumRebornsPerHour = 4.0 / 5.0 * 3600.0 / 120.0;  // 24
inline constexpr double kBoundMargin = 2;

// Since the player's last best: this many levels at once (250 Tesla coins saved up for
// premium reborns in a row), plus this many an hour.
inline constexpr std::int64_t kLevelBurst = 50;
inline constexpr double kLevelsPerHour = kBoundMargin * (kFreeRebornsPeakPerHour + kPremiumRebornsPerHour);
// A year of that from level 1. The game reports the level as a 32-bit integer; this is far below.
inline constexpr std::int64_t kLevelMaxInAYear =
    static_cast<std::int64_t>(kBoundMargin * (1 + kLevelBurst + (kFreeRebornsPeakPerHour + kPremiumRebornsPerHour) * 24 * 365));

}  // namespace kw::server
