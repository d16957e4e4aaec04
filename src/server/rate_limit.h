// Token buckets by key (a player, an address): a burst at once, then a steady rate.
#pragma once
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace kw::server {

struct RateRule {
  double burst = 0;       // requests at once; 0: no limit
  double per_second = 0;  // refilled steadily
};

// What the limits per address count by: an IPv4 address, or the /64 network of an IPv6 one
// (a single home or phone is usually given a whole /64 and may use any address in it).
std::string AddressKey(const std::string& address);

class RateLimiter {
 public:
  explicit RateLimiter(RateRule rule) : rule_(rule) {}
  // None when the request may go; else the seconds until it may.
  std::optional<double> Take(const std::string& key, double now_s);

 private:
  struct Bucket {
    double tokens;
    double at;
  };
  void Prune(double now_s);

  RateRule rule_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
  std::size_t prune_at_ = 4096;
};

}  // namespace kw::server
