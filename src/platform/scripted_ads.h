// An advertising service whose videos do what the test or the driver script says, with
// every call it received recorded. Everything is delivered synchronously.
#pragma once
#include <string>
#include <vector>

#include "platform/ads.h"

namespace kw {

class ScriptedAdService : public AdService {
 public:
  // What the first provider's next load does: a video, a failure, or no answer at all (the
  // request is out and nothing comes back, as on a network that does not answer).
  struct LoadOutcome {
    bool ok = true;
    std::string message;
    bool answers = true;
    static LoadOutcome loaded() { return {true, {}, true}; }
    static LoadOutcome failed(std::string message) { return {false, std::move(message), true}; }
    static LoadOutcome pending() { return {false, {}, false}; }
  };
  // How the player leaves the first provider's video.
  enum class ShowOutcome { finished, closedEarly };

  ScriptedAdService();

  FirstAdProvider& First() override { return first_; }
  SecondAdProvider& Second() override { return second_; }

  void SetFirstLoadOutcome(LoadOutcome outcome) { first_.video.loadOutcome = std::move(outcome); }
  void SetFirstShowOutcome(ShowOutcome outcome) { first_.video.showOutcome = outcome; }
  void SetSecondReady(bool ready) { second_.ready = ready; }
  void SetSecondResult(ShowResult result) { second_.result = result; }

  // What was asked.
  int FirstInitializeCount() const { return first_.initializeCount; }
  bool FirstEventsSubscribed() const;
  const std::vector<std::string>& FirstLoadCalls() const { return first_.video.loadCalls; }
  bool FirstLoaded() const { return first_.video.loaded; }
  int FirstShows() const { return first_.video.shows; }
  int SecondInitializeCount() const { return second_.initializeCount; }
  const std::string& SecondGameId() const { return second_.gameId; }
  bool SecondTestMode() const { return second_.testMode; }
  int SecondReadyAsks() const { return second_.readyAsks; }
  int SecondShows() const { return second_.shows; }
  const std::string& LastPlacement() const { return second_.lastPlacement; }

 private:
  struct Video : RewardedVideo {
    void Subscribe(Events e) override { events = std::move(e); }
    void LoadAd(const std::string& adUnitId) override;
    bool IsLoaded() const override { return loaded; }
    void Show() override;

    Events events;
    LoadOutcome loadOutcome;
    ShowOutcome showOutcome = ShowOutcome::finished;
    std::vector<std::string> loadCalls;
    bool loaded = false;
    int shows = 0;
  };
  struct FirstProvider : FirstAdProvider {
    void Initialize(std::function<void()> onComplete) override;
    RewardedVideo& SharedRewardedVideo() override { return video; }
    Video video;
    int initializeCount = 0;
  };
  struct SecondProvider : SecondAdProvider {
    void Initialize(const std::string& id, bool test) override;
    bool IsReady(const std::string& placement) const override;
    void Show(const std::string& placement, std::function<void(ShowResult)> onResult) override;
    bool ready = false;
    ShowResult result = ShowResult::Finished;
    int initializeCount = 0;
    std::string gameId;
    bool testMode = false;
    mutable int readyAsks = 0;
    int shows = 0;
    std::string lastPlacement;
  };
  FirstProvider first_;
  SecondProvider second_;
};

}  // namespace kw
