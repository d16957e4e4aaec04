/*
 * Decides what the automated player presses and when. StrategyPlayer's Act repeats reborn,
 * upgrade, manager and unit purchases until none succeeds, then starts idle rows. The free
 * functions below make the estimates behind those choices from the game's current state: the best
 * unit by income for its price, whether a reborn is due, and whether an upgrade earns back the
 * recoin it costs. The player keeps the start time and starting recoin of the current run, and
 * both feed the reborn and upgrade estimates.
 */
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
  // Looking every 60 s at a step of 1/64 means every 3840 frames. At least one frame is kept, so a
  // tiny interval does not turn into 0, which stands for acting after every event.
  StrategyPlayer(const Strategy& s, double step)
      : s_(s), lookFrames_(s.lookEvery > 0 ? std::max(1LL, std::llround(s.lookEvery / step)) : 0) {}

  // Events between two looks also call this, so frames off the look grid are turned away first.
  // Each success starts the pass over, because it changes the money, the recoin or the incomes
  // that the earlier choices depend on.
  void Act(SimGame& g) override {
    if (lookFrames_ && g.Frame() % lookFrames_ != 0) return;
    // Taken on the first turn, when the saved recoin is already loaded, and replaced after each
    // reborn.
    if (!runRecoin_) runRecoin_ = g.Gm().currentRecoin;
    // Every pass spends something or reborns, so the loop ends.
    for (;;) {
      if (s_.Reborns() && RebornDue(g, s_, runRecoin_) && g.FreeReborn()) {
        runStart_ = g.Seconds();
        runRecoin_ = g.Gm().currentRecoin;
        continue;
      }
      if (BuyAnUpgrade(g)) continue;
      // While saving, a generator without units holds back managers and all other units; upgrades
      // go on, as they cost recoin and not money.
      const std::optional<int> locked = s_.kind == Strategy::Kind::save ? NextLockedGenerator(g) : std::nullopt;
      if (!locked && HireAManager(g)) continue;
      const std::optional<int> target = locked ? locked : BestUnit(g);
      // If the best unit cannot be bought yet, the pass ends rather than taking a cheaper one, so
      // the money gathers for it.
      if (!target || !g.BuyUnit(*target)) break;
    }
    const scrGameManager& gm = g.Gm();
    // Comes after the purchases, so that a generator's first unit starts its cycle in the same
    // frame.
    for (size_t i = 0; i < gm.gens.size(); ++i)
      if (!gm.gens[i]->isActive && gm.gens[i]->currentGenCount >= 1) g.StartCycle(static_cast<int>(i));
  }

  std::optional<long long> NextLook(long long frame) const override {
    if (!lookFrames_) return std::nullopt;
    // Strictly after `frame`: with 3840 frames between looks, 3839 gives 3840 and 3840 gives 7680.
    return (frame / lookFrames_ + 1) * lookFrames_;
  }

 private:
  // Of the upgrades that pay, the one with the most added income for its price.
  bool BuyAnUpgrade(SimGame& g) const {
    const scrGameManager& gm = g.Gm();
    if (!gm.playerUpgrades) return false;
    std::optional<int> best;
    double bestValue = 0;
    for (size_t i = 0; i < gm.playerUpgrades->size(); ++i) {
      const Upgrade& u = (*gm.playerUpgrades)[i];
      const int at = static_cast<int>(i);
      if (u.isOn || gm.currentRecoin < u.price) continue;
      if (!UpgradePays(g, at, SecondsToNextReborn(g, s_, u.price, runRecoin_), g.Seconds() - runStart_)) continue;
      // A gain of 600 for 20 recoin (30 each) beats 1000 for 50 (20 each). The floor of 1 keeps a
      // free upgrade from dividing by zero.
      const double value = UpgradeGain(g, at) / std::max(1, u.price);
      if (!best || value > bestValue) {
        best = at;
        bestValue = value;
      }
    }
    return best && g.BuyUpgrade(*best);
  }

  static bool HireAManager(SimGame& g) {
    const scrGameManager& gm = g.Gm();
    const scrDatabase& db = *gm.dataBase;
    // Manager i belongs to generator i, so the loop stops at the shorter list. The first one that
    // can be hired is taken, in list order, and a refused press moves on to the next.
    for (size_t i = 0; i < db.playerManagers.size() && i < gm.gens.size(); ++i) {
      const int id = static_cast<int>(i);
      if (db.isManagerActivated(id) || gm.gens[i]->currentGenCount < 1) continue;
      if (BigInt(db.GetManagerPrice(id)) <= gm.currentMoney && g.HireManager(id)) return true;
    }
    return false;
  }

  Strategy s_;
  long long lookFrames_;
  double runStart_ = 0;  // when this player's last reborn was
  std::optional<std::int32_t> runRecoin_;  // the recoin it held then
};

}  // namespace

std::string Strategy::Name() const {
  switch (kind) {
    case Kind::greedy: return "greedy";
    case Kind::save: return "save";
    case Kind::rebornAtEligible: return "reborn-at-eligible";
    case Kind::rebornAtMultiple:
    case Kind::rebornAtGain: {
      char buf[48];
      // Gives the form ParseStrategy reads, such as reborn-at-gain:1.5, with the number cut to six
      // significant digits.
      std::snprintf(buf, sizeof buf, "%s:%g", kind == Kind::rebornAtGain ? "reborn-at-gain" : "reborn-at-multiple", multiple);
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
  // reborn-at-multiple takes K >= 1, reborn-at-gain F > 1: a gain of 1 reborns for nothing.
  for (const auto& [prefix, kind] : {std::pair<std::string_view, Strategy::Kind>{"reborn-at-multiple:", Strategy::Kind::rebornAtMultiple},
                                     {"reborn-at-gain:", Strategy::Kind::rebornAtGain}}) {
    if (text.substr(0, prefix.size()) != prefix) continue;
    const std::string number(text.substr(prefix.size()));
    if (number.empty()) return std::nullopt;
    char* end = nullptr;
    const double k = std::strtod(number.c_str(), &end);
    const bool gain = kind == Strategy::Kind::rebornAtGain;
    // The whole rest must be a number: "2x" stops at the x and is refused. strtod also accepts
    // "inf" and "nan", hence the test for a finite value.
    if (*end != '\0' || !std::isfinite(k) || (gain ? k <= 1 : k < 1)) return std::nullopt;
    s.kind = kind;
    s.multiple = k;
    return s;
  }
  return std::nullopt;
}

std::unique_ptr<Player> MakePlayer(const Strategy& strategy, double step) {
  return std::make_unique<StrategyPlayer>(strategy, step);
}

// Ranks units by added income per second for their price, whether or not the money is there. The
// score is a sum of logarithms, since the amounts can outgrow a double. On a tie the earlier row
// stays.
std::optional<int> BestUnit(const SimGame& game) {
  const scrGameManager& gm = game.Gm();
  std::optional<int> best;
  double bestScore = -std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < gm.gens.size(); ++i) {
    const scrGeneratorItem& row = *gm.gens[i];
    const std::int32_t c = row.currentGenCount;
    // A full count has no next unit, and c + 1 below would overflow.
    if (c == std::numeric_limits<std::int32_t>::max()) continue;
    // A row's income per cycle is count × base × multiplier + 10 + count / 5; the first unit
    // brings the 10 as well, since a row without units does not run.
    BigInt added = row.genBaseIncome * row.incomeMultiplier + ((c + 1) / 5 - c / 5);
    if (c == 0) added += 10;
    const BigInt price = row.CalculateMultipleBuyPrice(1);
    // Stands in for a cycle time of zero, whose logarithm would be minus infinity.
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
  // At level 3 the need is 30: 29.9 earned is cut to 29 and fails, 30.9 passes. A multiple of 1.5
  // raises the need to 45, and multiples below 1 count as 1.
  return std::trunc(earned) >= needed && earned >= std::max(multiple, 1.0) * needed;
}

namespace {

// Each recoin adds this share of every income.
constexpr double kRecoinShare = 1.0 / 10000;
// Recoin is a 32-bit count that a collection fills up to here and no further.
constexpr double kMostRecoin = std::numeric_limits<std::int32_t>::max();

double AsDouble(const BigInt& v) { return v.convert_to<double>(); }

// A row's income per second before the recoin, running without a pause; 0 without units.
double RowIncomePerSecond(const scrGeneratorItem& row) {
  if (row.currentGenCount < 1 || !(row.currentmaxProgressTime > 0)) return 0;
  return AsDouble(row.currentIncome()) / row.currentmaxProgressTime;
}

}  // namespace

// 500 recoin give a factor of 1.05; negative amounts count as none.
double IncomeFactor(double recoin) { return 1 + std::max(recoin, 0.0) * kRecoinShare; }

// Compares the income factor after collecting with the one at `baseRecoin`, the recoin this run
// began with, so recoin spent on upgrades since then has to be earned back first. Without a base,
// the present recoin is used. With 1000 recoin as both base and present amount, 1500.7 earned and
// a gain of 1.1, the factor after is 1.25 against 1.1 × 1.1 = 1.21, so it pays.
bool RebornPays(const SimGame& game, double gain, std::optional<std::int32_t> baseRecoin) {
  const scrGameManager& gm = game.Gm();
  if (!RebornWanted(game, 1)) return false;
  const double now = gm.currentRecoin;
  const double after = std::min(now + std::trunc(static_cast<double>(gm.cumulatedRecoin)), kMostRecoin);
  return IncomeFactor(after) >= gain * IncomeFactor(baseRecoin.value_or(gm.currentRecoin));
}

bool RebornDue(const SimGame& game, const Strategy& strategy, std::optional<std::int32_t> baseRecoin) {
  switch (strategy.kind) {
    case Strategy::Kind::rebornAtEligible: return RebornWanted(game, 1);
    case Strategy::Kind::rebornAtMultiple: return RebornWanted(game, strategy.multiple);
    case Strategy::Kind::rebornAtGain: return RebornPays(game, strategy.multiple, baseRecoin);
    case Strategy::Kind::greedy:
    case Strategy::Kind::save: return false;
  }
  return false;
}

// Estimates recoin earned as if every row with units ran without a pause. recoinMultiplier is a
// divisor here: 200 units with 100 and a 4 s cycle add 0.5 per second.
double RecoinPerSecond(const SimGame& game) {
  double rate = 0;
  for (const scrGeneratorItem* row : game.Gm().gens)
    if (row->currentGenCount >= 1 && row->currentmaxProgressTime > 0 && row->recoinMultiplier > 0)
      rate += row->currentGenCount / row->recoinMultiplier / row->currentmaxProgressTime;
  return rate;
}

// Zero means the target is already met; none means no reborn is in sight, because the strategy
// takes none, the target is out of reach or no recoin comes in. The present rate is assumed to
// last. `spend` matters only to a strategy that aims at a gain.
std::optional<double> SecondsToNextReborn(const SimGame& game, const Strategy& strategy, std::int32_t spend,
                                          std::optional<std::int32_t> baseRecoin) {
  if (!strategy.Reborns()) return std::nullopt;
  const scrGameManager& gm = game.Gm();
  const double level10 = AsDouble(BigInt(gm.currentLevel * 10));
  double needed = level10;  // what the button needs
  if (strategy.kind == Strategy::Kind::rebornAtMultiple) needed = std::max(strategy.multiple, 1.0) * level10;
  if (strategy.kind == Strategy::Kind::rebornAtGain) {
    // factor(recoin - spend + c) = gain × factor(base)
    const double recoin = static_cast<double>(gm.currentRecoin) - spend;
    // For a gain of 1.2 over a base of 1000 recoin, the factor must reach 1.2 × 1.1 = 1.32, which
    // is 3200 recoin. Holding 1000 and spending 100 leaves 900, so c is 2300.
    const double c = (strategy.multiple * IncomeFactor(baseRecoin.value_or(gm.currentRecoin)) - 1) / kRecoinShare - recoin;
    if (recoin + c > kMostRecoin) return std::nullopt;  // beyond what recoin can hold: never
    needed = std::max(needed, c);
  }
  const double left = needed - static_cast<double>(gm.cumulatedRecoin);
  if (left <= 0) return 0.0;
  const double rate = RecoinPerSecond(game);
  if (!(rate > 0)) return std::nullopt;
  return left / rate;
}

// Income per second the upgrade would add at once, recoin factor included. Rows without units add
// nothing, so an upgrade for a generator not yet owned is worth 0.
double UpgradeGain(const SimGame& game, int position) {
  const scrGameManager& gm = game.Gm();
  if (!gm.playerUpgrades || position < 0 || static_cast<size_t>(position) >= gm.playerUpgrades->size()) return 0;
  const Upgrade& u = (*gm.playerUpgrades)[static_cast<size_t>(position)];
  double added = 0;
  for (size_t i = 0; i < gm.gens.size(); ++i) {
    // A negative id reaches every row, any other id only the row at that index.
    if (u.id >= 0 && static_cast<size_t>(u.id) != i) continue;
    const scrGeneratorItem& row = *gm.gens[i];
    const double now = RowIncomePerSecond(row);
    if (now <= 0) continue;
    if (u.upgradeType == UpgradeType::ShorterTime) {
      // The value scales the cycle time: 0.5 halves it and adds the present income once more,
      // while a value above 1 gives a negative result.
      if (u.value > 0) added += now * (1 / static_cast<double>(u.value) - 1);
    } else {
      // The multiplier takes the value's whole part.
      const double more = static_cast<double>(static_cast<std::int32_t>(u.value));
      // The value is added to the multiplier, not multiplied with it: 2.9 counts as 2, so 10 units
      // with a base of 5 and a 4 s cycle gain 25 per second.
      added += static_cast<double>(row.currentGenCount) * AsDouble(row.genBaseIncome) * more / row.currentmaxProgressTime;
    }
  }
  return added * IncomeFactor(gm.currentRecoin);
}

// Weighs the income an upgrade adds against the recoin bonus its price gives up. `untilReborn` is
// the expected time to the next reborn, none if there is none to come.
bool UpgradePays(const SimGame& game, int position, std::optional<double> untilReborn, double runSoFar) {
  const scrGameManager& gm = game.Gm();
  if (!gm.playerUpgrades || position < 0 || static_cast<size_t>(position) >= gm.playerUpgrades->size()) return false;
  const double gain = UpgradeGain(game, position);
  if (!(gain > 0)) return false;
  double base = 0;
  for (const scrGeneratorItem* row : gm.gens) base += RowIncomePerSecond(*row);
  // At 1000 per second before recoin, a price of 50 gives up 1000 × 50 / 10000 = 5 per second.
  const double bonus = base * (*gm.playerUpgrades)[static_cast<size_t>(position)].price * kRecoinShare;
  if (!untilReborn) return gain > bonus;
  const double h = *untilReborn;
  // The gain is counted until the reborn only, the lost bonus through the next run as well, which
  // is taken to last as long as this one. With 600 s to go and 3000 s played, the gain must exceed
  // 4200 / 600 = 7 times the bonus. When the reborn is due now, h is 0 and nothing pays.
  return gain * h > bonus * (h + std::max(runSoFar, 0.0) + h);
}

}  // namespace kw::sim
