#include "sim/strategies.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "core/scrGameManager.h"
#include "generators/scrDatabase.h"
#include "generators/scrGeneratorItem.h"

namespace kw::sim {

namespace {

class StrategyPlayer : public Player {
 public:
  StrategyPlayer(const Strategy& s, double step)
      : s_(s), lookFrames_(s.lookEvery > 0 ? std::max(1LL, std::llround(s.lookEvery / step)) : 0) {}

  void Act(SimGame& g) override {
    if (lookFrames_ && g.Frame() % lookFrames_ != 0) return;
    const bool reborns = s_.kind == Strategy::Kind::rebornAtEligible || s_.kind == Strategy::Kind::rebornAtMultiple;
    // Every pass spends something or reborns, so the loop ends.
    for (;;) {
      if (reborns && RebornWanted(g, s_.kind == Strategy::Kind::rebornAtMultiple ? s_.multiple : 1) && g.FreeReborn())
        continue;
      if (BuyAnUpgrade(g)) continue;
      const std::optional<int> locked = s_.kind == Strategy::Kind::save ? NextLockedGenerator(g) : std::nullopt;
      if (!locked && HireAManager(g)) continue;
      const std::optional<int> target = locked ? locked : BestUnit(g);
      if (!target || !g.BuyUnit(*target)) break;
    }
    const scrGameManager& gm = g.Gm();
    for (size_t i = 0; i < gm.gens.size(); ++i)
      if (!gm.gens[i]->isActive && gm.gens[i]->currentGenCount >= 1) g.StartCycle(static_cast<int>(i));
  }

  std::optional<long long> NextLook(long long frame) const override {
    if (!lookFrames_) return std::nullopt;
    return (frame / lookFrames_ + 1) * lookFrames_;
  }

 private:
  static bool BuyAnUpgrade(SimGame& g) {
    const scrGameManager& gm = g.Gm();
    if (!gm.playerUpgrades) return false;
    for (size_t i = 0; i < gm.playerUpgrades->size(); ++i) {
      const Upgrade& u = (*gm.playerUpgrades)[i];
      if (!u.isOn && gm.currentRecoin >= u.price && g.BuyUpgrade(static_cast<int>(i))) return true;
    }
    return false;
  }

  static bool HireAManager(SimGame& g) {
    const scrGameManager& gm = g.Gm();
    const scrDatabase& db = *gm.dataBase;
    for (size_t i = 0; i < db.playerManagers.size() && i < gm.gens.size(); ++i) {
      const int id = static_cast<int>(i);
      if (db.isManagerActivated(id) || gm.gens[i]->currentGenCount < 1) continue;
      if (BigInt(db.GetManagerPrice(id)) <= gm.currentMoney && g.HireManager(id)) return true;
    }
    return false;
  }

  Strategy s_;
  long long lookFrames_;
};

}  // namespace

std::string Strategy::Name() const {
  switch (kind) {
    case Kind::greedy: return "greedy";
    case Kind::save: return "save";
    case Kind::rebornAtEligible: return "reborn-at-eligible";
    case Kind::rebornAtMultiple: {
      char buf[48];
      std::snprintf(buf, sizeof buf, "reborn-at-multiple:%g", multiple);
      return buf;
    }
  }
  return "greedy";
}

std::optional<Strategy> ParseStrategy(std::string_view text) {
  Strategy s;
  if (text == "greedy") return s;
  if (text == "save") {
    s.kind = Strategy::Kind::save;
    return s;
  }
  if (text == "reborn-at-eligible") {
    s.kind = Strategy::Kind::rebornAtEligible;
    return s;
  }
  constexpr std::string_view prefix = "reborn-at-multiple:";
  if (text.substr(0, prefix.size()) != prefix) return std::nullopt;
  const std::string number(text.substr(prefix.size()));
  if (number.empty()) return std::nullopt;
  char* end = nullptr;
  const double k = std::strtod(number.c_str(), &end);
  if (*end != '\0' || !std::isfinite(k) || k < 1) return std::nullopt;
  s.kind = Strategy::Kind::rebornAtMultiple;
  s.multiple = k;
  return s;
}

std::unique_ptr<Player> MakePlayer(const Strategy& strategy, double step) {
  return std::make_unique<StrategyPlayer>(strategy, step);
}

std::optional<int> BestUnit(const SimGame& game) {
  const scrGameManager& gm = game.Gm();
  std::optional<int> best;
  double bestScore = -std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < gm.gens.size(); ++i) {
    const scrGeneratorItem& row = *gm.gens[i];
    const std::int32_t c = row.currentGenCount;
    if (c == std::numeric_limits<std::int32_t>::max()) continue;
    // A row's income per cycle is count × base × multiplier + 10 + count / 5; the first unit
    // brings the 10 as well, since a row without units does not run.
    BigInt added = row.genBaseIncome * row.incomeMultiplier + ((c + 1) / 5 - c / 5);
    if (c == 0) added += 10;
    const BigInt price = row.CalculateMultipleBuyPrice(1);
    const double seconds = row.currentmaxProgressTime > 0 ? row.currentmaxProgressTime : 1e-6;
    const double score = price <= 0 ? std::numeric_limits<double>::infinity()
                                    : Log10(added) - std::log10(seconds) - Log10(price);
    if (!best || score > bestScore) {
      best = static_cast<int>(i);
      bestScore = score;
    }
  }
  return best;
}

std::optional<int> NextLockedGenerator(const SimGame& game) {
  const scrGameManager& gm = game.Gm();
  for (size_t i = 0; i < gm.gens.size(); ++i)
    if (gm.gens[i]->currentGenCount < 1) return static_cast<int>(i);
  return std::nullopt;
}

bool RebornWanted(const SimGame& game, double multiple) {
  const scrGameManager& gm = game.Gm();
  // As the reborn buttons judge it: the whole recoin earned against ten per level.
  const double needed = BigInt(gm.currentLevel * 10).convert_to<double>();
  const double earned = static_cast<double>(gm.cumulatedRecoin);
  return std::trunc(earned) >= needed && earned >= std::max(multiple, 1.0) * needed;
}

}  // namespace kw::sim
