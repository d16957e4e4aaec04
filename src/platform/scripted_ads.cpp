/*
 * Plays two advertising providers from preset outcomes. The first reports through subscribed
 * events and needs a successful LoadAd before each Show; the second answers a readiness question
 * and hands Show's result to a callback.
 */
#include "platform/scripted_ads.h"

namespace kw {

ScriptedAdService::ScriptedAdService() = default;

bool ScriptedAdService::FirstEventsSubscribed() const {
  const auto& e = first_.video.events;
  return e.loaded && e.failedToLoad && e.opening && e.started && e.rewarded && e.closed && e.leavingApplication;
}

void ScriptedAdService::FirstProvider::Initialize(std::function<void()> onComplete) {
  ++initializeCount;
  if (onComplete) onComplete();
}

void ScriptedAdService::Video::LoadAd(const std::string& adUnitId) {
  loadCalls.push_back(adUnitId);
  loaded = loadOutcome.ok;
  // With no answer neither event fires, and any video loaded earlier is already gone, since
  // pending() carries ok = false.
  if (!loadOutcome.answers) return;
  if (loaded) {
    if (events.loaded) events.loaded();
  } else if (events.failedToLoad) {
    events.failedToLoad(loadOutcome.message);
  }
}

void ScriptedAdService::Video::Show() {
  if (!loaded) return;
  // A shown video is used up before any of its events arrive.
  loaded = false;
  ++shows;
  // Because loaded was cleared first, a handler that calls LoadAd from one of these events keeps
  // its new video. closedEarly gives opening, started, closed; finished adds rewarded before
  // closed.
  if (events.opening) events.opening();
  if (events.started) events.started();
  if (showOutcome == ShowOutcome::finished && events.rewarded) events.rewarded("coins", 1.0);
  if (events.closed) events.closed();
}

void ScriptedAdService::SecondProvider::Initialize(const std::string& id, bool test) {
  ++initializeCount;
  gameId = id;
  testMode = test;
}

bool ScriptedAdService::SecondProvider::IsReady(const std::string&) const {
  ++readyAsks;
  return ready;
}

void ScriptedAdService::SecondProvider::Show(const std::string& placement, std::function<void(ShowResult)> onResult) {
  // Counted even when not ready, unlike the first provider's Show, which ignores such a call.
  ++shows;
  lastPlacement = placement;
  // A placement that was not ready cannot play.
  ShowResult r = ready ? result : ShowResult::Failed;
  if (onResult) onResult(r);
}

}  // namespace kw
