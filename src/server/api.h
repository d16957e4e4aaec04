// The game-services HTTP API, JSON over HTTP, independent of the server that carries it:
// the host turns its request into an ApiRequest and sends back the ApiResponse.
//
//   POST /api/v1/players {"name"}                  201 {"id", "name", "token"}; 400, 409
//   GET  /api/v1/players/me                         200 {"id", "name"}
//   POST /api/v1/leaderboards/{id}/scores {"score"} 200 {"best", "rank"}; 422 out of bounds
//   GET  /api/v1/leaderboards/{id}?limit=N&around=me
//        200 {"entries": [{"rank", "name", "score", "me"}], "total", "me": row | null,
//             "around": rows (with around=me)}
//   POST /api/v1/achievements/{id}/increment {"steps"}  200 {"id", "steps", "total", "completed"}
//   GET  /api/v1/achievements                       200 {"achievements": [...]}, in generator order
// The two POSTs of a player take an optional "Idempotency-Key" (1 to 64 of A-Z a-z 0-9 - _):
// sent again with the same key, a request gets its first answer back and changes nothing.
// Every write and the player's own reads (players/me, achievements, around=me) need
// "Authorization: Bearer <token>" (401 without);
// errors are {"error": message}; too many requests get 429 with Retry-After.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/rate_limit.h"
#include "server/store.h"

namespace kw::server {

constexpr const char* kApiPrefix = "/api/";
// Far above any request of ours ({"name": 20 characters} is under 100 bytes).
constexpr std::size_t kMaxBodyBytes = 16 * 1024;
constexpr std::size_t kMaxHeaderCount = 64;
constexpr std::size_t kMaxHeaderBytes = 16 * 1024;

struct ApiRequest {
  std::string method;
  std::string path;
  std::vector<std::pair<std::string, std::string>> query;
  std::string authorization;  // the header's value, empty when absent
  std::string idempotency_key;  // the Idempotency-Key header, empty when absent
  std::string body;
  std::string address;        // the peer, for the limits per address
  std::size_t header_count = 0;
  std::size_t header_bytes = 0;
};

struct ApiResponse {
  int status = 200;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

// How high the level can be, and how fast it can rise: see score_bounds.h.
struct ScoreBounds {
  std::int64_t max_score = 0;
  std::int64_t burst = 0;
  double per_hour = 0;
};

struct ApiLimits {
  double player_per_minute = 120;
  double address_per_minute = 600;
  double signups_per_address_hour = 20;
};

struct ApiOptions {
  ApiLimits limits;
  ScoreBounds bounds;
  std::vector<std::string> leaderboards;
  std::vector<std::string> achievements;
  std::int64_t achievement_total = 1000;
  std::function<std::int64_t()> now_ms;          // wall clock, milliseconds since 1970
  std::function<void(const std::string&)> log;   // refusals and database failures
};

// The leaderboard and achievement ids of this build, its bounds and limits, the real clock
// and a log to standard error.
ApiOptions DefaultApiOptions();

class Api {
 public:
  Api(Store& store, ApiOptions options);
  ApiResponse Handle(const ApiRequest& req);

 private:
  struct Ctx;
  ApiResponse Route(const ApiRequest& req, Ctx& ctx);
  ApiResponse CreatePlayer(const ApiRequest& req, Ctx& ctx);
  ApiResponse Me(const ApiRequest& req, Ctx& ctx);
  // Runs `work`, once per Idempotency-Key when the request has one.
  ApiResponse OncePerKey(const ApiRequest& req, Ctx& ctx, const std::function<ApiResponse()>& work);
  ApiResponse ReportScore(const std::string& board, const ApiRequest& req, Ctx& ctx);
  ApiResponse ScoreOnce(const std::string& board, const ApiRequest& req, Ctx& ctx);
  ApiResponse Board(const std::string& board, const ApiRequest& req, Ctx& ctx);
  ApiResponse Increment(const std::string& achievement, const ApiRequest& req, Ctx& ctx);
  ApiResponse IncrementOnce(const std::string& achievement, const ApiRequest& req, Ctx& ctx);
  ApiResponse ListAchievements(const ApiRequest& req, Ctx& ctx);
  // Fills ctx.player from the token; an error response when it is missing or unknown, or
  // when the player has used up their requests.
  std::optional<ApiResponse> Authenticate(const ApiRequest& req, Ctx& ctx, bool required);
  void Log(const std::string& line) const;

  Store& store_;
  ApiOptions opt_;
  RateLimiter per_player_;
  RateLimiter per_address_;
  RateLimiter signups_;
};

}  // namespace kw::server
