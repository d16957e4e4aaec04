// The automated players of `kilowatt simulate`. All of them tap a generator whose cycle ended
// and has no manager, at once (or at their next look), and buy recoin upgrades as soon as the
// recoin pays for them, in list order.
//   greedy                  buys the unit with the best added income per second per money,
//                           waiting for it when it is not affordable yet; hires every manager
//                           it can pay for, of a generator it owns, before that
//   save                    saves for the next generator not owned yet and buys nothing else
//                           until it owns all of them; then plays greedy
//   reborn-at-eligible      greedy, and a free reborn as soon as the reborn is allowed
//   reborn-at-multiple:K    greedy, and a free reborn once the cumulated recoin is K times
//                           what the reborn needs (K >= 1)
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sim/simulator.h"

namespace kw::sim {

struct Strategy {
  enum class Kind { greedy, save, rebornAtEligible, rebornAtMultiple };
  Kind kind = Kind::greedy;
  double multiple = 1;  // reborn-at-multiple only
  // Seconds between two looks at the game; 0: the player reacts to every event.
  double lookEvery = 0;

  std::string Name() const;
};

// "greedy", "save", "reborn-at-eligible", "reborn-at-multiple:K"; none for anything else.
std::optional<Strategy> ParseStrategy(std::string_view text);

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

}  // namespace kw::sim
