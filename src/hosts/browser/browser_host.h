// The page's side of the outside world: the clock and the log it is fed, and the ad
// providers, game services and operating system it plays. Every request reaches the page
// through one bridge call; the page's answers come back through the On... methods, always
// from outside a game call (the page queues them), never while the game is running.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>  // log.h uses std::exchange without it

#include "hosts/browser/browser_pref_store.h"
#include "platform/ads.h"
#include "platform/clock.h"
#include "platform/game_services.h"
#include "platform/log.h"
#include "platform/os.h"

namespace kw {

class PageBridge {
 public:
  virtual ~PageBridge() = default;
  // Asks the page to do `what` with the JSON array `args`; returns its JSON answer text.
  virtual std::string Call(const std::string& what, const std::string& args) = 0;
};

// The page's browser storage (localStorage), as named records.
class PageRecords : public RecordMedium {
 public:
  explicit PageRecords(PageBridge& bridge) : bridge_(bridge) {}
  std::optional<std::string> Read(const std::string& name) const override;
  bool Write(const std::string& name, const std::string& text) override;

 private:
  PageBridge& bridge_;
};

// Real time and the local date and time, as the page last reported them.
class PageClock : public GameClock {
 public:
  void Set(double realTime, LocalDateTime localNow) {
    real_ = realTime;
    local_ = localNow;
  }
  double RealTimeSinceStartup() const override { return real_; }
  LocalDateTime LocalNow() const override { return local_; }

 private:
  double real_ = 0;
  LocalDateTime local_;
};

// Each line goes to the page's console at once and is kept for the page to read back.
class PageLog : public Log {
 public:
  explicit PageLog(PageBridge& bridge, size_t keep = 2000) : bridge_(bridge), keep_(keep) {}
  void Write(LogLevel level, std::string_view line) override;
  // Lines numbered from 0 in order of writing; those from `since` on that are still kept:
  // {"next":N,"lines":[["info"|"warning"|"error", text], ...]}.
  std::string LinesJson(long long since) const;

 private:
  PageBridge& bridge_;
  size_t keep_;
  std::deque<LogLine> lines_;
  long long total_ = 0;
};

// Both simulated providers. The page decides when a video is loaded or ready and reports
// each outcome back.
class PageAds : public AdService {
 public:
  explicit PageAds(PageBridge& bridge) : first_(bridge), second_(bridge) {}
  FirstAdProvider& First() override { return first_; }
  SecondAdProvider& Second() override { return second_; }

  // The first provider's events: "loaded", "failedToLoad" (text: message), "opening",
  // "started", "rewarded" (text: reward type, amount), "closed", "leavingApplication".
  // False for an unknown event.
  bool OnFirstEvent(const std::string& event, const std::string& text, double amount);
  // The second provider's result of the video shown last: 0 failed, 1 skipped, 2 finished.
  // False when no video of it was waiting for a result.
  bool OnSecondResult(int result);

 private:
  class First_ : public FirstAdProvider, public RewardedVideo {
   public:
    explicit First_(PageBridge& b) : bridge(b) {}
    void Initialize(std::function<void()> onComplete) override;
    RewardedVideo& SharedRewardedVideo() override { return *this; }
    void Subscribe(Events e) override { events = std::move(e); }
    void LoadAd(const std::string& adUnitId) override;
    bool IsLoaded() const override;
    void Show() override;
    PageBridge& bridge;
    Events events;
  };
  class Second_ : public SecondAdProvider {
   public:
    explicit Second_(PageBridge& b) : bridge(b) {}
    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsReady(const std::string& placement) const override;
    void Show(const std::string& placement, std::function<void(ShowResult)> onResult) override;
    PageBridge& bridge;
    std::function<void(ShowResult)> pending;
  };
  First_ first_;
  Second_ second_;
};

// Game services played by the page (its own sign-in, leaderboard and achievement screens).
class PageServices : public GameServices {
 public:
  explicit PageServices(PageBridge& bridge) : bridge_(bridge) {}
  void Initialize() override;
  void Activate() override;
  void Authenticate(std::function<void(bool success)> done) override;
  void ReportScore(std::int64_t score, const std::string& leaderboardId,
                   std::function<void(bool success)> done) override;
  void ShowLeaderboard(const std::string& leaderboardId) override;
  void ReportProgress(const std::string& achievementId, double percent,
                      std::function<void(bool success)> done) override;
  void IncrementAchievement(const std::string& achievementId, int steps,
                            std::function<void(bool success)> done) override;
  void ShowAchievements() override;

  // The page's answer to the request numbered `id`; false when none is waiting.
  bool OnDone(int id, bool success);
  size_t Waiting() const { return waiting_.size(); }

 private:
  int Remember(std::function<void(bool)> done);
  PageBridge& bridge_;
  std::map<int, std::function<void(bool)>> waiting_;
  int nextId_ = 1;
};

class PageOs : public OperatingSystem {
 public:
  explicit PageOs(PageBridge& bridge) : bridge_(bridge) {}
  void MoveTaskToBack() override;
  void Quit() override;
  void OpenUrl(const std::string& url) override;
  void ShowSaveScreen(const std::string& screen) override;
  void Vibrate(int milliseconds) override;
  bool PrefersReducedMotion() override;
  void ApplyDisplay(bool reduceMotion, bool highContrast, int textPercent) override;

 private:
  PageBridge& bridge_;
};

}  // namespace kw
