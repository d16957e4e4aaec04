// The native wall clock: steady time for real seconds, the system's local time for dates.
#pragma once
#include <chrono>

#include "platform/clock.h"

namespace kw {

class RealClock : public GameClock {
 public:
  RealClock() : start_(std::chrono::steady_clock::now()) {}
  double RealTimeSinceStartup() const override;
  LocalDateTime LocalNow() const override;

 private:
  std::chrono::steady_clock::time_point start_;
};

}  // namespace kw
