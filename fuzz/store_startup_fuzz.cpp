// Any store contents at start-up: the game repairs what it cannot use, comes up, plays five
// seconds with a trip to the background, and stays within its invariants.
#include <cstdint>
#include <string>

#include "core/save_check.h"
#include "core/save_transfer.h"
#include "core/scrGameManager.h"
#include "engine/runtime.h"
#include "fuzz_input.h"
#include "hosts/headless/headless_game.h"
#include "platform/log.h"
#include "records/game_data.h"
#include "scenes/scenes.h"
#include "soak.h"

namespace {

using namespace kw;

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += "\n  " + l;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  HeadlessOptions world;
  world.clockStart = {2026, 3, 1, 12, 0, 0};
  world.seed = 11;
  HeadlessGame host(world);
  MemoryPrefStore& store = host.memory;
  WriteValues(store, fuzz::ReadEntries(in));
  {
    // As the front ends start: the tutorial scene, which hands over when it was done before
    // and is skipped otherwise.
    Runtime& rt = host.Open(kTutorialScene);
    for (int frame = 0; frame < 300; ++frame) {
      host.Frame(1.0 / 60);
      if (rt.SceneIndex() == kTutorialScene) {
        for (const char* name : {"lang0", "skipButton"})
          if (UiNode* n = host.Find(name))
            if (auto* b = n->Get<UiButton>()) b->Invoke();
      }
      if (frame == 150) host.Background(7);
    }
    if (rt.SceneIndex() != kGameScene) fuzz::Fail("the game scene did not come up");
    {
      const scrGameManager* gm = host.Controller();
      if (!gm) fuzz::Fail("the game scene has no controller");
      if (gm->loadingScreen->IsShown()) fuzz::Fail("the loading screen is still up after five seconds");
      // Keys the game never reads stay as they were and are no business of the checks.
      MemoryPrefStore own;
      for (const auto& [key, value] : store.All())
        if (SavedKeyKind(key) && !OutOfBounds(key, value)) WriteValues(own, {{key, value}});
      const auto breaks = soak::InvariantBreaks(*gm, own);
      if (!breaks.empty()) fuzz::Fail("after five seconds of play:" + Joined(breaks));
    }
    host.Quit();
    host.Close();
  }
  // Once the game has started, nothing it reads needs repair any more.
  const GameData& game = ShippedData();
  CapturingLog again;
  CheckSavedState(store, again, static_cast<int>(game.generators.size()), static_cast<int>(game.managers.size()),
                  static_cast<int>(game.upgrades.size()), static_cast<int>(game.avatars.size()));
  std::vector<std::string> lines;
  for (const LogLine& l : again.Lines()) lines.push_back(l.text);
  if (!lines.empty()) fuzz::Fail("the store still needs repair after start-up:" + Joined(lines));
  return 0;
}
