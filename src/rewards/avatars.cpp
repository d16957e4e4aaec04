#include "rewards/avatars.h"

#include <string>

#include "rewards/rewards_game.h"
#include "rewards/scrTcControl.h"
#include "rewards/tesla_coins.h"

namespace kw {

namespace {
constexpr int kBoughtTextId = 100;

// The price label of an avatar's shop button, and the coin icon shown with the price.
UiText* PriceLabel(const ProfilAvatar& a) { return a.shopButton ? a.shopButton->Node().GetInChildren<UiText>() : nullptr; }
UiImage* PriceIcon(const ProfilAvatar& a) {
  UiText* label = PriceLabel(a);
  return label ? label->Node().GetInChildren<UiImage>() : nullptr;
}

// The shop and profile buttons of an owned avatar; the shop button no longer sells it.
void ShowOwned(ProfilAvatar& a, const std::string& boughtText) {
  if (a.shopButton) {
    // Its price gate would enable the button again at the next balance change.
    if (auto* gate = a.shopButton->Node().Get<scrTcControl>()) gate->sold = true;
    a.shopButton->SetInteractable(false);
  }
  if (UiText* label = PriceLabel(a)) label->SetText(boughtText);
  if (UiImage* icon = PriceIcon(a)) icon->Node().Hide();
  if (a.profilButton)
    if (auto* select = a.profilButton->Get<UiButton>()) select->SetInteractable(true);
  a.isOwned = true;
}
}  // namespace

void Avatars::BuyAvatar(int index) {
  if (index < 0 || index >= static_cast<int>(avatarList_.size())) return;
  // An avatar is bought once; a second purchase would take the coins for nothing.
  if (avatarList_[index].isOwned) {
    owner_.Logger().Info(std::to_string(index) + " is already owned");
    return;
  }
  int price = avatarList_[index].price;
  if (coins_.Balance() < price) {
    owner_.Logger().Info(std::to_string(index) + " is expensive");
    return;
  }
  coins_.SpendTeslaCoin(price);
  ShowOwned(avatarList_[index], game_.Translation(kBoughtTextId));
  owner_.Store().SetInt("avatar" + std::to_string(index), 1);
  ChangeAvatar(index);
}

void Avatars::ChangeAvatar(int index) {
  if (index < 0 || index >= static_cast<int>(avatarList_.size())) return;
  owner_.Store().SetInt("playerAvatar", index);
  if (ui_.playerAvatar) ui_.playerAvatar->SetSprite(avatarList_[index].avatar);
  if (ui_.profileAvatar) ui_.profileAvatar->SetSprite(avatarList_[index].avatar);
  game_.SaveAll();
}

void Avatars::LoadAvatars() {
  // Entry 0 is the starting avatar, as the scene sets it.
  for (size_t i = 1; i < avatarList_.size(); ++i)
    if (owner_.Store().GetInt("avatar" + std::to_string(i), 0) == 1)
      ShowOwned(avatarList_[i], game_.Translation(kBoughtTextId));
}

void Avatars::GetSkinPrices() {
  for (size_t i = 1; i < avatarList_.size(); ++i)
    if (!avatarList_[i].isOwned)
      if (UiText* label = PriceLabel(avatarList_[i])) label->SetText(std::to_string(avatarList_[i].price));
}

}  // namespace kw
