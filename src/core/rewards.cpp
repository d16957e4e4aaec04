// The controller's reward operations, each handed to the rewards' own objects, and its
// answers to what they ask.
#include "core/scrGameManager.h"
#include "presentation/feedback.h"
#include "presentation/scrLanguageDatabase.h"

namespace kw {

// Joins the controller to the reward objects in both directions. Calls for tesla coins, avatars,
// chests, the shop and surprises go straight to the object that holds the logic, while
// RecoinChanged, Gained and Rewarded carry results back into the rows, the feedback and the
// matching payout.
void scrGameManager::DisplayTeslaCoin() { teslaCoins_.DisplayTeslaCoin(); }
void scrGameManager::SpendTeslaCoin(int amount) { teslaCoins_.SpendTeslaCoin(amount); }
bool scrGameManager::isTcEnough(int price) const { return teslaCoins_.isTcEnough(price); }

void scrGameManager::BuyAvatar(int index) { avatars_.BuyAvatar(index); }
void scrGameManager::ChangeAvatar(int index) { avatars_.ChangeAvatar(index); }
void scrGameManager::LoadAvatars() { avatars_.LoadAvatars(); }
void scrGameManager::GetSkinPrices() { avatars_.GetSkinPrices(); }

void scrGameManager::ChestButton(int index) { chests_.ChestButton(index); }
FrameRoutine scrGameManager::ChestAnimation(int count) { return chests_.ChestAnimation(count); }
void scrGameManager::ClaimChestReward() { chests_.ClaimChestReward(); }
void scrGameManager::WatchChestAd() { chests_.WatchChestAd(); }
void scrGameManager::GetChestRewardFromAd() { chests_.GetChestRewardFromAd(); }
void scrGameManager::FixChestScroll() { chests_.FixChestScroll(); }
// Called on the class rather than on chests_, so it works from the passed content alone.
void scrGameManager::FixShopScroll(UiNode* content) { Chests::FixShopScroll(content); }
void scrGameManager::ItemShopButton(int index) { shop_.ItemShopButton(index); }

void scrGameManager::OpenSurprisePanel() { surprise_.OpenSurprisePanel(); }
void scrGameManager::CloseSurprisePane() { surprise_.CloseSurprisePane(); }
void scrGameManager::WatchAdForSupriseReward(bool isTc) { surprise_.WatchAdForSupriseReward(isTc); }
void scrGameManager::GetSupriseReward(bool isTc) { surprise_.GetSupriseReward(isTc); }
void scrGameManager::SendSuprise() { surprise_.SendSuprise(); }

// Shared with the progression; without a language table (a bare controller) the texts are empty.
std::string scrGameManager::Translation(int id) const {
  // languageId is read at each call, so a text fetched after a language change is already in the
  // new language.
  return languageDatabase ? languageDatabase->GetTranslation(id, languageId) : std::string();
}

void scrGameManager::RecoinChanged() {
  // Each row holds its own copy of currentRecoin, first set in DatabaseReady, so a new count has
  // to be sent out to them as well as shown.
  SendRecoinInformationToGens();
  DisplayRebornCoin();
}

// Shows the gain only; unlike Earned, it does not add to the statistics.
void scrGameManager::Gained(const BigInt& amount) {
  if (scrFeedback* fb = scrFeedback::Instance()) fb->Gained(amount);
}

// Picks the payout for a reward type. isFailed is passed on only for idleIncomeReward; the other
// branches do not look at it. The two reborn types share RebornFromAd and the two surprise types
// share GetSupriseReward, told apart by the flag.
void scrGameManager::Rewarded(RewardType type, bool isFailed) {
  switch (type) {
    case RewardType::boost: Boost(); break;
    case RewardType::idleIncomeReward: IdleIncomeReward(isFailed); break;
    case RewardType::rebornFree:
      Logger().Info("rebornfree");
      RebornFromAd(false);
      break;
    case RewardType::rebornPremium:
      Logger().Info("rebornPremium");
      RebornFromAd(true);
      break;
    case RewardType::chestReward: GetChestRewardFromAd(); break;
    case RewardType::supriseTc: GetSupriseReward(true); break;
    case RewardType::supriseMoney: GetSupriseReward(false); break;
  }
}

}  // namespace kw
