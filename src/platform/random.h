// Pseudo-random numbers. Every random decision asks the source for a fresh generator, as
// the game seeds one from the clock per decision; tests script the draws instead.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <random>

namespace kw {

class RandomGenerator {
 public:
  virtual ~RandomGenerator() = default;
  // Uniform integer in [lo, hi): lo included, hi excluded. hi <= lo gives lo.
  virtual int Range(int lo, int hi) = 0;
};

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual std::unique_ptr<RandomGenerator> NewGenerator() = 0;
};

class SeededRandomSource : public RandomSource {
 public:
  explicit SeededRandomSource(std::uint64_t seed) : seeds_(seed) {}
  std::unique_ptr<RandomGenerator> NewGenerator() override;

 private:
  std::mt19937_64 seeds_;
};

// Hands out draws from a queue (a draw is taken into [lo, hi) by clamping); once the
// queue is empty it falls back to a seeded generator, drawing then exactly what a
// SeededRandomSource of the same seed would.
class ScriptedRandomSource : public RandomSource {
 public:
  explicit ScriptedRandomSource(std::uint64_t fallbackSeed = 12345) : fallback_(fallbackSeed) {}
  void Push(int value) { queue_->push_back(value); }
  std::unique_ptr<RandomGenerator> NewGenerator() override;
  size_t Remaining() const { return queue_->size(); }

 private:
  std::shared_ptr<std::deque<int>> queue_ = std::make_shared<std::deque<int>>();
  SeededRandomSource fallback_;
};

}  // namespace kw
