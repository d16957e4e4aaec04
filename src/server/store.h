// The services data: players, best scores per leaderboard, achievement steps. One schema on
// both engines, brought up to date by numbered migrations recorded in schema_version.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/database.h"

namespace kw::server {

struct PlayerRow {
  std::int64_t id = 0;
  std::string name;
};

struct BestRow {
  std::int64_t best = 0;
  std::int64_t reached_ms = 0;
};

struct BoardRow {
  std::int64_t player = 0;
  std::string name;
  std::int64_t score = 0;
  std::int64_t reached_ms = 0;
  std::int64_t rank = 0;
};

struct AchievementRow {
  std::string id;
  std::int64_t steps = 0;
  bool completed = false;
};

struct StoredAnswer {
  int status = 0;
  std::string body;
  bool replayed = false;  // given back for a key seen before
};

// How long a request key is remembered, and how many new keys between two sweeps of the old.
inline constexpr std::int64_t kKeyKeptMs = 7LL * 24 * 3600 * 1000;
inline constexpr std::uint64_t kKeySweepEvery = 256;

class Store {
 public:
  explicit Store(Database& db) : db_(db) {}

  // The newest schema this build knows.
  static int LatestVersion();
  // Applies what is missing, under a lock so several servers starting at once agree. Throws
  // SqlError when the database holds a newer schema than this build knows.
  void Migrate(std::int64_t now_ms, int up_to = LatestVersion());
  int Version();

  // Runs `work` once for the player's key, in one transaction with it: a key seen before
  // gets the answer it got then, and `work` does not run.
  StoredAnswer Once(std::int64_t player, const std::string& key, std::int64_t now_ms,
                    const std::function<StoredAnswer()>& work);

  // Runs `work` with one connection held throughout: the store's calls inside it wait for a
  // connection once instead of once each.
  void Hold(const std::function<void()>& work) {
    db_.With([&](SqlConnection&) { work(); });
  }

  // None when the name key is taken.
  std::optional<std::int64_t> CreatePlayer(const std::string& name, const std::string& name_key,
                                           const std::string& token_hash, std::int64_t now_ms);
  std::optional<PlayerRow> PlayerByTokenHash(const std::string& token_hash);

  std::optional<BestRow> Best(const std::string& board, std::int64_t player);
  // Sets the best to `score` only if it still is `expected` (none: no row yet); false when
  // another report came between, so the caller reads again.
  bool ReplaceBest(const std::string& board, std::int64_t player, const std::optional<BestRow>& expected,
                   std::int64_t score, std::int64_t now_ms);
  // 1 + the players with a higher score: ties share a rank.
  std::int64_t RankOf(const std::string& board, std::int64_t score);
  std::int64_t Count(const std::string& board);
  // In board order (score down, who reached it first, player id), ranks filled in.
  std::vector<BoardRow> Top(const std::string& board, int limit);
  // Up to `reach` rows on each side of the player's, with the player's own in the middle.
  std::vector<BoardRow> Around(const std::string& board, std::int64_t player, int reach);

  AchievementRow Increment(std::int64_t player, const std::string& achievement, std::int64_t steps,
                           std::int64_t total, std::int64_t now_ms);
  std::vector<AchievementRow> Achievements(std::int64_t player);

 private:
  Database& db_;
  std::atomic<std::uint64_t> keys_taken_{0};
};

}  // namespace kw::server
