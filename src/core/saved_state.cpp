// The bulk save, the Tesla-coin load and the full reset of the game.
#include <algorithm>
#include <cmath>

#include "core/scrGameManager.h"
#include "generators/scrGeneratorItem.h"
#include "presentation/statistics.h"

namespace kw {

void scrGameManager::SaveStuff() {
  autoSaveTimer = 0;
  // The reset has already written and flushed what survives it; writing the state held in
  // memory now would bring back money, cycles and boost the player chose to wipe.
  if (isGameReseting) return;
  PrefStore& store = Store();
  store.SetString("money", ToDecimal(currentMoney));
  store.SetString("lastQuit", LatestTimeSeen().Format());
  for (scrGeneratorItem* row : gens) store.SetInt("mt" + std::to_string(row->genId), row->GetRemainTimer());
  store.SetFloat("boostDuration", currentBoostDuration);
  store.SetInt("recoin", currentRecoin);
  store.SetFloat("cumulatedRecoin", cumulatedRecoin);
  store.SetInt("teslaCoin", teslaCoin);
  if (statistics) statistics->Save(store);
  store.Flush();
}

LocalDateTime scrGameManager::LatestTimeSeen() {
  const double real = Clock().RealTimeSinceStartup();
  if (latestSeen == 0) {
    // Saved before the offline income read the last quit: it must still not move back.
    if (auto last = LocalDateTime::Parse(Store().GetString("lastQuit", ""))) latestSeen = last->ToSeconds();
    seenRealTime = real;
  }
  const std::int64_t played = static_cast<std::int64_t>(std::floor(std::max(0.0, real - seenRealTime)));
  const std::int64_t now = Clock().LocalNow().ToSeconds();
  // Whole seconds are taken from the real-time clock only as they pass, so none is counted twice.
  if (now >= latestSeen + played) {
    latestSeen = now;
    seenRealTime = real;
  } else {
    latestSeen += played;
    seenRealTime += static_cast<double>(played);
  }
  return LocalDateTime::FromSeconds(latestSeen);
}

void scrGameManager::LoadTeslaCoin() {
  teslaCoin = Store().GetInt("teslaCoin", 0);
  DisplayTeslaCoin();
}

void scrGameManager::OpenResetPanel() { resetPanel->Show(); }

void scrGameManager::CloseResetPanel() { resetPanel->Hide(); }

void scrGameManager::ResetGame() {
  isGameReseting = true;
  PrefStore& store = Store();
  store.DeleteAll();
  currentRecoin = 0;
  currentMoney = startingMoney;
  currentBoostDuration = 0;
  cumulatedRecoin = 0;
  store.SetString("lastQuit", LatestTimeSeen().Format());
  store.SetString("idleStoredMoney", "0");
  store.SetInt("teslaCoin", teslaCoin);
  store.Flush();
  Rt().Env().os->Quit();
}

}  // namespace kw
