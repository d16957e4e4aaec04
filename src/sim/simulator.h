// Playing by events. Between two events nothing in the game changes but time: money moves
// only when a cycle ends, and the reborn eligibility and the affordable purchases only with the
// money or the cumulated recoin. So instead of ticking every frame the simulator ticks once up
// to the frame of the next event:
//   - the earliest frame in which a running cycle ends (its remaining time reaches <= 0),
//   - the frame in which the boost runs out,
//   - the next frame at which the player looks at the screen, for a player who does,
//   - the end of the run;
// and lets the player act after it.
//
// Exactness. Frame-by-frame play is ticks of one fixed step h, a power of two. A countdown r
// (a 32-bit float) then loses exactly h per frame as long as h is a multiple of the float's
// spacing at r, i.e. r < 2^24 h (72 hours for h = 1/64 s): every intermediate value is a float
// itself. One tick of n h lands on the same float as n ticks of h, and the final subtraction of
// a finishing cycle rounds the same real number in both cases. The simulator checks this
// before every jump and falls back to single frames where it does not hold (cycles longer than
// the bound). The game's other per-frame work (autosave, the balloon's timer and roll, the
// loading cover) moves no money. Hence, for a player whose choices depend only on the game's
// state and the frame, event play gives the same purchases in the same frames and the same
// money to the unit as frame-by-frame play.
#pragma once
#include <optional>

#include "sim/sim_game.h"

namespace kw::sim {

// An automated player. Act runs after the start-up frame and after every event. Its choices
// may depend on the game's state and the frame number only, and it must leave nothing it
// wants undone: called again with nothing changed, it does nothing. That is what makes the
// frames between events safe to skip.
class Player {
 public:
  virtual ~Player() = default;
  virtual void Act(SimGame& game) = 0;
  // For a player who looks at the game now and then: the first frame after `frame` at which
  // it acts although nothing changed. None for a player who reacts to every event.
  virtual std::optional<long long> NextLook(long long /*frame*/) const { return std::nullopt; }
};

// Sees the run as it goes: the current state holds until `untilFrame` (exclusive), then an
// event happens and the player acts.
class Observer {
 public:
  virtual ~Observer() = default;
  virtual void Holds(const SimGame& /*game*/, long long /*untilFrame*/) {}
  virtual void Acted(const SimGame& /*game*/) {}
};

// Frames until something in the game changes by itself (a cycle end, the boost running out);
// none when nothing runs.
std::optional<long long> FramesToNextChange(const SimGame& game);

// True when one tick of `frames` frames leaves every running countdown exactly where
// `frames` ticks of one step leave it.
bool JumpIsExact(const SimGame& game, long long frames);

struct RunCounts {
  long long events = 0;  // ticks, each followed by the player's turn
  long long singleFrames = 0;  // ticks of one frame taken because a jump would not be exact
};

// Plays from the current frame to `endFrame`, event by event.
RunCounts Simulate(SimGame& game, Player& player, long long endFrame, Observer* observer = nullptr);

}  // namespace kw::sim
