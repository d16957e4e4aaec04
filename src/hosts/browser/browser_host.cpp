/*
 * Turns the game's requests for storage, logging, ads, game services and system actions into named
 * bridge calls with a JSON array of arguments. Answers that are ready at once come back as the
 * call's JSON text. Later outcomes arrive through OnFirstEvent, OnSecondResult and OnDone, which
 * find the callback stored when the request was made or the events were subscribed to. One-shot
 * callbacks are taken out of storage before they run, so each is run at most once.
 */
#include "hosts/browser/browser_host.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

namespace kw {

using nlohmann::json;

namespace {

// Text that is not UTF-8 gets replacement characters, where the library's default would throw.
std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

std::string Call(PageBridge& bridge, const char* what, const json& args = json::array()) {
  return bridge.Call(what, Dump(args));
}

// Parsing does not throw here: unreadable text gives a discarded value, which is no boolean and so
// counts as false, as does the quoted string "true".
bool AnswerIsTrue(const std::string& answer) {
  json j = json::parse(answer, nullptr, false);
  return j.is_boolean() && j.get<bool>();
}

const char* LevelName(LogLevel l) {
  switch (l) {
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    default: return "info";
  }
}

}  // namespace

// An empty stored string is still a record; null, any other JSON type and unreadable text all come
// back as nullopt.
std::optional<std::string> PageRecords::Read(const std::string& name) const {
  json j = json::parse(Call(bridge_, "storage.read", json::array({name})), nullptr, false);
  if (!j.is_string()) return std::nullopt;
  return j.get<std::string>();
}

bool PageRecords::Write(const std::string& name, const std::string& text) {
  return AnswerIsTrue(Call(bridge_, "storage.write", json::array({name, text})));
}

void PageLog::Write(LogLevel level, std::string_view line) {
  lines_.push_back({level, std::string(line)});
  ++total_;
  while (lines_.size() > keep_) lines_.pop_front();
  Call(bridge_, "log", json::array({LevelName(level), std::string(line)}));
}

std::string PageLog::LinesJson(long long since) const {
  // total_ also counts the lines already dropped, so this is the number of the oldest line kept.
  // With 2005 written and 2000 kept it is 5, and a reader asking from 3 starts at 5.
  long long first = total_ - static_cast<long long>(lines_.size());
  json lines = json::array();
  for (long long i = std::max(since, first); i < total_; ++i) {
    const LogLine& l = lines_[static_cast<size_t>(i - first)];
    lines.push_back(json::array({LevelName(l.level), l.text}));
  }
  // Each braced pair starts with a string, so the library builds an object here and not an array
  // of arrays.
  return Dump(json{{"next", total_}, {"lines", std::move(lines)}});
}

void PageAds::First_::Initialize(std::function<void()> onComplete) {
  Call(bridge, "ads.first.init");
  // The simulated provider is ready as soon as it is asked.
  if (onComplete) onComplete();
}

void PageAds::First_::LoadAd(const std::string& adUnitId) { Call(bridge, "ads.first.load", json::array({adUnitId})); }

bool PageAds::First_::IsLoaded() const { return AnswerIsTrue(Call(bridge, "ads.first.loaded")); }

void PageAds::First_::Show() { Call(bridge, "ads.first.show"); }

void PageAds::Second_::Initialize(const std::string& gameId, bool testMode) {
  Call(bridge, "ads.second.init", json::array({gameId, testMode}));
}

bool PageAds::Second_::IsReady(const std::string& placement) const {
  return AnswerIsTrue(Call(bridge, "ads.second.ready", json::array({placement})));
}

void PageAds::Second_::Show(const std::string& placement, std::function<void(ShowResult)> onResult) {
  // Stored before the page is asked and cleared again on a refusal, so a stray result then finds
  // nothing to run.
  pending = std::move(onResult);
  // A page that cannot show the video now will never report on it.
  if (!AnswerIsTrue(Call(bridge, "ads.second.show", json::array({placement})))) pending = nullptr;
}

bool PageAds::OnFirstEvent(const std::string& event, const std::string& text, double amount) {
  auto fire = [](const std::function<void()>& fn) {
    if (fn) fn();
  };
  auto& e = first_.events;
  if (event == "loaded") {
    fire(e.loaded);
  } else if (event == "failedToLoad") {
    if (e.failedToLoad) e.failedToLoad(text);
  } else if (event == "opening") {
    fire(e.opening);
  } else if (event == "started") {
    fire(e.started);
  } else if (event == "rewarded") {
    if (e.rewarded) e.rewarded(text, amount);
  } else if (event == "closed") {
    fire(e.closed);
  } else if (event == "leavingApplication") {
    fire(e.leavingApplication);
  } else {
    return false;
  }
  // A known event counts as handled even when no handler is set for it.
  return true;
}

bool PageAds::OnSecondResult(int result) {
  if (!second_.pending) return false;
  // Emptied before the call, so a callback that shows another video can store a new handler
  // without this one wiping it.
  auto done = std::exchange(second_.pending, nullptr);
  // Any number other than 1 or 2 counts as failed.
  ShowResult r = result == 2 ? ShowResult::Finished : result == 1 ? ShowResult::Skipped : ShowResult::Failed;
  done(r);
  return true;
}

int PageServices::Remember(std::function<void(bool)> done) {
  // A request without a callback crosses as 0, which OnDone never finds because stored ids start
  // at 1.
  if (!done) return 0;
  int id = nextId_++;
  waiting_[id] = std::move(done);
  return id;
}

void PageServices::Initialize() { Call(bridge_, "services.init"); }
void PageServices::Activate() { Call(bridge_, "services.activate"); }

void PageServices::Authenticate(std::function<void(bool success)> done) {
  // Remember runs while the arguments are built, so the callback is in place before the page
  // learns its id.
  Call(bridge_, "services.auth", json::array({Remember(std::move(done))}));
}

void PageServices::ReportScore(std::int64_t score, const std::string& leaderboardId,
                               std::function<void(bool success)> done) {
  // Scores cross as decimal text: a double would round the largest ones.
  Call(bridge_, "services.score", json::array({std::to_string(score), leaderboardId, Remember(std::move(done))}));
}

void PageServices::ShowLeaderboard(const std::string& leaderboardId) {
  Call(bridge_, "services.showLeaderboard", json::array({leaderboardId}));
}

void PageServices::ReportProgress(const std::string& achievementId, double percent,
                                  std::function<void(bool success)> done) {
  Call(bridge_, "services.progress", json::array({achievementId, percent, Remember(std::move(done))}));
}

void PageServices::IncrementAchievement(const std::string& achievementId, int steps,
                                        std::function<void(bool success)> done) {
  Call(bridge_, "services.increment", json::array({achievementId, steps, Remember(std::move(done))}));
}

void PageServices::ShowAchievements() { Call(bridge_, "services.showAchievements"); }

bool PageServices::OnDone(int id, bool success) {
  auto it = waiting_.find(id);
  if (it == waiting_.end()) return false;
  // Taken out of the map first, so the callback may start new requests, and a second answer to the
  // same id returns false.
  auto done = std::move(it->second);
  waiting_.erase(it);
  done(success);
  return true;
}

void PageOs::MoveTaskToBack() { Call(bridge_, "os.toBack"); }
void PageOs::Quit() { Call(bridge_, "os.quit"); }
void PageOs::OpenUrl(const std::string& url) { Call(bridge_, "os.openUrl", json::array({url})); }
void PageOs::ShowSaveScreen(const std::string& screen) { Call(bridge_, "os.saveScreen", json::array({screen})); }
void PageOs::Vibrate(int milliseconds) { Call(bridge_, "os.vibrate", json::array({milliseconds})); }
// Of the system requests only this one reads the page's answer; anything but a plain true means no
// preference.
bool PageOs::PrefersReducedMotion() {
  return AnswerIsTrue(Call(bridge_, "os.prefersReducedMotion"));
}
void PageOs::ApplyDisplay(bool reduceMotion, bool highContrast, int textPercent) {
  Call(bridge_, "os.display", json::array({reduceMotion, highContrast, textPercent}));
}

}  // namespace kw
