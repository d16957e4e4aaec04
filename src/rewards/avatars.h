// The avatar shop and the player's picture: buying once, choosing, the shop's labels.
#pragma once
#include <vector>

#include "engine/runtime.h"
#include "records/ProfilAvatar.h"

namespace kw {

class RewardsGame;
class TeslaCoins;

class Avatars {
 public:
  // The pictures that show the chosen avatar.
  struct Handles {
    UiImage* const& playerAvatar;
    UiImage* const& profileAvatar;
  };

  Avatars(const Component& owner, std::vector<ProfilAvatar>& avatarList, Handles ui, TeslaCoins& coins,
          RewardsGame& game)
      : owner_(owner), avatarList_(avatarList), ui_(ui), coins_(coins), game_(game) {}

  void BuyAvatar(int index);
  void ChangeAvatar(int index);
  void LoadAvatars();
  void GetSkinPrices();

 private:
  const Component& owner_;
  std::vector<ProfilAvatar>& avatarList_;
  Handles ui_;
  TeslaCoins& coins_;
  RewardsGame& game_;
};

}  // namespace kw
