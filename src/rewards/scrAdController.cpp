/*
 * Plays rewarded videos from two ad providers and reports each payable result to the game.
 * OnCreate keeps a single instance across scenes and, on Android, sets up both providers.
 * ShowRewardAd stores the reward type, then prefers the first provider's loaded video and falls
 * back on the second. The results arrive as callbacks and end in Route, which reads the stored
 * type, so that type has to stay unchanged while a video is playing.
 */
#include "rewards/scrAdController.h"

#include <cmath>
#include <cstdio>

#include "records/build_config.h"
#include "rewards/rewards_game.h"

namespace kw {

const std::string scrGameId::gameIdAndroid = KW_AD_GAME_ID;
const std::string scrGameId::gameIdApple = KW_AD_GAME_ID;
const std::string scrAdController::adUnitId = KW_AD_UNIT_ID;

namespace {
// A double as the game's log has always written it: 15 significant digits, no trailing
// zeros, exponent form outside 1E-04 .. 1E+15 ("1", "0.5", "1E+15").
std::string GeneralDouble(double v) {
  // NaN and the infinities are handled first because %G would print them as NAN and INF.
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  char buf[64];
  // The longest result, a sign, 15 digits, a point and a three-digit exponent, takes 22
  // characters, well within the buffer.
  std::snprintf(buf, sizeof buf, "%.15G", v);
  return buf;
}
}  // namespace

// Callbacks held by the providers share the cell, so it outlives this object; emptying it turns
// late events into no-ops.
scrAdController::~scrAdController() {
  *self_ = nullptr;
  // A duplicate destroyed by OnCreate must not clear the slot of the instance that stays.
  if (instance == this) instance = nullptr;
}

void scrAdController::OnCreate() {
  if (instance && instance != this) {
    // Destroys this component too: nothing may touch it afterwards.
    Rt().Destroy(Node());
    return;
  }
  InitalizeMonetization();
  instance = this;
  Node().SetKeepAcrossScenes(true);
}

// Where this returns early, both provider pointers stay null: isAnyAdsReady answers false and
// ShowRewardAd shows nothing.
void scrAdController::InitalizeMonetization() {
  if (currentPlatform == Platform::Ios) {
    Logger().Error("Currently there is no ios!");
    return;
  }
  if (currentPlatform != Platform::Android) return;
  Logger().Info("Android Ad Initalize Started");
  Logger().Info("Android Ad Initalize Started");
  AdService* ads = Rt().Env().ads;
  if (!ads) return;

  second_ = &ads->Second();
  second_->Initialize(scrGameId::gameIdAndroid, testMode);
  ads->First().Initialize([] {});
  rewardBasedVideo = &ads->First().SharedRewardedVideo();

  // The lambdas hold the shared cell and not `this`, which would dangle if an event came after
  // destruction.
  auto self = self_;
  RewardedVideo::Events events;
  events.loaded = [self] {
    if (*self) (*self)->HandleRewardBasedVideoLoaded();
  };
  events.failedToLoad = [self](const std::string& message) {
    if (*self) (*self)->HandleRewardBasedVideoFailedToLoad(message);
  };
  events.opening = [self] {
    if (*self) (*self)->HandleRewardBasedVideoOpened();
  };
  events.started = [self] {
    if (*self) (*self)->HandleRewardBasedVideoStarted();
  };
  events.rewarded = [self](const std::string& type, double amount) {
    if (*self) (*self)->HandleRewardBasedVideoRewarded(type, amount);
  };
  events.closed = [self] {
    if (*self) (*self)->HandleRewardBasedVideoClosed();
  };
  events.leavingApplication = [self] {
    if (*self) (*self)->HandleRewardBasedVideoLeftApplication();
  };
  // Subscribing comes before the first request, so its loaded or failed event already has a
  // handler.
  rewardBasedVideo->Subscribe(std::move(events));
  RequestRewardBasedVideo();
}

void scrAdController::RequestRewardBasedVideo() {
  if (rewardBasedVideo) rewardBasedVideo->LoadAd(adUnitId);
}

bool scrAdController::isAnyAdsReady() const {
  if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) return true;
  return second_ && second_->IsReady(kRewardedPlacement);
}

// The type is stored before anything is shown, since the callbacks carry no reward type of ours.
// With no video ready the call ends without a reward or a message.
void scrAdController::ShowRewardAd(RewardType type) {
  currentRewardType = type;
  if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) {
    rewardBasedVideo->Show();
    return;
  }
  if (second_ && second_->IsReady(kRewardedPlacement)) {
    auto self = self_;
    second_->Show(kRewardedPlacement, [self](ShowResult result) {
      if (*self) (*self)->HandleShowResult(result);
    });
  }
}

// Result of the second provider. An unfinished video gives Route(true) for idle income and nothing
// for other types; a finished one gives Route(false) for every type.
void scrAdController::HandleShowResult(ShowResult result) {
  bool finished = result == ShowResult::Finished;
  // The offline income is owed anyway: an unfinished video only loses the doubling.
  // Every other reward is the price of a watched video.
  if (currentRewardType != RewardType::idleIncomeReward && !finished) {
    Logger().Info("Rewarded video not finished, no reward");
    return;
  }
  Route(!finished);
}

void scrAdController::HandleAdResult() { Route(false); }

// With no game in play the reward is dropped; it is not kept for later.
void scrAdController::Route(bool isFailed) {
  if (RewardsGame* game = RewardsGame::Current()) game->Rewarded(currentRewardType, isFailed);
}

void scrAdController::HandleRewardBasedVideoLoaded() {}

void scrAdController::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
  Logger().Info("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
}

void scrAdController::HandleRewardBasedVideoOpened() { Logger().Info("HandleRewardBasedVideoOpened event received"); }

void scrAdController::HandleRewardBasedVideoStarted() { Logger().Info("HandleRewardBasedVideoStarted event received"); }

// The provider's own type and amount are only logged; what gets paid depends on currentRewardType.
void scrAdController::HandleRewardBasedVideoRewarded(const std::string& type, double amount) {
  HandleAdResult();
  Logger().Info("HandleRewardBasedVideoRewarded event received for " + GeneralDouble(amount) + " " + type);
}

void scrAdController::HandleRewardBasedVideoClosed() { Logger().Info("HandleRewardBasedVideoClosed event received"); }

void scrAdController::HandleRewardBasedVideoLeftApplication() {
  Logger().Info("HandleRewardBasedVideoLeftApplication event received");
}

}  // namespace kw
