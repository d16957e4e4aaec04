/*
 * Plays the game through its scene's own buttons and keeps time in whole frames. The constructor
 * loads the scene on a store in memory and runs a start-up tick of no length; from then on Advance
 * is what moves the clock. The buying hands find a button, press it and compare the game's state
 * before and after, since that difference alone tells whether the press worked. Successful
 * purchases pass through Bought, while reborns are kept in a list of their own.
 */
#include "sim/sim_game.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "core/save_transfer.h"
#include "core/scrGameManager.h"
#include "generators/scrDatabase.h"
#include "generators/scrGeneratorItem.h"
#include "presentation/statistics.h"
#include "scenes/scenes.h"

namespace kw::sim {

namespace {

// Null covers both a missing button and one that takes no presses, so callers test once.
UiButton* Pressable(UiButton* b) { return b && b->Interactable() ? b : nullptr; }

}  // namespace

void CountingLog::Write(LogLevel level, std::string_view line) {
  if (level == LogLevel::Info) {
    ++infoLines;
    return;
  }
  // Equal lines share one entry: the same warning logged three times is one key with the count 3,
  // which keeps a long run's map small.
  ++problems[(level == LogLevel::Error ? "error: " : "warning: ") + std::string(line)];
}

double Log10(const BigInt& v) {
  if (v <= 0) return -std::numeric_limits<double>::infinity();
  // Below bit 16000 the amount fits an extended long double, which reaches to about 2^16384.
  if (boost::multiprecision::msb(v) < 16000) return static_cast<double>(std::log10(v.convert_to<long double>()));
  // Beyond a long double: the digit count and the leading digits.
  const std::string digits = ToDecimal(v);
  // A 5000-digit amount starting with 1234 gives 4983 + log10(1.234e16), about 4999.09. Amounts
  // that get here have more than 4800 digits, so the subtraction cannot wrap around.
  return static_cast<double>(digits.size() - 17) + std::log10(std::strtod(digits.substr(0, 17).c_str(), nullptr));
}

bool IsPowerOfTwo(double step) {
  if (!(step > 0) || !std::isfinite(step)) return false;
  int exp = 0;
  // frexp scales the mantissa into [0.5, 1), and only powers of two land on 0.5 itself: 1/64 is
  // 0.5 × 2^-5, while 0.3 gives 0.6.
  return std::frexp(step, &exp) == 0.5;
}

namespace {

// No videos and no game services: the automated player never watches or signs in.
HeadlessOptions SimWorld(std::uint64_t seed) {
  HeadlessOptions w = HeadlessOptions::Bare();
  w.seed = seed;
  return w;
}

}  // namespace

SimGame::SimGame(const GameData& data, double step, std::uint64_t seed, const std::map<std::string, PrefValue>& saved)
    : step_(step), game_(SimWorld(seed)) {
  // Attached before Open, so that lines logged while the scene loads are counted too.
  game_.UseLog(&log_);
  game_.memory.SetInt("tutarial", 1);
  WriteValues(game_.memory, saved);
  game_.Open(kGameScene, data);
  // The start-up frame: every component starts, the saved state loads; no time passes.
  game_.Rt().Tick(0);
  game_.Rt().Changes().Clear();
}

SimGame::~SimGame() { game_.Quit(); }

scrGameManager& SimGame::Gm() const { return *game_.Controller(); }

scrStatistics* SimGame::Stats() const { return Gm().statistics; }

void SimGame::Advance(long long frames) {
  if (frames <= 0) return;
  // The length comes from whole frames: 64 frames of 1/64 make one tick of exactly 1 second.
  const double dt = static_cast<double>(frames) * step_;
  game_.Frame(dt);
  frame_ += frames;
  // Nobody draws the scene: what changed is of no use.
  game_.Rt().Changes().Clear();
}

// Hands the result back, so that a buying hand can end with it; a failed press leaves count and
// time alone.
bool SimGame::Bought(bool done) {
  if (done) {
    ++purchases_;
    lastPurchase_ = Seconds();
  }
  return done;
}

bool SimGame::BuyUnit(int gen) {
  scrGameManager& gm = Gm();
  if (gen < 0 || static_cast<size_t>(gen) >= gm.gens.size()) return false;
  scrGeneratorItem& row = *gm.gens[static_cast<size_t>(gen)];
  // While the row is not bought yet, its cover's button is the one in sight.
  UiButton* b = row.closedGenPanel && row.closedGenPanel->IsShown() ? row.closedGenPanel->GetInChildren<UiButton>()
                                                                      : row.buyButton;
  if (!Pressable(b)) return false;
  // One press is one purchase, however many units it adds.
  const std::int32_t before = row.currentGenCount;
  b->Invoke();
  return Bought(row.currentGenCount != before);
}

bool SimGame::StartCycle(int gen) {
  scrGameManager& gm = Gm();
  if (gen < 0 || static_cast<size_t>(gen) >= gm.gens.size()) return false;
  scrGeneratorItem& row = *gm.gens[static_cast<size_t>(gen)];
  UiNode* picture = row.Node().FindChild("genButton");
  UiButton* b = Pressable(picture ? picture->Get<UiButton>() : nullptr);
  // A running row is refused before the press, so true means that this press started the cycle.
  if (!b || row.isActive) return false;
  b->Invoke();
  return row.isActive;
}

bool SimGame::HireManager(int id) {
  scrGameManager& gm = Gm();
  if (id < 0 || static_cast<size_t>(id) >= gm.managerButtons.size()) return false;
  UiButton* b = Pressable(gm.managerButtons[static_cast<size_t>(id)]);
  // Without the second test, a manager hired earlier would count as a new purchase.
  if (!b || gm.dataBase->isManagerActivated(id)) return false;
  b->Invoke();
  return Bought(gm.dataBase->isManagerActivated(id));
}

bool SimGame::BuyUpgrade(int position) {
  scrGameManager& gm = Gm();
  if (!gm.playerUpgrades || position < 0 || static_cast<size_t>(position) >= gm.playerUpgrades->size() ||
      static_cast<size_t>(position) >= gm.upgradeButtons.size())
    return false;
  // A reference, because isOn is read again after the press.
  const Upgrade& u = (*gm.playerUpgrades)[static_cast<size_t>(position)];
  UiButton* b = Pressable(gm.upgradeButtons[static_cast<size_t>(position)]);
  if (!b || u.isOn) return false;
  b->Invoke();
  return Bought(u.isOn);
}

bool SimGame::FreeReborn() {
  scrGameManager& gm = Gm();
  for (UiButton* b : gm.rebornButtons) {
    if (!b || b->Binding() != "RebornButton(false)") continue;
    if (!Pressable(b)) return false;
    // Copied before the press, as the reborn changes both. A changed level is the sign of success;
    // going from 50 to 80 recoin is noted as 50 before and 30 collected.
    const BigInt level = gm.currentLevel;
    const std::int32_t recoin = gm.currentRecoin;
    b->Invoke();
    if (gm.currentLevel == level) return false;
    reborns_.push_back({Seconds(), recoin, gm.currentRecoin - recoin});
    return true;
  }
  return false;
}

}  // namespace kw::sim
