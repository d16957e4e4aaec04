// Event play against frame-by-frame play: the same players on the same game, one ticking every
// frame, the other jumping from event to event, must make every change in the same frame with
// the same values, and end a simulated day in the same state to the unit and to the bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/scrGameManager.h"
#include "generators/scrDatabase.h"
#include "generators/scrGeneratorItem.h"
#include "presentation/statistics.h"
#include "scenes/scenes.h"
#include "sim/simulator.h"
#include "sim/strategies.h"

namespace kw::sim {
namespace {

std::uint32_t Bits(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

// What a player can see change: money, level, recoin, units, managers and upgrades. The
// countdowns move every frame and are compared at the end instead.
struct Seen {
  long long frame = 0;
  std::string money, level;
  std::int32_t recoin = 0;
  std::uint32_t cumulated = 0, boost = 0;
  std::vector<std::int32_t> units;
  std::vector<bool> managers, upgrades, running;

  bool SameState(const Seen& o) const {
    return money == o.money && level == o.level && recoin == o.recoin && cumulated == o.cumulated &&
           units == o.units && managers == o.managers && upgrades == o.upgrades && running == o.running &&
           (boost == 0) == (o.boost == 0);
  }
  bool operator==(const Seen& o) const = default;
};

Seen Look(const SimGame& g) {
  const scrGameManager& gm = g.Gm();
  Seen s;
  s.frame = g.Frame();
  s.money = ToDecimal(gm.currentMoney);
  s.level = ToDecimal(gm.currentLevel);
  s.recoin = gm.currentRecoin;
  s.cumulated = Bits(gm.cumulatedRecoin);
  s.boost = gm.currentBoostDuration > 0 ? Bits(gm.currentBoostDuration) : 0;
  for (const scrGeneratorItem* row : gm.gens) {
    s.units.push_back(row->currentGenCount);
    s.managers.push_back(row->isAutomated);
    s.running.push_back(row->isActive);
  }
  if (gm.playerUpgrades)
    for (const Upgrade& u : *gm.playerUpgrades) s.upgrades.push_back(u.isOn);
  return s;
}

// The whole end state, countdowns and statistics included.
struct End {
  Seen seen;
  std::vector<std::uint32_t> remaining;
  std::string earned, best;
  std::int64_t cycles = 0;
  std::int32_t reborns = 0;
  double played = 0;
  bool operator==(const End& o) const = default;
};

End Finish(const SimGame& g) {
  End e;
  e.seen = Look(g);
  e.seen.boost = Bits(g.Gm().currentBoostDuration);
  for (const scrGeneratorItem* row : g.Gm().gens) e.remaining.push_back(Bits(row->currentProgressTime));
  const scrStatistics& st = *g.Stats();
  e.earned = ToDecimal(st.moneyEarned);
  e.best = ToDecimal(st.bestIncomePerSecond);
  e.cycles = st.cyclesRun;
  e.reborns = st.reborns;
  e.played = st.timePlayed;
  return e;
}

// Wraps a player and writes down every change it sees after its turn.
class Traced : public Player {
 public:
  Traced(Player& inner, std::vector<Seen>& log) : inner_(inner), log_(log) {}
  void Act(SimGame& g) override {
    inner_.Act(g);
    Seen s = Look(g);
    if (log_.empty() || !log_.back().SameState(s)) log_.push_back(std::move(s));
  }
  std::optional<long long> NextLook(long long frame) const override { return inner_.NextLook(frame); }

 private:
  Player& inner_;
  std::vector<Seen>& log_;
};

// A player who watches a boost video at fixed moments, on top of a strategy: the boost's end
// is an event of its own.
class Booster : public Player {
 public:
  Booster(std::unique_ptr<Player> inner, std::vector<long long> at) : inner_(std::move(inner)), at_(std::move(at)) {}
  void Act(SimGame& g) override {
    for (long long f : at_)
      if (g.Frame() == f) g.Gm().Boost();  // what the ad controller calls for a finished video
    inner_->Act(g);
  }
  std::optional<long long> NextLook(long long frame) const override {
    std::optional<long long> next = inner_->NextLook(frame);
    for (long long f : at_)
      if (f > frame && (!next || f < *next)) next = f;
    return next;
  }

 private:
  std::unique_ptr<Player> inner_;
  std::vector<long long> at_;
};

struct Play {
  std::vector<Seen> log;
  End end;
  RunCounts counts;
};

using MakeFn = std::function<std::unique_ptr<Player>(double step)>;

Play ByFrames(const MakeFn& make, double step, long long frames) {
  SimGame g(ShippedData(), step);
  std::unique_ptr<Player> inner = make(step);
  Play out;
  Traced p(*inner, out.log);
  p.Act(g);
  while (g.Frame() < frames) {
    g.Advance(1);
    p.Act(g);
  }
  out.end = Finish(g);
  return out;
}

Play ByEvents(const MakeFn& make, double step, long long frames) {
  SimGame g(ShippedData(), step);
  std::unique_ptr<Player> inner = make(step);
  Play out;
  Traced p(*inner, out.log);
  out.counts = Simulate(g, p, frames);
  out.end = Finish(g);
  return out;
}

void ExpectSamePlay(const Play& frames, const Play& events) {
  ASSERT_EQ(frames.log.size(), events.log.size());
  for (size_t i = 0; i < frames.log.size(); ++i) {
    ASSERT_EQ(frames.log[i].frame, events.log[i].frame) << "change " << i;
    ASSERT_EQ(frames.log[i], events.log[i]) << "change " << i << " in frame " << frames.log[i].frame;
  }
  EXPECT_EQ(frames.end, events.end);
}

Strategy With(Strategy::Kind kind, double lookEvery = 0, double multiple = 1) {
  Strategy s;
  s.kind = kind;
  s.lookEvery = lookEvery;
  s.multiple = multiple;
  return s;
}

constexpr double kDay = 86400;

TEST(SimEquivalence, ADayOfEventPlayMatchesFrameByFramePlayForEveryStrategy) {
  // A coarse step keeps the frame-by-frame side to a few million frames; the claim holds for
  // every power of two, and the next test runs the simulator's own step.
  const double step = 1.0 / 4;
  const long long frames = std::llround(kDay / step);
  struct Case {
    const char* name;
    MakeFn make;
    std::function<bool(const End&)> reached;
  };
  auto managers = [](const End& e) { return e.seen.managers[0] && e.seen.managers[1]; };
  auto reborns = [](const End& e) { return e.reborns >= 3; };
  const std::vector<Case> cases = {
      {"greedy", [](double h) { return MakePlayer(With(Strategy::Kind::greedy), h); }, managers},
      {"save", [](double h) { return MakePlayer(With(Strategy::Kind::save), h); },
       [](const End& e) { return e.seen.units[5] > 0; }},
      {"reborn at eligibility", [](double h) { return MakePlayer(With(Strategy::Kind::rebornAtEligible), h); },
       reborns},
      {"reborn at 3x, a look every 7.25 s, two boosts",
       [](double h) {
         return std::make_unique<Booster>(MakePlayer(With(Strategy::Kind::rebornAtMultiple, 7.25, 3), h),
                                          std::vector<long long>{std::llround(600 / h), std::llround(30000 / h)});
       },
       reborns},
      // Its upgrade choices weigh the time since its last reborn, which only ever argues against
      // buying as time passes: skipping the frames between events skips no purchase.
      {"reborn at a gain of 3", [](double h) { return MakePlayer(With(Strategy::Kind::rebornAtGain, 0, 3), h); },
       reborns},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Play events = ByEvents(c.make, step, frames);
    const Play byFrames = ByFrames(c.make, step, frames);
    ExpectSamePlay(byFrames, events);
    // Every jump of the shipped balance is exact, and the day went as far as the case means.
    EXPECT_EQ(events.counts.singleFrames, 0);
    EXPECT_TRUE(c.reached(events.end)) << "level " << events.end.seen.level;
  }
}

TEST(SimEquivalence, TheSimulatorsOwnStepMatchesFrameByFramePlay) {
  const double step = kDefaultStep;
  const long long frames = std::llround(4 * 3600 / step);
  auto make = [](double h) {
    return std::make_unique<Booster>(MakePlayer(With(Strategy::Kind::rebornAtEligible), h),
                                     std::vector<long long>{std::llround(1000 / h)});
  };
  ExpectSamePlay(ByFrames(make, step, frames), ByEvents(make, step, frames));
}

// A countdown too long for exact steps: at 1/64 s a float above 2^18 s no longer holds every
// multiple of the step, so frame-by-frame play rounds at each frame. A single jump would land
// elsewhere; the simulator takes the frames one by one and lands where frame-by-frame play does.
TEST(SimEquivalence, ACountdownTooLongForExactStepsIsPlayedFrameByFrame) {
  const double step = kDefaultStep;
  const long long frames = 4096;
  struct Waiter : Player {
    void Act(SimGame&) override {}
  };
  auto start = [&](SimGame& g) {
    scrGeneratorItem& row = *g.Gm().gens[8];
    row.maxProgressTime = 1e6f;  // no late cut
    row.isActive = true;
    row.currentProgressTime = 300000.3f;
  };
  SimGame jumped(ShippedData(), step), framed(ShippedData(), step);
  start(jumped);
  start(framed);
  ASSERT_FALSE(JumpIsExact(jumped, frames));
  ASSERT_TRUE(JumpIsExact(jumped, 1));

  Waiter w;
  const RunCounts counts = Simulate(jumped, w, frames);
  for (long long f = 0; f < frames; ++f) framed.Advance(1);
  EXPECT_EQ(counts.events, frames);
  EXPECT_GT(counts.singleFrames, 0);
  EXPECT_EQ(Bits(jumped.Gm().gens[8]->currentProgressTime), Bits(framed.Gm().gens[8]->currentProgressTime));

  // What one tick would have given instead.
  const float oneTick = 300000.3f - static_cast<float>(frames * step);
  EXPECT_NE(Bits(oneTick), Bits(framed.Gm().gens[8]->currentProgressTime));
}

TEST(SimEquivalence, NextChangeIsTheEarliestCycleEndOrTheBoostsEnd) {
  SimGame g(ShippedData(), 1.0 / 4, 1, {{"g0", 1}, {"g1", 1}});
  scrGameManager& gm = g.Gm();
  EXPECT_FALSE(FramesToNextChange(g));  // nothing runs before the first tap
  ASSERT_TRUE(g.StartCycle(1));  // 4 s
  EXPECT_EQ(FramesToNextChange(g), 16);
  ASSERT_TRUE(g.StartCycle(0));  // 2 s
  EXPECT_EQ(FramesToNextChange(g), 8);
  gm.currentBoostDuration = 0.3f;  // runs out in the second quarter second
  EXPECT_EQ(FramesToNextChange(g), 2);
  g.Advance(2);
  EXPECT_LE(gm.currentBoostDuration, 0);
  EXPECT_EQ(FramesToNextChange(g), 6);
  g.Advance(6);
  EXPECT_FALSE(gm.gens[0]->isActive);  // ended in that frame, no manager to restart it
  EXPECT_EQ(FramesToNextChange(g), 8);
}

}  // namespace
}  // namespace kw::sim
