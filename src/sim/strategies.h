// The automated players of `kilowatt simulate`. All of them tap a generator whose cycle ended
// and has no manager, at once (or at their next look), and buy a recoin upgrade only when it
// pays better than keeping the recoin (UpgradePays).
//   greedy                  buys the unit with the best added income per second per money,
//                           waiting for it when it is not affordable yet; hires every manager
//                           it can pay for, of a generator it owns, before that
//   save                    saves for the next generator not owned yet and buys nothing else
//                           until it owns all of them; then plays greedy
//   reborn-at-eligible      greedy, and a free reborn as soon as the reborn is allowed
//   reborn-at-multiple:K    greedy, and a free reborn once the cumulated recoin is K times
//                           what the reborn needs (K >= 1)
//   reborn-at-gain:F        greedy, and a free reborn once it would raise the recoin's income
//                           factor to at least F times what it was when this run began (F > 1);
//                           measured against the factor after upgrades were paid, recoin spent
//                           on them would bring the next reborn closer and the one after closer
//                           still, until nothing is gained
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sim/simulator.h"

namespace kw::sim {

struct Strategy {
  enum class Kind { greedy, save, rebornAtEligible, rebornAtMultiple, rebornAtGain };
  Kind kind = Kind::greedy;
  double multiple = 1;  // reborn-at-multiple: K; reborn-at-gain: F
  // Seconds between two looks at the game; 0: the player reacts to every event.
  double lookEvery = 0;

  std::string Name() const;
  bool Reborns() const { return kind == Kind::rebornAtEligible || kind == Kind::rebornAtMultiple || kind == Kind::rebornAtGain; }
};

// "greedy", "save", "reborn-at-eligible", "reborn-at-multiple:K", "reborn-at-gain:F"; none for
// anything else.
std::optional<Strategy> ParseStrategy(std::string_view text);

// The gains `--strategy best` tries.
inline constexpr double kBestGains[] = {1.5, 2, 3, 5, 10};

std::unique_ptr<Player> MakePlayer(const Strategy& strategy, double step);

// The greedy player's choice: the generator whose next unit adds the most income per second
// for its price (the unit's own income; milestones are not foreseen), affordable or not. None
// when there are no generators.
std::optional<int> BestUnit(const SimGame& game);

// The save player's target: the first generator without units, or none when all have units.
std::optional<int> NextLockedGenerator(const SimGame& game);

// Whether the reborn button is on and the cumulated recoin is at least `multiple` times the
// amount the reborn needs.
bool RebornWanted(const SimGame& game, double multiple);

// What recoin multiplies every income by: 1 + recoin / 10000.
double IncomeFactor(double recoin);

// Whether the reborn button is on and collecting the cumulated recoin would raise the income
// factor to at least `gain` times the factor of `baseRecoin` (none: the recoin held now). The
// collection stops at the largest 32-bit count: past it a reborn gains nothing.
bool RebornPays(const SimGame& game, double gain, std::optional<std::int32_t> baseRecoin = std::nullopt);

// Whether the strategy takes a free reborn now; `baseRecoin` as for RebornPays.
bool RebornDue(const SimGame& game, const Strategy& strategy, std::optional<std::int32_t> baseRecoin = std::nullopt);

// Cumulated recoin per second from the rows as they run now (each runs without a pause).
double RecoinPerSecond(const SimGame& game);

// Seconds until the strategy's next free reborn at the present recoin rate, after spending
// `spend` recoin; none for a player who never reborns or while no row earns recoin. A gain is
// measured against the factor of `baseRecoin` (none: the recoin held now), so spent recoin has
// to be earned again first.
std::optional<double> SecondsToNextReborn(const SimGame& game, const Strategy& strategy, std::int32_t spend = 0,
                                          std::optional<std::int32_t> baseRecoin = std::nullopt);

// Income per second the upgrade at `position` adds to the rows as they are now, recoin
// included; 0 for a row without units.
double UpgradeGain(const SimGame& game, int position);

// Whether buying the upgrade beats keeping its price in recoin. The upgrade's gain lasts until
// the next reborn (`untilReborn` seconds; none: for good); the kept recoin's bonus, price /
// 10000 of the income, lasts past it, through at least one more run as long as this one
// (`runSoFar` seconds played since the last reborn, plus `untilReborn`).
bool UpgradePays(const SimGame& game, int position, std::optional<double> untilReborn, double runSoFar);

}  // namespace kw::sim
