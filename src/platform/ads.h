// The rewarded-video advertising service, with its two providers as the game uses them.
#pragma once
#include <functional>
#include <string>

namespace kw {

// First provider: one shared rewarded-video object that loads a video and reports events.
class RewardedVideo {
 public:
  struct Events {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> opening;
    std::function<void()> started;
    std::function<void(const std::string& rewardType, double amount)> rewarded;
    std::function<void()> closed;
    std::function<void()> leavingApplication;
  };
  virtual ~RewardedVideo() = default;
  virtual void Subscribe(Events events) = 0;
  // A default request (no options) for the given ad unit.
  virtual void LoadAd(const std::string& adUnitId) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
};

class FirstAdProvider {
 public:
  virtual ~FirstAdProvider() = default;
  virtual void Initialize(std::function<void()> onComplete) = 0;
  virtual RewardedVideo& SharedRewardedVideo() = 0;
};

enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

// Second provider: placements that are ready or not, shown with a result callback.
class SecondAdProvider {
 public:
  virtual ~SecondAdProvider() = default;
  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  virtual bool IsReady(const std::string& placement) const = 0;
  virtual void Show(const std::string& placement, std::function<void(ShowResult)> onResult) = 0;
};

class AdService {
 public:
  virtual ~AdService() = default;
  virtual FirstAdProvider& First() = 0;
  virtual SecondAdProvider& Second() = 0;
};

}  // namespace kw
