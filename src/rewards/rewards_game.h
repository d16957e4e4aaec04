// What the rewards ask of the game in play, and the way back for a rewarded video: the few
// operations of other subsystems a reward sets off. The controller answers.
#pragma once
#include <string>

#include "records/RewardType.h"
#include "records/bigint.h"

namespace kw {

class RewardsGame {
 public:
  // The game in play; none before its controller is created (the tutorial scene has none).
  static RewardsGame* Current() { return current; }

  // Text `id` of the language table in the player's language.
  virtual std::string Translation(int id) const = 0;
  // The bulk save.
  virtual void SaveAll() = 0;
  // Generator `id` owns `count` units now: a chest's grant, bought as a purchase is.
  virtual void SetUnits(int id, int count) = 0;
  // The money or the recoin changed here: the rows and the labels follow.
  virtual void MoneyChanged() = 0;
  virtual void RecoinChanged() = 0;
  // Money a reward paid, for the player to see it arrive.
  virtual void Gained(const BigInt& amount) = 0;
  // Whether the balance pays `price` Tesla coins.
  virtual bool TeslaCoinsPay(int price) const = 0;
  // The surprise panel's button: the video for its offer.
  virtual void WatchSurpriseAd(bool isTc) = 0;
  // A rewarded video paid for `type`; `isFailed`: the offline income's video did not finish.
  virtual void Rewarded(RewardType type, bool isFailed) = 0;

 protected:
  ~RewardsGame() = default;
  static inline RewardsGame* current = nullptr;
};

}  // namespace kw
