// Chests bought with Tesla coins or won by a video: the units they grant, shown row by row,
// and the shop's scroll reset.
#pragma once
#include <vector>

#include "engine/routine.h"
#include "engine/runtime.h"

namespace kw {

class RewardsGame;
class TeslaCoins;
class scrChestRewardItem;
class scrDatabase;
class scrGeneratorItem;

class Chests {
 public:
  // The chest panel, its list and the row template, and the sounds it plays.
  struct Handles {
    UiNode* const& chestPanel;
    UiNode* const& chestContent;
    scrChestRewardItem* const& chestItemMold;
    UiButton* const& chestClaimButton;
    UiSound* const& clickSound;
    UiSound* const& chestAnimSfx;
    UiSound* const& chestClaimSfx;
  };

  // The routine of the opening runs on `owner` and dies with it.
  Chests(Component& owner, const std::vector<scrGeneratorItem*>& gens, scrDatabase* const& dataBase, Handles ui,
         const bool& isSoundOn, const float& chestAnimationSpeed, TeslaCoins& coins, RewardsGame& game)
      : owner_(owner),
        gens_(gens),
        dataBase_(dataBase),
        ui_(ui),
        isSoundOn_(isSoundOn),
        chestAnimationSpeed_(chestAnimationSpeed),
        coins_(coins),
        game_(game) {}

  void ChestButton(int index);
  FrameRoutine ChestAnimation(int count);
  void ClaimChestReward();
  void WatchChestAd();
  void GetChestRewardFromAd();
  void FixChestScroll();
  static void FixShopScroll(UiNode* content);

 private:
  void GrantBatch(int id, int units);
  void Play(UiSound* sound) const;

  Component& owner_;
  const std::vector<scrGeneratorItem*>& gens_;
  scrDatabase* const& dataBase_;
  Handles ui_;
  const bool& isSoundOn_;
  const float& chestAnimationSpeed_;
  TeslaCoins& coins_;
  RewardsGame& game_;
};

}  // namespace kw
