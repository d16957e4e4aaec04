#include <string>

#include "core/scrGameManager.h"
#include "presentation/scrLanguageDatabase.h"
#include "rewards/scrTcControl.h"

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

void scrGameManager::BuyAvatar(int index) {
  if (index < 0 || index >= static_cast<int>(avatarList.size())) return;
  // An avatar is bought once; a second purchase would take the coins for nothing.
  if (avatarList[index].isOwned) {
    Logger().Info(std::to_string(index) + " is already owned");
    return;
  }
  int price = avatarList[index].price;
  if (teslaCoin < price) {
    Logger().Info(std::to_string(index) + " is expensive");
    return;
  }
  SpendTeslaCoin(price);
  ShowOwned(avatarList[index], languageDatabase->GetTranslation(kBoughtTextId, languageId));
  Store().SetInt("avatar" + std::to_string(index), 1);
  ChangeAvatar(index);
}

void scrGameManager::ChangeAvatar(int index) {
  if (index < 0 || index >= static_cast<int>(avatarList.size())) return;
  Store().SetInt("playerAvatar", index);
  if (playerAvatar) playerAvatar->SetSprite(avatarList[index].avatar);
  if (profileAvatar) profileAvatar->SetSprite(avatarList[index].avatar);
  SaveStuff();
}

void scrGameManager::LoadAvatars() {
  // Entry 0 is the starting avatar, as the scene sets it.
  for (size_t i = 1; i < avatarList.size(); ++i)
    if (Store().GetInt("avatar" + std::to_string(i), 0) == 1)
      ShowOwned(avatarList[i], languageDatabase->GetTranslation(kBoughtTextId, languageId));
}

void scrGameManager::GetSkinPrices() {
  for (size_t i = 1; i < avatarList.size(); ++i)
    if (!avatarList[i].isOwned)
      if (UiText* label = PriceLabel(avatarList[i])) label->SetText(std::to_string(avatarList[i].price));
}

}  // namespace kw
