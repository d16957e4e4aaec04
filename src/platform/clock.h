// Time as the game sees it: real seconds since start-up (running on in the background)
// and the local date and time of the device.
#pragma once
#include <cstdint>
#include <string>
#include <optional>

namespace kw {

// A local calendar date and time to the second, without a time zone.
struct LocalDateTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  bool operator==(const LocalDateTime&) const = default;

  // Seconds since 1970-01-01 00:00:00 of the same (naive) calendar; differences between two
  // values are the seconds between them on a wall clock that did not jump.
  std::int64_t ToSeconds() const;
  static LocalDateTime FromSeconds(std::int64_t s);
  // One fixed, locale-independent text form: "YYYY-MM-DD HH:MM:SS".
  std::string Format() const;
  // Reads exactly that form back; none for anything else, including impossible dates.
  static std::optional<LocalDateTime> Parse(const std::string& text);
};

class GameClock {
 public:
  virtual ~GameClock() = default;
  virtual double RealTimeSinceStartup() const = 0;
  virtual LocalDateTime LocalNow() const = 0;
};

// Moves only when told (tests, the headless game, the web page's own clock feed). Real time
// may start again at 0, as it does when the program starts again, while the wall clock runs
// on; the device clock may be set to another time without any time passing.
class ManualClock : public GameClock {
 public:
  explicit ManualClock(LocalDateTime start = {2026, 1, 1, 12, 0, 0}) : startLocal_(start.ToSeconds()) {}
  double RealTimeSinceStartup() const override { return real_; }
  LocalDateTime LocalNow() const override {
    return LocalDateTime::FromSeconds(startLocal_ + static_cast<std::int64_t>(passed_) + localShift_);
  }
  // Time passes: real time and the wall clock both move.
  void Advance(double seconds) {
    real_ += seconds;
    passed_ += seconds;
  }
  // The device clock is set to another time; real time is not affected.
  void SetLocalNow(LocalDateTime t) {
    localShift_ = t.ToSeconds() - startLocal_ - static_cast<std::int64_t>(passed_);
  }
  // The device clock is set forward (or back, below 0) by whole seconds.
  void Shift(std::int64_t seconds) { localShift_ += seconds; }
  // A new start of the program: real time counts from 0 again.
  void RestartRealTime() { real_ = 0; }

 private:
  double real_ = 0;
  // Kept apart from real_, which restarts: the wall clock's seconds since `startLocal_`.
  double passed_ = 0;
  std::int64_t startLocal_;
  std::int64_t localShift_ = 0;
};

}  // namespace kw
