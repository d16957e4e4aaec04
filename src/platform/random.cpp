/*
 * Supplies two kinds of generator: one draws from its own seeded engine, the other takes scripted
 * values from a queue and turns to a seeded generator when the queue runs dry.
 */
#include "platform/random.h"

#include <algorithm>

namespace kw {

namespace {
class MtGenerator : public RandomGenerator {
 public:
  explicit MtGenerator(std::uint64_t seed) : rng_(seed) {}
  int Range(int lo, int hi) override {
    if (hi <= lo) return lo;
    // The distribution includes both ends, hence hi - 1: Range(0, 3) can give 0, 1 or 2.
    std::uniform_int_distribution<std::int64_t> d(lo, static_cast<std::int64_t>(hi) - 1);
    return static_cast<int>(d(rng_));
  }

 private:
  std::mt19937_64 rng_;
};

class QueueGenerator : public RandomGenerator {
 public:
  QueueGenerator(std::shared_ptr<std::deque<int>> q, std::unique_ptr<RandomGenerator> fallback)
      : q_(std::move(q)), fallback_(std::move(fallback)) {}
  int Range(int lo, int hi) override {
    if (q_->empty()) return fallback_->Range(lo, hi);
    int v = q_->front();
    q_->pop_front();
    // The queued value is already used up here, even for an empty range. Returning first also
    // keeps clamp's bounds in order.
    if (hi <= lo) return lo;
    return std::clamp(v, lo, hi - 1);
  }

 private:
  std::shared_ptr<std::deque<int>> q_;
  std::unique_ptr<RandomGenerator> fallback_;
};
}  // namespace

std::unique_ptr<RandomGenerator> SeededRandomSource::NewGenerator() {
  return std::make_unique<MtGenerator>(seeds_());
}

std::unique_ptr<RandomGenerator> ScriptedRandomSource::NewGenerator() {
  // The queue is shared, so later pushes reach generators already handed out. A fallback is made
  // even while values are queued, which uses one seed per generator.
  return std::make_unique<QueueGenerator>(queue_, fallback_.NewGenerator());
}

}  // namespace kw
