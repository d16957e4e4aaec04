/*
 * Advances the game from event to event instead of frame by frame. Simulate takes the nearest of
 * the run's end, the next change in the game and the player's next look, and ticks there at once
 * if JumpIsExact allows it, otherwise by a single frame. The player acts once before the first
 * tick and again after each one.
 */
#include "sim/simulator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/scrGameManager.h"
#include "generators/scrGeneratorItem.h"

namespace kw::sim {

namespace {

// Frames until a countdown at `left`, losing one step per frame, reaches <= 0.
long long FramesToZero(float left, double step) {
  // With a step of 1/64, 1.0 s left takes 64 frames and 1.01 s takes 65. Zero or less still takes
  // 1, so the run moves on.
  const double frames = std::ceil(static_cast<double>(left) / step);
  if (!(frames >= 1)) return 1;
  return frames < 9.0e18 ? static_cast<long long>(frames) : std::numeric_limits<long long>::max();
}

// The spacing of floats just above `v`.
double Spacing(float v) {
  return static_cast<double>(std::nextafter(v, std::numeric_limits<float>::infinity())) - static_cast<double>(v);
}

bool CountsDownExactly(float left, long long frames, double step) {
  // Both are powers of two, so a spacing no wider than the step divides it. Just below 2^18 s the
  // spacing is 1/64 and passes; from 2^18 on it is 1/32 and fails.
  return frames == 1 || (left >= 0 && Spacing(left) <= step);
}

}  // namespace

std::optional<long long> FramesToNextChange(const SimGame& game) {
  const scrGameManager& gm = game.Gm();
  std::optional<long long> next;
  auto take = [&next](long long n) { next = next ? std::min(*next, n) : n; };
  for (const scrGeneratorItem* row : gm.gens) {
    // The late step cuts a remaining time longer than the base cycle after the first frame.
    if (row->currentProgressTime > row->maxProgressTime) take(1);
    // A row at exactly 0 is still active and counts as one frame, whereas a boost at 0 has run
    // out.
    if (row->isActive && row->currentProgressTime >= 0) take(FramesToZero(row->currentProgressTime, game.Step()));
  }
  if (gm.currentBoostDuration > 0) take(FramesToZero(gm.currentBoostDuration, game.Step()));
  return next;
}

bool JumpIsExact(const SimGame& game, long long frames) {
  if (frames <= 1) return true;
  // At a step of 1/64, 2^24 frames survive the cast to float but 2^24 + 1 do not.
  const double dt = static_cast<double>(frames) * game.Step();
  // The game subtracts the tick's length as a float.
  if (static_cast<double>(static_cast<float>(dt)) != dt) {
    // Only running countdowns care.
    const scrGameManager& gm = game.Gm();
    if (gm.currentBoostDuration > 0) return false;
    for (const scrGeneratorItem* row : gm.gens)
      if (row->isActive) return false;
    return true;
  }
  const scrGameManager& gm = game.Gm();
  for (const scrGeneratorItem* row : gm.gens)
    if (row->isActive && !CountsDownExactly(row->currentProgressTime, frames, game.Step())) return false;
  if (gm.currentBoostDuration > 0 && !CountsDownExactly(gm.currentBoostDuration, frames, game.Step())) return false;
  return true;
}

RunCounts Simulate(SimGame& game, Player& player, long long endFrame, Observer* observer) {
  RunCounts counts;
  player.Act(game);
  if (observer) observer->Acted(game);
  while (game.Frame() < endFrame) {
    long long n = endFrame - game.Frame();
    if (auto change = FramesToNextChange(game)) n = std::min(n, *change);
    // A look that is not ahead is ignored; it would make n zero or negative and stall the loop.
    if (auto look = player.NextLook(game.Frame()); look && *look > game.Frame()) n = std::min(n, *look - game.Frame());
    if (!JumpIsExact(game, n)) {
      n = 1;
      ++counts.singleFrames;
    }
    // Told before the tick, while the state it describes still stands.
    if (observer) observer->Holds(game, game.Frame() + n);
    game.Advance(n);
    ++counts.events;
    player.Act(game);
    if (observer) observer->Acted(game);
  }
  return counts;
}

}  // namespace kw::sim
