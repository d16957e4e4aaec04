/*
 * Limits requests with one token bucket per key, in a table behind a mutex. AddressKey reduces a
 * peer address to such a key. Take refills the key's bucket for the time passed, then spends a
 * token or returns the wait. Once the table reaches prune_at_ it first calls Prune, which relies
 * on Take's lock.
 */
#include "server/rate_limit.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>

namespace kw::server {

std::string AddressKey(const std::string& address) {
  unsigned char a[16];
  if (inet_pton(AF_INET6, address.c_str(), a) != 1) return address;
  static const unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  char text[64];
  // An IPv4 address in IPv6-mapped form gets the same key as its plain form; cut to a /64, all
  // mapped ones would share one bucket.
  if (std::equal(mapped, mapped + 12, a)) {
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", a[12], a[13], a[14], a[15]);
  } else {
    std::snprintf(text, sizeof text, "%x:%x:%x:%x::/64", a[0] << 8 | a[1], a[2] << 8 | a[3], a[4] << 8 | a[5],
                  a[6] << 8 | a[7]);
  }
  return text;
}

std::optional<double> RateLimiter::Take(const std::string& key, double now_s) {
  if (rule_.burst <= 0) return std::nullopt;
  std::lock_guard lock(mutex_);
  if (buckets_.size() >= prune_at_) Prune(now_s);
  auto [it, fresh] = buckets_.try_emplace(key, Bucket{rule_.burst, now_s});
  Bucket& b = it->second;
  if (!fresh) {
    b.tokens = std::min(rule_.burst, b.tokens + std::max(0.0, now_s - b.at) * rule_.per_second);
    b.at = now_s;
  }
  if (b.tokens >= 1) {
    b.tokens -= 1;
    return std::nullopt;
  }
  // With 0.2 tokens left and 0.5 a second, the wait is 0.8 / 0.5 = 1.6 seconds. Without a refill
  // rate the answer is a fixed hour.
  return rule_.per_second > 0 ? (1 - b.tokens) / rule_.per_second : 3600.0;
}

// A full bucket says nothing a new one would not: drop those, and let the table grow only
// with the keys that are really busy.
void RateLimiter::Prune(double now_s) {
  for (auto it = buckets_.begin(); it != buckets_.end();) {
    const double tokens = it->second.tokens + std::max(0.0, now_s - it->second.at) * rule_.per_second;
    it = tokens >= rule_.burst ? buckets_.erase(it) : std::next(it);
  }
  // If 3000 buckets remain, the next prune comes at 6000, so full scans stay rare as the table
  // grows.
  prune_at_ = std::max<std::size_t>(4096, buckets_.size() * 2);
}

}  // namespace kw::server
