/*
 * Elapsed seconds come from a monotonic clock, so a changed system date does not move them.
 */
#include "hosts/native/real_clock.h"

#include <ctime>

namespace kw {

double RealClock::RealTimeSinceStartup() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

LocalDateTime RealClock::LocalNow() const {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // A tm_year of 126 and tm_mon of 0 become 2026 and 1.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace kw
