// Operations of this subsystem that are not written yet. Each is deleted from here as
// it is written in its own file; this file must be gone before the work lands.
#include "core/scrGameManager.h"
#include "generators/scrGeneratorItem.h"
#include "rewards/scrTcControl.h"
#include "rewards/scrChestRewardItem.h"
#include "rewards/scrSuprisePanel.h"
#include "rewards/scrAdController.h"

namespace kw {

void scrGameManager::DisplayTeslaCoin() {}
void scrGameManager::SpendTeslaCoin(int) {}
// Answers no for every price, so a caller that asks before charging stops there.
bool scrGameManager::isTcEnough(int) const { return false; }
void scrGameManager::BuyAvatar(int) {}
void scrGameManager::ChangeAvatar(int) {}
void scrGameManager::LoadAvatars() {}
void scrGameManager::GetSkinPrices() {}
void scrGameManager::ChestButton(int) {}
// The co_return is what makes this a coroutine: the caller gets a proper FrameRoutine that
// finishes without waiting. An empty body would leave a non-void function without a return value.
FrameRoutine scrGameManager::ChestAnimation(int) { co_return; }
void scrGameManager::ClaimChestReward() {}
void scrGameManager::WatchChestAd() {}
void scrGameManager::GetChestRewardFromAd() {}
void scrGameManager::ItemShopButton(int) {}
void scrGameManager::FixChestScroll() {}
void scrGameManager::FixShopScroll(UiNode*) {}
void scrGameManager::OpenSurprisePanel() {}
void scrGameManager::CloseSurprisePane() {}
void scrGameManager::WatchAdForSupriseReward(bool) {}
void scrGameManager::GetSupriseReward(bool) {}
void scrGameManager::SendSuprise() {}
// Adds nothing to the sum in Surprise::OpenSurprisePanel, whose money offer then starts from its
// fixed 300.
BigInt scrGeneratorItem::GetTimedMoney(int) const { return 0; }
void scrTcControl::HandleSelf() {}
void scrTcControl::OnShown() {}
void scrChestRewardItem::SetImage(const Sprite&) {}
// Gives an empty pointer, not a copy, so the result has to be tested before it is used.
std::unique_ptr<Attachment> scrChestRewardItem::Clone() const { return nullptr; }
void scrChestRewardItem::AfterCopy(const Remap&) {}
void scrSuprisePanel::WatchAd() {}
void scrSuprisePanel::HandleMe(bool, const BigInt&) {}
// The header declares this destructor without a body, and the class cannot be linked without a
// definition.
scrAdController::~scrAdController() {}
void scrAdController::OnCreate() {}
bool scrAdController::isAnyAdsReady() const { return false; }
void scrAdController::ShowRewardAd(RewardType) {}
void scrAdController::HandleShowResult(ShowResult) {}
void scrAdController::HandleAdResult() {}
void scrAdController::HandleRewardBasedVideoLoaded() {}
void scrAdController::HandleRewardBasedVideoFailedToLoad(const std::string&) {}
void scrAdController::HandleRewardBasedVideoOpened() {}
void scrAdController::HandleRewardBasedVideoStarted() {}
void scrAdController::HandleRewardBasedVideoRewarded(const std::string&, double) {}
void scrAdController::HandleRewardBasedVideoClosed() {}
void scrAdController::HandleRewardBasedVideoLeftApplication() {}
void scrAdController::InitalizeMonetization() {}
void scrAdController::RequestRewardBasedVideo() {}
void scrAdController::Route(bool) {}

}  // namespace kw
namespace kw {
// Static members need exactly one definition in the program. scrAdController.cpp defines the same
// three from build settings, so this line and those definitions cannot be linked together.
const std::string scrGameId::gameIdAndroid, scrGameId::gameIdApple, scrAdController::adUnitId;
}
