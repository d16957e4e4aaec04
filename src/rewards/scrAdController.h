// The single entry point to rewarded videos: asks the providers, hands each reward to the
// game in play, which pays it by its type.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/runtime.h"
#include "platform/ads.h"
#include "records/RewardType.h"

namespace kw {

enum class Platform : std::int32_t { Android = 0, Ios = 1 };

// The second provider's placement for every rewarded video.
inline const std::string kRewardedPlacement = "rewardedVideo";

// Build settings of the second provider.
struct scrGameId {
  static const std::string gameIdAndroid;
  static const std::string gameIdApple;
};

class scrAdController : public Component {
 public:
  ~scrAdController() override;
  static scrAdController* Instance() { return instance; }

  Platform currentPlatform = Platform::Android;
  RewardType currentRewardType = RewardType::boost;
  bool testMode = false;
  RewardedVideo* rewardBasedVideo = nullptr;
  // Build setting of the first provider.
  static const std::string adUnitId;

  void OnCreate() override;
  bool isAnyAdsReady() const;
  void ShowRewardAd(RewardType type);
  void HandleShowResult(ShowResult result);
  void HandleAdResult();
  void HandleRewardBasedVideoLoaded();
  void HandleRewardBasedVideoFailedToLoad(const std::string& message);
  void HandleRewardBasedVideoOpened();
  void HandleRewardBasedVideoStarted();
  void HandleRewardBasedVideoRewarded(const std::string& type, double amount);
  void HandleRewardBasedVideoClosed();
  void HandleRewardBasedVideoLeftApplication();
  void InitalizeMonetization();
  void RequestRewardBasedVideo();

 private:
  void Route(bool isFailed);
  static inline scrAdController* instance = nullptr;
  // The providers keep our callbacks; they reach us only while this cell still names us.
  std::shared_ptr<scrAdController*> self_ = std::make_shared<scrAdController*>(this);
  SecondAdProvider* second_ = nullptr;
};

}  // namespace kw
