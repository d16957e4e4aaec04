// The statistics panel's counters: kept up to date by the controller's calls, saved with the
// bulk save, shown while the panel is open.
#include "presentation/statistics.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "generators/scrGeneratorItem.h"
#include "presentation/game_view.h"
#include "records/CurrentyConvert.h"

namespace kw {

namespace {

// A stored counter; anything but a non-negative decimal reads as 0.
BigInt ReadCount(const PrefStore& store, const char* key) {
  std::optional<BigInt> v = ParseBigInt(store.GetString(key, "0"));
  return v && *v > 0 ? *v : BigInt(0);
}

}  // namespace

BigInt IncomePerSecond(const GameView& gm) {
  BigInt total = 0;
  for (const scrGeneratorItem* row : gm.gens) {
    const double seconds = row->currentmaxProgressTime;
    if (row->currentGenCount < 1 || !(seconds > 0) || !std::isfinite(seconds)) continue;
    // The controller's factors on one cycle's income, as it pays it.
    BigInt paid = row->currentIncome();
    if (gm.currentBoostDuration > 0) paid *= gm.boostIncomeMultipler;
    if (gm.currentRecoin >= 1) paid += paid * gm.currentRecoin / 10000;
    // Cycle lengths to the microsecond; each row's share is kept to a millionth of a unit, so
    // the halves of two rows still add up to a whole.
    const double micros = std::round(seconds * 1e6);
    total += paid * 1000000000000LL / BigInt(static_cast<std::int64_t>(micros < 1 ? 1 : micros));
  }
  return total / 1000000;
}

std::string PlayTimeText(double seconds) {
  const double whole = std::isfinite(seconds) && seconds > 0 ? std::floor(seconds) : 0;
  const auto total = static_cast<long long>(std::min(whole, 9.0e15));
  char buf[40];
  std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
  return buf;
}

void scrStatistics::OnStart() {
  const PrefStore& store = Store();
  moneyEarned = ReadCount(store, kMoneyEarnedKey);
  const BigInt cycles = ReadCount(store, kCyclesKey);
  cyclesRun = cycles > std::numeric_limits<std::int64_t>::max() ? std::numeric_limits<std::int64_t>::max()
                                                                 : cycles.convert_to<std::int64_t>();
  reborns = std::max<std::int32_t>(0, store.GetInt(kRebornsKey, 0));
  timePlayed = std::max<std::int32_t>(0, store.GetInt(kTimePlayedKey, 0));
  bestIncomePerSecond = ReadCount(store, kBestIncomeKey);
}

void scrStatistics::OnFrame() {
  const double dt = DeltaTime();
  timePlayed += dt;
  // The clock on the open panel moves once a second.
  sinceDisplay_ += dt;
  if (sinceDisplay_ >= 1 && Node().IsShownInHierarchy()) Display();
}

void scrStatistics::OnShown() { Display(); }

void scrStatistics::CycleFinished(const BigInt& paid) {
  if (cyclesRun < std::numeric_limits<std::int64_t>::max()) ++cyclesRun;
  moneyEarned += paid;
  if (lastSample_ < 0 || timePlayed - lastSample_ >= 1) SampleIncome();
}

void scrStatistics::MoneyEarned(const BigInt& amount) {
  if (amount > 0) moneyEarned += amount;
}

void scrStatistics::Reborned() {
  if (reborns < std::numeric_limits<std::int32_t>::max()) ++reborns;
}

void scrStatistics::SampleIncome() {
  lastSample_ = timePlayed;
  if (const GameView* gm = GameView::Current()) {
    BigInt now = IncomePerSecond(*gm);
    if (now > bestIncomePerSecond) bestIncomePerSecond = std::move(now);
  }
}

void scrStatistics::Save(PrefStore& store) const {
  store.SetString(kMoneyEarnedKey, ToDecimal(moneyEarned));
  store.SetString(kCyclesKey, std::to_string(cyclesRun));
  store.SetInt(kRebornsKey, reborns);
  store.SetInt(kTimePlayedKey, static_cast<std::int32_t>(std::min(std::floor(timePlayed), 2147483647.0)));
  store.SetString(kBestIncomeKey, ToDecimal(bestIncomePerSecond));
}

void scrStatistics::Display() {
  sinceDisplay_ = 0;
  auto set = [](UiText* t, std::string text) {
    if (t) t->SetText(std::move(text));
  };
  set(moneyEarnedDisplayer, CurrentyConvert::FormatBigInt(moneyEarned));
  set(cyclesDisplayer, CurrentyConvert::FormatBigInt(BigInt(cyclesRun)));
  set(rebornsDisplayer, std::to_string(reborns));
  set(timePlayedDisplayer, PlayTimeText(timePlayed));
  set(bestIncomeDisplayer, CurrentyConvert::FormatBigInt(bestIncomePerSecond, true, false));
}

}  // namespace kw
