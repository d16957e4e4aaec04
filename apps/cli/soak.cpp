/*
 * Runs the real game headless for simulated months under a random player, and collects every
 * broken invariant as a line of text. Soak::Run advances in blocks of hours: a short session of
 * frames, then an absence that may be a background stay, a clean restart or a kill, then
 * InvariantBreaks on the live game and its store. A break ends the run, since the loop goes on
 * only while the report is ok. The store outlives each run of the game, while the scene's pointers
 * do not, so Start must fetch the buttons again after every launch. SoakCommand turns the report
 * into text and an exit status.
 */
#include "soak.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "core/save_check.h"
#include "core/save_transfer.h"
#include "core/scrGameManager.h"
#include "engine/runtime.h"
#include "generators/scrDatabase.h"
#include "generators/scrGeneratorItem.h"
#include "hosts/headless/headless_game.h"
#include "hosts/native/sqlite_pref_store.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/pref_store.h"
#include "records/CurrentyConvert.h"
#include "rewards/scrSuprisePanel.h"
#include "scenes/scenes.h"

namespace kw::soak {

namespace {

// Large frames: a year has to pass in minutes.
constexpr double kFrame = 1.0;
// With frames of one second the player looks at the screen every 10 game seconds.
constexpr int kFramesBetweenLooks = 10;
// Bounds the buying loop, so that a rich player cannot hold up a single look.
constexpr int kMaxBuysPerLook = 25;
constexpr double kHour = 3600;
// The largest currentBoostDuration that InvariantBreaks accepts.
constexpr float kMaxBoost = 28800;

// Information lines are the game's chatter; warnings and errors are counted, line by line,
// for the summary.
class SoakLog : public Log {
 public:
  void Write(LogLevel level, std::string_view line) override {
    if (level == LogLevel::Info) return;
    // The counters grow with every line, while the map gathers equal texts under one key: the same
    // warning three times gives warnings = 3 and a single entry with 3.
    ++(level == LogLevel::Warning ? warnings : errors);
    ++lines[(level == LogLevel::Error ? "error: " : "warning: ") + std::string(line)];
  }
  int warnings = 0, errors = 0;
  std::map<std::string, int> lines;
};

// Gives null both when no node has the name and when the node has no button; Tap takes null as a
// button that cannot be pressed.
UiButton* ButtonNamed(Runtime& rt, const std::string& name) {
  UiNode* n = rt.Tree().Find(name);
  return n ? n->Get<UiButton>() : nullptr;
}

// A tap where the player can tap: the button must be there and take it.
bool Tap(UiButton* b) {
  if (!b || !b->Interactable()) return false;
  b->Invoke();
  return true;
}

// Owns the game, its store, its log and the player's dice for one soak. The helpers below report
// failures by adding to report_.breaks, and the loops watch report_.ok() to stop.
class Soak {
 public:
  // The player's dice get a seed derived from the game's, so that one number repeats both
  // sequences without making them the same: seed 1 gives the game 1 and the dice 7936.
  Soak(const Options& o, std::ostream& out) : o_(o), out_(out), game_(World(o.seed)), dice_(o.seed * 7919 + 17) {
    game_.UseLog(&log_);
  }

  Report Run() {
    const auto began = std::chrono::steady_clock::now();
    // Works in whole hours and at least one: 2.6 becomes 3 and 0.2 becomes 1.
    const int hours = std::max(1, static_cast<int>(std::lround(o_.hours)));
    // The spacing of progress lines in hours: 8760 hours in 12 lines is one every 730. Zero turns
    // them off, and a run shorter than the number of lines gets one an hour.
    const int every = o_.progressLines > 0 ? std::max(1, hours / o_.progressLines) : 0;
    OpenStore();
    Start();
    while (report_.ok() && report_.hours < hours) {
      const int left = hours - report_.hours;
      // Once a day a night away, once a month a trip longer than the offline cap.
      int block = 1;
      // Hour 500 is reached exactly, because it is hour 20 of its day, while the nightly jumps go
      // from 22 to 6. A block is taken only when it fits in the hours left, so the run ends on the
      // hour asked for.
      if (report_.hours % 720 == 500 && left >= 60)
        block = 60;
      else if (report_.hours % 24 == 22 && left >= 8)
        block = 8;
      if (report_.hours % 6 == 0 && Chance(0.3)) Tap(ui_.multiplier);
      if (Chance(0.15)) Tap(ui_.boost);
      if (Chance(0.05)) Tap(ui_.chestAd);
      // At most 20 minutes, so even a one-hour block leaves at least 40 minutes for Away.
      const double session = Between(120, 1200);
      Play(session);
      if (!report_.ok()) break;
      Away(block * kHour - session, block > 1);
      report_.hours += block;
      // Away may have failed to bring the game back up, and then there may be no controller for
      // the checks below to read.
      if (!report_.ok()) break;
      for (std::string& b : InvariantBreaks(*Gm(), *store_)) report_.breaks.push_back(std::move(b));
      if (!report_.ok()) {
        // The list was empty before the checks, so this heading goes in front of exactly the
        // breaks they found.
        report_.breaks.insert(report_.breaks.begin(), "after hour " + std::to_string(report_.hours) + ":");
        break;
      }
      // Compares quotients, because a long block can step over the exact hour: with a line every
      // 10 hours, going from 22 to 30 changes 2 into 3 and prints once.
      if (every && (report_.hours / every != (report_.hours - block) / every || report_.hours == hours))
        Progress(hours, began);
    }
    if (game_.IsOpen()) {
      game_.Quit();
      game_.Close();
    }
    // Read after the game is closed, so that anything logged on the way out is counted too.
    report_.warnings = log_.warnings;
    report_.errors = log_.errors;
    report_.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    return report_;
  }

  const std::map<std::string, int>& LogLines() const { return log_.lines; }

 private:
  // Buttons of the scene now running, null where the scene has none by that name. They are valid
  // only until the game closes.
  struct Ui {
    UiButton *idleCollect = nullptr, *idleWatch = nullptr, *surpriseWatch = nullptr, *surpriseClose = nullptr;
    UiButton *balloon = nullptr, *chestAd = nullptr, *multiplier = nullptr, *boost = nullptr;
    std::vector<UiButton*> chests, shop, avatarBuy, avatarSelect;
    std::vector<UiButton*> rowTaps;
  };

  // Real time restarts with each run of the game; the device's clock runs on and can be set.
  static HeadlessOptions World(std::uint64_t seed) {
    HeadlessOptions w;
    w.clockStart = {2026, 1, 1, 9, 0, 0};
    w.seed = seed;
    return w;
  }
  // Run and Start check for a failed launch before they rely on this, since there may be no
  // controller outside the game scene.
  scrGameManager* Gm() const { return game_.Controller(); }
  // Every call takes a number from dice_, so adding, removing or reordering calls changes all
  // later choices of a given seed.
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(dice_) < p; }
  // Both ends are included.
  int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(dice_); }

  void OpenStore() {
    if (o_.storePath.empty()) {
      store_ = std::make_unique<MemoryPrefStore>();
      return;
    }
    // The game lets go of the old store and the store is destroyed before the file is opened
    // again, so two of them never hold the same file.
    game_.UseStore(nullptr);
    store_.reset();
    auto disk = std::make_unique<SqlitePrefStore>(o_.storePath, &log_);
    // The exception leaves Run and ends the command with status 1; a notice or a state other than
    // Ok is only logged as an error, and play goes on.
    if (disk->Refused()) throw std::runtime_error(disk->StateMessage());
    if (!disk->Notice().empty()) log_.Error(disk->Notice());
    if (disk->State() != StoreState::Ok) log_.Error(disk->StateMessage());
    store_ = std::move(disk);
  }

  // The process dies: only what was flushed is there at the next start.
  void KillStore() {
    if (o_.storePath.empty()) {
      auto survivor = std::make_unique<MemoryPrefStore>();
      // Only the flushed values are carried over, so whatever the game had set and not flushed is
      // lost. The cast holds because an empty path makes OpenStore create this very type.
      WriteValues(*survivor, static_cast<MemoryPrefStore&>(*store_).Flushed());
      survivor->Flush();
      store_ = std::move(survivor);
    } else {
      store_.reset();
      OpenStore();
    }
  }

  // A new run of the program on the same store.
  void Start() {
    game_.Relaunch();
    game_.UseStore(store_.get());
    rt_ = &game_.Open(kTutorialScene);
    // Through the tutorial as a hurried player goes: a language, then skip.
    for (int i = 0; i < 10 && rt_->SceneIndex() != kGameScene; ++i) {
      // Ten frames at most, so that a tutorial which never ends becomes a reported break and not
      // an endless loop.
      Frame();
      // Checked again after the frame, which may already have changed the scene.
      if (rt_->SceneIndex() == kTutorialScene) {
        Tap(ButtonNamed(*rt_, "lang0"));
        Tap(ButtonNamed(*rt_, "skipButton"));
      }
    }
    // Returns before FindButtons, which reads the controller without a test. The break makes Run
    // stop.
    if (rt_->SceneIndex() != kGameScene || !Gm()) {
      report_.breaks.push_back("the game scene did not come up after the tutorial");
      return;
    }
    FindButtons();
    // The new scene counts its balloon flights from the start, so the old count would hide the
    // first ones.
    balloonFlights_ = 0;
  }

  void FindButtons() {
    Runtime& rt = *rt_;
    // Clears the lists as well; without it each restart would append to the buttons of the scene
    // before.
    ui_ = Ui{};
    ui_.idleCollect = ButtonNamed(rt, "idleCollectButton");
    ui_.idleWatch = ButtonNamed(rt, "idleWatchButton");
    ui_.surpriseWatch = ButtonNamed(rt, "supriseWatchButton");
    ui_.surpriseClose = ButtonNamed(rt, "supriseCloseButton");
    ui_.balloon = ButtonNamed(rt, "suprizeBallon");
    ui_.chestAd = ButtonNamed(rt, "chestAdButton");
    ui_.multiplier = ButtonNamed(rt, "multiplierButton");
    ui_.boost = ButtonNamed(rt, "boostButton");
    scrGameManager& gm = *Gm();
    // A missing button is stored as null and not skipped, so that index i stays the same item in
    // the button list and in the game's own list. The look relies on that when it compares prices.
    for (std::size_t i = 0; i < gm.dataBase->chestItems.size(); ++i)
      ui_.chests.push_back(ButtonNamed(rt, "chestButton" + std::to_string(i)));
    for (std::size_t i = 0; i < gm.dataBase->ShopItemList.size(); ++i)
      ui_.shop.push_back(ButtonNamed(rt, "shopButton" + std::to_string(i)));
    for (std::size_t i = 0; i < gm.avatarList.size(); ++i) {
      ui_.avatarBuy.push_back(ButtonNamed(rt, "avatarBuy" + std::to_string(i)));
      ui_.avatarSelect.push_back(ButtonNamed(rt, "avatarSelect" + std::to_string(i)));
    }
    for (scrGeneratorItem* row : gm.gens) {
      UiNode* tap = row->Node().FindChild("genButton");
      ui_.rowTaps.push_back(tap ? tap->Get<UiButton>() : nullptr);
    }
  }

  void Frame() {
    game_.Frame(kFrame);
    ++report_.frames;
    // A game that asks to be moved to the back is paused and resumed at once, with no time passing
    // in between.
    if (game_.os.TakeMoveToBack()) {
      rt_->Pause(true);
      rt_->Pause(false);
    }
    // Nothing in a session should end the program, so a pending quit counts as a break.
    if (game_.os.QuitPending()) report_.breaks.push_back("the game asked to quit in the middle of play");
  }

  void Play(double seconds) {
    // A session of 600 seconds is 600 frames with 60 looks, the first right after the first frame.
    // A break cuts it short.
    for (int f = 0; f < static_cast<int>(seconds / kFrame) && report_.ok(); ++f) {
      Frame();
      if (f % kFramesBetweenLooks == 0) Look();
    }
  }

  // The rest of the block away from the game, in one of the ways a phone leaves it.
  void Away(double seconds, bool closed) {
    // One draw decides for a one-hour block: below 0.1 the process is killed, from 0.1 to 0.3 the
    // game is quit and started again, and above that, 70% of the time, it stays in the background.
    // A longer block always takes the clean quit.
    const double r = std::uniform_real_distribution<double>(0, 1)(dice_);
    if (!closed && r >= 0.3) {
      game_.Background(seconds);
      return;
    }
    if (!closed && r < 0.1) {
      // Closing without Quit is what makes this a kill. The game must drop its store before
      // KillStore replaces it.
      game_.Close();
      game_.UseStore(nullptr);
      KillStore();
      ++report_.kills;
    } else {
      game_.Quit();
      game_.Close();
    }
    // The runtime went with the closed game; Start sets the pointer again.
    rt_ = nullptr;
    game_.Sleep(seconds);
    // Now and then the device clock is set forward or back while the game is closed.
    if (Chance(0.03)) {
      // One to six hours either way, on top of the time slept. Setting it back by 2 hours shifts
      // the clock by -7200 seconds.
      game_.clock.Shift((Chance(0.5) ? -1 : 1) * static_cast<std::int64_t>(Between(1, 6)) * 3600);
      ++report_.clockJumps;
    }
    // Kills are counted here as well, so restarts is the total and kills a part of it.
    ++report_.restarts;
    Start();
  }

  // What the automated player does when it looks at the screen.
  void Look() {
    scrGameManager& gm = *Gm();
    // Open panels are dealt with before any buying.
    if (gm.idlePanel->IsShown()) Tap(Chance(0.5) ? ui_.idleWatch : ui_.idleCollect);
    if (gm.chestPanel->IsShown() && gm.chestClaimButton->Node().IsShown()) Tap(gm.chestClaimButton);
    if (gm.suprisePanel->Node().IsShown()) Tap(Chance(0.7) ? ui_.surpriseWatch : ui_.surpriseClose);
    // The trigger count only tells how often the balloon has flown, so it is compared with the
    // last count seen: each new flight earns one tap, and several between two looks still earn
    // only one.
    if (gm.suprizeBallon->TriggerCount("flow") > balloonFlights_) {
      balloonFlights_ = gm.suprizeBallon->TriggerCount("flow");
      Tap(ui_.balloon);
    }

    if (!gm.rebornButtons.empty() && gm.rebornButtons[0]->Interactable()) {
      const bool premium = gm.teslaCoin >= 5 && Chance(0.2);
      const bool ad = Chance(0.3);
      // The four buttons are indexed by two choices: 0 is plain, 1 with an ad, 2 premium and 3
      // premium with an ad.
      Tap(gm.rebornButtons[(premium ? 2 : 0) + (ad ? 1 : 0)]);
      ++report_.reborns;
      // Buying is left to a later look, once the game has gone through the reborn.
      return;
    }

    scrDatabase& db = *gm.dataBase;
    for (std::size_t i = 0; i < gm.managerButtons.size(); ++i) {
      const int id = static_cast<int>(i);
      if (!db.isManagerActivated(id) && db.isGenCanHaveManager(id) && BigInt(db.GetManagerPrice(id)) <= gm.currentMoney)
        Tap(gm.managerButtons[i]);
    }
    if (gm.playerUpgrades)
      for (std::size_t i = 0; i < gm.playerUpgrades->size() && i < gm.upgradeButtons.size(); ++i) {
        const Upgrade& u = (*gm.playerUpgrades)[i];
        if (!u.isOn && gm.currentRecoin >= u.price) Tap(gm.upgradeButtons[i]);
      }
    for (std::size_t i = 0; i < gm.gens.size(); ++i) {
      const scrGeneratorItem& row = *gm.gens[i];
      // A row is started by hand only when it is idle, has no automation and owns at least one
      // unit.
      if (!row.isActive && !row.isAutomated && row.currentGenCount >= 1) Tap(ui_.rowTaps[i]);
    }
    BuyCheapest(gm);
    SpendTeslaCoins(gm);
  }

  // Searches again after each purchase, because buying changes both the money and the price of the
  // row. At equal prices the earlier row wins, as only a lower price replaces the best.
  void BuyCheapest(scrGameManager& gm) {
    for (int n = 0; n < kMaxBuysPerLook; ++n) {
      scrGeneratorItem* best = nullptr;
      BigInt bestPrice = 0;
      for (scrGeneratorItem* row : gm.gens) {
        if (!row->buyButton || !row->buyButton->Interactable()) continue;
        BigInt price = row->CalculateMultipleBuyPrice(row->genBuyMultiplier);
        if (!best || price < bestPrice) {
          best = row;
          bestPrice = std::move(price);
        }
      }
      if (!best) return;
      const std::int32_t before = best->currentGenCount;
      best->buyButton->Invoke();
      // A press that added no unit would be repeated until the limit, so the look ends here.
      if (best->currentGenCount == before) return;
      ++report_.purchases;
    }
  }

  void SpendTeslaCoins(scrGameManager& gm) {
    scrDatabase& db = *gm.dataBase;
    // Starts at 1, leaving out the first avatar.
    for (std::size_t i = 1; i < gm.avatarList.size(); ++i) {
      const ProfilAvatar& a = gm.avatarList[i];
      // Selecting follows only when the buy button took the tap.
      if (!a.isOwned && gm.teslaCoin >= a.price && Tap(ui_.avatarBuy[i])) Tap(ui_.avatarSelect[i]);
    }
    if (!gm.chestPanel->IsShown())
      for (std::size_t i = 0; i < ui_.chests.size(); ++i)
        if (gm.teslaCoin >= db.chestItems[i].price && Chance(0.5)) {
          Tap(ui_.chests[i]);
          break;
        }
    for (std::size_t i = 0; i < ui_.shop.size(); ++i)
      if (gm.teslaCoin >= db.ShopItemList[i].price && Chance(0.02)) Tap(ui_.shop[i]);
  }

  void Progress(int hours, std::chrono::steady_clock::time_point began) {
    const scrGameManager& gm = *Gm();
    // Summed in 64 bits, since each row's count is already a 32-bit number.
    std::int64_t units = 0;
    for (const scrGeneratorItem* row : gm.gens) units += row->currentGenCount;
    char wall[32];
    std::snprintf(wall, sizeof wall, "%.1f s",
                  std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    out_ << "soak: hour " << report_.hours << "/" << hours << ": level " << ToDecimal(gm.currentLevel) << ", money "
         << CurrentyConvert::FormatBigInt(gm.currentMoney) << ", " << units << " units, recoin " << gm.currentRecoin
         << ", " << report_.reborns << " reborns, wall " << wall << std::endl;
  }

  Options o_;
  std::ostream& out_;
  SoakLog log_;
  // Before the game, which lets go of them first.
  std::unique_ptr<PrefStore> store_;
  HeadlessGame game_;
  // Null while the game is closed, and set by Start.
  Runtime* rt_ = nullptr;
  std::mt19937_64 dice_;  // the player's own choices, apart from the game's draws
  Ui ui_;
  int balloonFlights_ = 0;
  Report report_;
};

std::string FloatName(const char* owner, const char* field, float v) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%s %s is %g", owner, field, static_cast<double>(v));
  return buf;
}

}  // namespace

// The log's lines are written after the run, each distinct text once with its count. They are
// information only: the breaks in the report decide whether the run failed.
Report Run(const Options& options, std::ostream& progress) {
  Soak soak(options, progress);
  Report r = soak.Run();
  for (const auto& [line, count] : soak.LogLines())
    progress << "soak: the game logged " << count << " x " << line << '\n';
  return r;
}

// Changes neither the game nor the store, and goes through all the checks instead of stopping at
// the first, so that one call gives the full picture. An empty list means that everything holds.
std::vector<std::string> InvariantBreaks(const scrGameManager& gm, const PrefStore& store) {
  std::vector<std::string> out;
  auto finite = [&out](const char* owner, const char* field, float v) {
    if (!std::isfinite(v)) out.push_back(FloatName(owner, field, v));
  };
  if (gm.currentMoney < 0) out.push_back("money is below 0: " + ToDecimal(gm.currentMoney));
  if (gm.currentIdleIncome < 0) out.push_back("offline income is below 0: " + ToDecimal(gm.currentIdleIncome));
  if (gm.currentLevel < 1) out.push_back("level is below 1: " + ToDecimal(gm.currentLevel));
  if (gm.currentRecoin < 0) out.push_back("recoin is below 0: " + std::to_string(gm.currentRecoin));
  if (gm.teslaCoin < 0) out.push_back("Tesla coins are below 0: " + std::to_string(gm.teslaCoin));
  finite("controller", "cumulatedRecoin", gm.cumulatedRecoin);
  finite("controller", "currentBoostDuration", gm.currentBoostDuration);
  finite("controller", "currentSupriseTimer", gm.currentSupriseTimer);
  finite("controller", "supriseTimer", gm.supriseTimer);
  finite("controller", "pauseBeginTime", gm.pauseBeginTime);
  finite("controller", "totalTimeInBackground", gm.totalTimeInBackground);
  finite("controller", "chestAnimationSpeed", gm.chestAnimationSpeed);
  finite("controller", "autoSaveTimer", gm.autoSaveTimer);
  // A NaN is not below 0, so it is reported once, by the finite check above, and not again here.
  if (gm.cumulatedRecoin < 0) out.push_back(FloatName("controller", "cumulatedRecoin", gm.cumulatedRecoin));
  if (gm.currentBoostDuration > kMaxBoost)
    out.push_back(FloatName("controller", "currentBoostDuration", gm.currentBoostDuration));
  for (const scrGeneratorItem* row : gm.gens) {
    const std::string name = "gen" + std::to_string(row->genId);
    if (row->currentGenCount < 0) out.push_back(name + " owns " + std::to_string(row->currentGenCount) + " units");
    finite(name.c_str(), "maxProgressTime", row->maxProgressTime);
    finite(name.c_str(), "currentmaxProgressTime", row->currentmaxProgressTime);
    finite(name.c_str(), "currentProgressTime", row->currentProgressTime);
    finite(name.c_str(), "recoinMultiplier", row->recoinMultiplier);
  }

  // Every stored value is one the start-up check accepts as it is.
  MemoryPrefStore copy;
  // The start-up check runs on a copy, so nothing it repairs can reach the store in play.
  WriteValues(copy, store.All());
  CapturingLog check;
  CheckSavedState(copy, check, static_cast<int>(gm.gens.size()),
                  gm.dataBase ? static_cast<int>(gm.dataBase->playerManagers.size()) : 0,
                  gm.playerUpgrades ? static_cast<int>(gm.playerUpgrades->size()) : 0,
                  static_cast<int>(gm.avatarList.size()));
  // Each line the check logs counts as a break, since a healthy save gives it nothing to say.
  for (const LogLine& l : check.Lines()) out.push_back("the store needs repair: " + l.text);

  // The whole store survives export and import unchanged.
  MemoryPrefStore restored;
  // Imported into an empty store, so a value can be there only because the export carried it.
  ImportResult r = ImportSave(ExportSave(store), restored);
  if (!r) {
    out.push_back("the exported save does not import: " + r.message);
  } else if (restored.All() != store.All()) {
    const auto want = store.All();
    const auto got = restored.All();
    for (const auto& [key, value] : want)
      if (!got.count(key) || got.at(key) != value) out.push_back("key \"" + key + "\" does not survive export and import");
  }
  return out;
}

}  // namespace kw::soak

namespace {

void Usage(std::ostream& out) {
  out << "usage: kilowatt soak [--hours N] [--seed S] [--store PATH] [--quiet]\n"
         "An automated player plays N simulated hours (default 8760, a year) of the real game in\n"
         "short sessions with background stays, restarts, killed runs and clock jumps between them,\n"
         "and the game's invariants are checked after every simulated hour. The store is in memory\n"
         "unless --store names an SQLite file. Exit status 1 when an invariant broke.\n";
}

}  // namespace

// Exit status 0 means that every check held, 1 that one broke or the store could not be used, and
// 2 that the arguments were refused.
int SoakCommand(int argc, char** argv) {
  kw::soak::Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Moves i onto the value it reads. Zero is accepted, because it is a valid seed; --hours asks
    // for more than zero by itself.
    auto number = [&](double& into) {
      if (i + 1 >= argc) return false;
      char* end = nullptr;
      into = std::strtod(argv[++i], &end);
      return *end == '\0' && std::isfinite(into) && into >= 0;
    };
    double v = 0;
    if (a == "--help" || a == "-h") {
      Usage(std::cout);
      return 0;
    } else if (a == "--hours" && number(v) && v > 0) {
      o.hours = v;
    } else if (a == "--seed" && number(v)) {
      o.seed = static_cast<std::uint64_t>(v);
    } else if (a == "--store" && i + 1 < argc) {
      o.storePath = argv[++i];
    } else if (a == "--quiet") {
      // Zero lines switches off the hourly progress; the summary is still printed.
      o.progressLines = 0;
    } else {
      Usage(std::cerr);
      return 2;
    }
  }
  kw::soak::Report r;
  try {
    r = kw::soak::Run(o, std::cout);
  } catch (const std::runtime_error& e) {
    // Reached, for one, when the store at --store refuses to open.
    std::fprintf(stderr, "kilowatt soak: %s\n", e.what());
    return 1;
  }
  std::printf(
      "soak: %d simulated hours (%.1f days) in %.1f s of wall time: %lld frames, %d purchases, %d reborns, "
      "%d restarts (%d after a kill), %d clock jumps; the game logged %d warnings and %d errors\n",
      r.hours, r.hours / 24.0, r.wallSeconds, r.frames, r.purchases, r.reborns, r.restarts, r.kills, r.clockJumps,
      r.warnings, r.errors);
  if (r.ok()) {
    std::printf("soak: every invariant held after every simulated hour\n");
    return 0;
  }
  for (const std::string& line : r.breaks) std::printf("soak: %s\n", line.c_str());
  return 1;
}
