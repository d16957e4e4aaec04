// What managers, reborn, upgrades and the offline income ask of the game in play: the few
// operations of other subsystems they set off. The controller answers.
#pragma once
#include <string>

#include "engine/ui.h"
#include "records/RewardType.h"
#include "records/bigint.h"

namespace kw {

class ProgressionGame {
 public:
  // Text `id` of the language table in the player's language; empty without a table.
  virtual std::string Translation(int id) const = 0;
  // The bulk save.
  virtual void SaveAll() = 0;
  // The money changed here: the rows and the money label follow.
  virtual void MoneyChanged() = 0;
  // The money label glows for a payout the player chose.
  virtual void MoneyGlow() = 0;
  // A reborn raised the level: it is saved, posted and shown.
  virtual void LevelRaised() = 0;
  // Pays `amount` Tesla coins the caller has checked the balance for.
  virtual void PayTeslaCoins(int amount) = 0;
  // A rewarded video for `type`; its reward comes back through the controller.
  virtual void RequestRewardAd(RewardType type) = 0;
  // Money earned outside a cycle: counted by the statistics and shown arriving.
  virtual void Earned(const BigInt& amount) = 0;
  // The time away counted for the offline income, and whether the cap cut it.
  virtual void AwayCounted(int seconds, bool capped) = 0;
  // A tap that bought nothing, and why: the generator `row` is not owned, `missing` money,
  // or `amount` (already written with its unit) of another currency.
  virtual void RefusedNeedGenerator(UiButton& button, int row) = 0;
  virtual void RefusedNeedMoney(UiButton& button, const BigInt& missing) = 0;
  virtual void RefusedNeed(UiButton& button, const std::string& amount) = 0;

 protected:
  ~ProgressionGame() = default;
};

}  // namespace kw
