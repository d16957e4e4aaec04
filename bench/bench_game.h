// The real game scene for the benchmarks: the headless game on its in-memory store, without
// videos or game services, and a late-game save.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/scrGameManager.h"
#include "engine/runtime.h"
#include "generators/scrGeneratorItem.h"
#include "hosts/headless/headless_game.h"
#include "platform/clock.h"
#include "platform/pref_store.h"
#include "ratio.h"
#include "scenes/scenes.h"

namespace kw::bench {

constexpr int kRows = 9;
constexpr double kFrame = 1.0 / 60;

// A late game: every row owned by the hundred and run by its manager, every upgrade and
// avatar bought, recoin, Tesla coins, a boost running and settings chosen.
inline void WriteLateGameSave(PrefStore& store, const LocalDateTime& quitAt) {
  for (int i = 0; i < kRows; ++i) {
    const std::string id = std::to_string(i);
    store.SetInt("g" + id, 900 - 90 * i);
    store.SetInt("m" + id, 1);
    store.SetInt("mt" + id, 1 + i);
  }
  for (int u = 0; u < 16; ++u) store.SetInt("u" + std::to_string(u), 1);
  for (int a = 1; a < 6; ++a) store.SetInt("avatar" + std::to_string(a), 1);
  store.SetString("money", "98765432198765432");
  store.SetString("level", "42");
  store.SetInt("recoin", 2500);
  store.SetFloat("cumulatedRecoin", 1234.5f);
  store.SetInt("teslaCoin", 77);
  store.SetFloat("boostDuration", 3600);
  store.SetString("lastQuit", quitAt.Format());
  store.SetString("idleStoredMoney", "0");
  store.SetInt("isFirstGeneratorBought", 1);
  store.SetInt("playerAvatar", 3);
  store.SetInt("language", 1);
  store.SetInt("languageSelected", 1);
  store.SetInt("sound", 0);
  store.SetInt("music", 0);
  store.SetInt("notification", 1);
  store.SetInt("tutarial", 1);
}

// The game scene on its own outside world, as a front end runs it.
class BenchGame : public HeadlessGame {
 public:
  BenchGame() : HeadlessGame(HeadlessOptions::Bare()) {}
  // Builds the game scene and runs its first frame (the start-up).
  void Open() {
    HeadlessGame::Open(kGameScene);
    Rt().Tick(0);
  }
  void Close() {
    HeadlessGame::Close();
    log.Clear();
  }
  scrGameManager& Gm() { return *Controller(); }
  scrGeneratorItem& Row(int i) { return *Gm().gens[static_cast<size_t>(i)]; }

  // One frame of play; the front end takes the changes after it.
  void Frame() { HeadlessGame::Frame(kFrame); }
  void Press(const std::string& name) {
    if (UiNode* n = Find(name))
      if (auto* b = n->Get<UiButton>()) b->Invoke();
  }
  // Quantity mode 0 (x1) to 3 ("max").
  void SetQuantityMode(int mode) {
    while (Gm().currentMultiplierButtonId != mode) Press("multiplierButton");
  }
  // The next row's cycle ends within the coming frame, so money changes in it.
  void EndACycleNextFrame() {
    scrGeneratorItem& row = Row(next_);
    next_ = (next_ + 1) % kRows;
    row.currentProgressTime = static_cast<float>(kFrame / 2);
  }

  MemoryPrefStore& store = memory;

 private:
  int next_ = 0;
};

// The late game of WriteLateGameSave, opened, the loading cover gone, in quantity mode `mode`.
inline void OpenLateGame(BenchGame& g, int mode) {
  WriteLateGameSave(g.store, g.clock.LocalNow());
  g.Open();
  for (int i = 0; i < 3 * 60; ++i) g.Frame();  // past the loading cover
  g.SetQuantityMode(mode);
  g.Rt().Changes().Clear();
}

}  // namespace kw::bench
