/*
 * Answers the HTTP API for players, leaderboards and achievements. Handle applies the size limits
 * and the per-address limit, then runs Route inside the store's Hold; Route picks a handler by
 * path and method. Handlers that need a player call Authenticate first, which fills the request's
 * Ctx, and the code behind them reads ctx.player without testing it. The two writes, scores and
 * achievement steps, also pass through OncePerKey, so a repeated Idempotency-Key can be answered
 * from the store. Expected refusals are returned as ApiResponse values, while exceptions are
 * caught in Handle.
 */
#include "server/api.h"

#include <chrono>
#include <cmath>
#include <iostream>
#include <nlohmann/json.hpp>

#include "server/names.h"
#include "server/score_bounds.h"
#include "server/tokens.h"
#include "records/GPGSIds.h"

namespace kw::server {
namespace {

using nlohmann::json;

constexpr int kDefaultLimit = 10;
constexpr int kMaxLimit = 100;
constexpr int kNeighbours = 2;
constexpr std::int64_t kMaxSteps = 1'000'000;
constexpr std::size_t kMaxKeyChars = 64;
constexpr const char* kKeyChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Invalid UTF-8 in a string is written as the replacement character; the strict handler would
// throw here instead.
std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

ApiResponse Json(int status, const json& body) {
  ApiResponse r;
  r.status = status;
  r.body = Dump(body);
  return r;
}

ApiResponse Error(int status, const std::string& message) { return Json(status, json{{"error", message}}); }

ApiResponse TooMany(double seconds) {
  ApiResponse r = Error(429, "too many requests; try again later");
  // Retry-After takes whole seconds, so the wait is rounded up and is at least 1: 0.2 gives "1"
  // and 2.3 gives "3".
  r.headers.emplace_back("Retry-After", std::to_string(static_cast<long long>(std::ceil(std::max(1.0, seconds)))));
  return r;
}

// Empty segments are dropped, so "/api/v1/players" and "/api/v1/players/" both give three parts.
std::vector<std::string> Split(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  // After a trailing slash `at` equals the size; that last pass finds no slash, adds nothing and
  // breaks.
  while (at <= path.size()) {
    const std::size_t slash = path.find('/', at);
    const std::size_t end = slash == std::string::npos ? path.size() : slash;
    if (end > at) parts.push_back(path.substr(at, end - at));
    if (slash == std::string::npos) break;
    at = slash + 1;
  }
  return parts;
}

bool Known(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The body as a JSON object, or the 400 that says why not.
std::variant<json, ApiResponse> ParseObject(const std::string& body) {
  // Parsing runs with exceptions off, so bad JSON comes back as a discarded value and becomes a
  // 400 here rather than the 503 of Handle's catch.
  json j = json::parse(body, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return Error(400, "the body must be a JSON object");
  return j;
}

// A whole number field: none with `error` set when it is missing or not a whole number.
std::optional<std::int64_t> WholeNumber(const json& j, const char* field, std::string& error, bool& too_big) {
  too_big = false;
  const auto it = j.find(field);
  // The test is on the JSON type, so 3.0 is refused although its value is whole.
  if (it == j.end() || !it->is_number_integer()) {
    error = std::string("\"") + field + "\" must be a whole number";
    return std::nullopt;
  }
  // A value above INT64_MAX would not fit the signed result. It sets `too_big` and leaves `error`
  // empty, so callers must look at `too_big` before they use `error`.
  if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
    too_big = true;
    return std::nullopt;
  }
  return it->get<std::int64_t>();
}

json RowJson(const BoardRow& r, std::int64_t me) {
  return json{{"rank", r.rank}, {"name", r.name}, {"score", r.score}, {"me", r.player == me}};
}

// Wall time rather than a steady clock, because these times are stored with the scores and
// compared again later, perhaps after a restart.
std::int64_t WallMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// The state of one request: the time is read once, so that limits and stored times agree, and the
// player stays empty until Authenticate finds one.
struct Api::Ctx {
  std::int64_t now_ms = 0;
  std::optional<PlayerRow> player;
};

ApiOptions DefaultApiOptions() {
  ApiOptions o;
  o.bounds = ScoreBounds{kLevelMaxInAYear, kLevelBurst, kLevelsPerHour};
  // These two lists decide which ids exist: Route answers 404 for others before the store sees
  // them.
  o.leaderboards = {GPGSIds::leaderboard_levelboard};
  o.achievements = {GPGSIds::achievement_potato_1k,  GPGSIds::achievement_wind_mill_1k, GPGSIds::achievement_solar_1k,
                    GPGSIds::achievement_barrage_1k, GPGSIds::achievement_seapump_1k,   GPGSIds::achievement_tesla_1k,
                    GPGSIds::achievement_nuclear_1k, GPGSIds::achievement_fusion_1k,    GPGSIds::achievement_dyson_hearth_1k};
  o.now_ms = WallMs;
  o.log = [](const std::string& line) { std::cerr << line << std::endl; };
  return o;
}

// The limiters read opt_, since `options` has been moved from, so opt_ must be declared before
// them in the class. The second value of each pair is a rate per second, matching the seconds
// given to Take: 120 a minute becomes 2, and the hourly signups are divided by 3600.
Api::Api(Store& store, ApiOptions options)
    : store_(store),
      opt_(std::move(options)),
      per_player_({opt_.limits.player_per_minute, opt_.limits.player_per_minute / 60}),
      per_address_({opt_.limits.address_per_minute, opt_.limits.address_per_minute / 60}),
      signups_({opt_.limits.signups_per_address_hour, opt_.limits.signups_per_address_hour / 3600}) {
  // Calling an empty std::function would throw, and Handle reads the clock outside its try block.
  if (!opt_.now_ms) opt_.now_ms = WallMs;
}

void Api::Log(const std::string& line) const {
  if (opt_.log) opt_.log("services: " + line);
}

// The size checks come first and take nothing from the address's allowance. The limiter comes
// before the store, so a refused request costs no database work.
ApiResponse Api::Handle(const ApiRequest& req) {
  Ctx ctx;
  ctx.now_ms = opt_.now_ms();
  ApiResponse res;
  if (req.header_count > kMaxHeaderCount || req.header_bytes > kMaxHeaderBytes) {
    res = Error(431, "too many or too long headers");
  } else if (req.body.size() > kMaxBodyBytes) {
    res = Error(413, "the body is too long");
  } else if (auto wait = per_address_.Take("a" + AddressKey(req.address), ctx.now_ms / 1000.0)) {
    res = TooMany(*wait);
  } else {
    try {
      store_.Hold([&] { res = Route(req, ctx); });
    } catch (const std::exception& e) {
      // The exception's text goes to the log only; the client gets a general message. Anything
      // derived from std::exception that is thrown while routing ends here, not just database
      // errors.
      Log(std::string("database failed: ") + e.what());
      res = Error(503, "the services database is not answering; try again later");
    }
  }
  // Answers carry a secret (the token) or a player's own data: never kept by a cache.
  res.headers.emplace_back("Cache-Control", "no-store");
  return res;
}

ApiResponse Api::Route(const ApiRequest& req, Ctx& ctx) {
  const std::vector<std::string> p = Split(req.path);
  // Gives nothing when the method fits, otherwise a finished 405 whose Allow header names the one
  // method this path takes.
  const auto allow = [&](const char* method) -> std::optional<ApiResponse> {
    if (req.method == method) return std::nullopt;
    ApiResponse r = Error(405, std::string("use ") + method + " here");
    r.headers.emplace_back("Allow", method);
    return r;
  };
  // The size test must come first, as it makes p[0] to p[2] valid: "/api/v1" has two parts and
  // ends here.
  if (p.size() < 3 || p[0] != "api" || p[1] != "v1") return Error(404, "no such API path");
  const std::string& what = p[2];
  if (what == "players" && p.size() == 3) {
    if (auto e = allow("POST")) return *e;
    return CreatePlayer(req, ctx);
  }
  if (what == "players" && p.size() == 4 && p[3] == "me") {
    if (auto e = allow("GET")) return *e;
    return Me(req, ctx);
  }
  if (what == "leaderboards" && (p.size() == 4 || (p.size() == 5 && p[4] == "scores"))) {
    // The id is checked before the method and the token, so an unknown board is a 404 whatever the
    // method.
    if (!Known(opt_.leaderboards, p[3])) return Error(404, "no such leaderboard");
    if (p.size() == 5) {
      if (auto e = allow("POST")) return *e;
      return ReportScore(p[3], req, ctx);
    }
    if (auto e = allow("GET")) return *e;
    return Board(p[3], req, ctx);
  }
  if (what == "achievements" && p.size() == 3) {
    if (auto e = allow("GET")) return *e;
    return ListAchievements(req, ctx);
  }
  if (what == "achievements" && p.size() == 5 && p[4] == "increment") {
    if (!Known(opt_.achievements, p[3])) return Error(404, "no such achievement");
    if (auto e = allow("POST")) return *e;
    return Increment(p[3], req, ctx);
  }
  return Error(404, "no such API path");
}

// An empty result means "go on", not "signed in": without a header and with `required` false,
// ctx.player stays empty. A header that is present must be valid even where signing in is
// optional.
std::optional<ApiResponse> Api::Authenticate(const ApiRequest& req, Ctx& ctx, bool required) {
  if (req.authorization.empty()) {
    if (!required) return std::nullopt;
    ApiResponse r = Error(401, "sign in first: this needs the player's token");
    r.headers.emplace_back("WWW-Authenticate", "Bearer");
    return r;
  }
  const std::optional<std::string> token = BearerToken(req.authorization);
  // The store is asked by the token's hash. A malformed header and an unknown token both leave the
  // player empty and get the same 401.
  if (token) ctx.player = store_.PlayerByTokenHash(HashToken(*token));
  if (!ctx.player) {
    ApiResponse r = Error(401, "unknown token");
    r.headers.emplace_back("WWW-Authenticate", "Bearer error=\"invalid_token\"");
    return r;
  }
  // This limit is counted by player id, so it can only be taken after the lookup. It comes on top
  // of the address limit in Handle.
  if (auto wait = per_player_.Take("p" + std::to_string(ctx.player->id), ctx.now_ms / 1000.0)) return TooMany(*wait);
  return std::nullopt;
}

ApiResponse Api::CreatePlayer(const ApiRequest& req, Ctx& ctx) {
  auto parsed = ParseObject(req.body);
  if (auto* e = std::get_if<ApiResponse>(&parsed)) return *e;
  const json& j = std::get<json>(parsed);
  const auto name = j.find("name");
  if (name == j.end() || !name->is_string()) return Error(400, "\"name\" must be a text");
  const NameCheck check = CheckName(name->get<std::string>());
  if (!check.ok) return Error(400, check.error);
  // Taken after the body and name checks, so a mistyped name does not use up a signup. A name that
  // is already taken does, since that shows only when the store is asked.
  if (auto wait = signups_.Take("s" + AddressKey(req.address), ctx.now_ms / 1000.0)) return TooMany(*wait);
  const std::optional<std::string> token = NewToken();
  if (!token) {
    Log("no random bytes for a token");
    return Error(503, "the server cannot make a token now; try again later");
  }
  // The store receives the hash, while the plain token goes out in the 201 answer below. The
  // client has to keep it, as no other handler returns it.
  const std::optional<std::int64_t> id = store_.CreatePlayer(check.display, check.key, HashToken(*token), ctx.now_ms);
  if (!id) return Error(409, "that name is taken");
  return Json(201, json{{"id", *id}, {"name", check.display}, {"token", *token}});
}

ApiResponse Api::Me(const ApiRequest& req, Ctx& ctx) {
  if (auto e = Authenticate(req, ctx, true)) return *e;
  return Json(200, json{{"id", ctx.player->id}, {"name", ctx.player->name}});
}

// Needs a signed-in player, because keys are kept per player id. Without a key the work simply
// runs. With one, the store decides whether to run it or to return an earlier answer.
ApiResponse Api::OncePerKey(const ApiRequest& req, Ctx& ctx, const std::function<ApiResponse()>& work) {
  const std::string& key = req.idempotency_key;
  if (key.empty()) return work();
  // A key of 64 characters passes and one of 65 is refused, before the store or the work is
  // reached.
  if (key.size() > kMaxKeyChars || key.find_first_not_of(kKeyChars) != std::string::npos)
    return Error(400, "an Idempotency-Key has 1 to 64 letters A-Z, digits, - or _");
  const StoredAnswer a = store_.Once(ctx.player->id, key, ctx.now_ms, [&] {
    const ApiResponse r = work();
    // Status and body are all that is kept, so a header set by the work would be lost for requests
    // with a key.
    return StoredAnswer{r.status, r.body};
  });
  ApiResponse r;
  r.status = a.status;
  r.body = a.body;
  if (a.replayed) r.headers.emplace_back("Idempotent-Replayed", "true");
  return r;
}

ApiResponse Api::ReportScore(const std::string& board, const ApiRequest& req, Ctx& ctx) {
  if (auto e = Authenticate(req, ctx, true)) return *e;
  return OncePerKey(req, ctx, [&] { return ScoreOnce(board, req, ctx); });
}

// Checks run from the form of the request to its plausibility: a malformed or negative score is a
// 400, one that play cannot reach is a 422 and is logged. Only then is the player's best read and
// replaced.
ApiResponse Api::ScoreOnce(const std::string& board, const ApiRequest& req, Ctx& ctx) {
  auto parsed = ParseObject(req.body);
  if (auto* e = std::get_if<ApiResponse>(&parsed)) return *e;
  std::string error;
  bool too_big = false;
  const std::optional<std::int64_t> score = WholeNumber(std::get<json>(parsed), "score", error, too_big);
  const PlayerRow& who = *ctx.player;
  const auto refuse = [&](const std::string& why) {
    // The name and id say who; the token never goes into a log.
    Log("score refused (422) on " + board + " for player " + std::to_string(who.id) + " \"" + who.name + "\" from " +
        req.address + ": " + why);
    return Error(422, "this score cannot be reached by play: " + why);
  };
  // Must come before the test for a missing score: in this case `score` is empty too, but `error`
  // has no text.
  if (too_big) return refuse("above " + std::to_string(opt_.bounds.max_score) + ", the most a year of play reaches");
  if (!score) return Error(400, error);
  if (*score < 0) return Error(400, "\"score\" must not be negative");
  if (*score > opt_.bounds.max_score)
    return refuse(std::to_string(*score) + " is above " + std::to_string(opt_.bounds.max_score) +
                  ", the most a year of play reaches");
  // Read, check, then replace only what was read: a report that came between makes us read
  // again, so two reports at once can neither lower the best nor skip the check.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const std::optional<BestRow> best = store_.Best(board, who.id);
    // A score that does not beat the best is no error: the answer is 200 with the old best and its
    // rank, and nothing is written.
    if (best && *score <= best->best)
      return Json(200, json{{"best", best->best}, {"rank", store_.RankOf(board, best->best)}});
    if (best) {
      // Time since the best was reached, held at 0 if the clock went back. With a burst of 50 and
      // 100 levels per hour, 1,800,000 ms are 0.5 hours and allow a rise of 50 + 100 * 0.5 = 100;
      // a rise of 101 is refused.
      const double hours = std::max<std::int64_t>(0, ctx.now_ms - best->reached_ms) / 3'600'000.0;
      const double allowed = static_cast<double>(opt_.bounds.burst) + opt_.bounds.per_hour * hours;
      if (static_cast<double>(*score - best->best) > allowed)
        return refuse("rose from " + std::to_string(best->best) + " to " + std::to_string(*score) + " in " +
                      std::to_string(static_cast<long long>(hours * 3600)) + " s, faster than play can (at most " +
                      std::to_string(static_cast<long long>(allowed)) + " levels)");
    }
    // `best` is passed along as the value that was checked; a false result starts another round
    // with a fresh read.
    if (store_.ReplaceBest(board, who.id, best, *score, ctx.now_ms))
      return Json(200, json{{"best", *score}, {"rank", store_.RankOf(board, *score)}});
  }
  // Reached when all eight rounds failed to replace the best.
  return Error(503, "too many reports at once; try again");
}

ApiResponse Api::Board(const std::string& board, const ApiRequest& req, Ctx& ctx) {
  int limit = kDefaultLimit;
  bool around = false;
  for (const auto& [key, value] : req.query) {
    if (key == "limit") {
      // At most nine digits reach stoi, and 999999999 fits an int, so it cannot throw. "500" is
      // then cut to 100, while "0" is refused below.
      if (value.empty() || value.size() > 9 || value.find_first_not_of("0123456789") != std::string::npos)
        return Error(400, "\"limit\" must be a number from 1 to 100");
      limit = std::min(kMaxLimit, std::stoi(value));
      if (limit < 1) return Error(400, "\"limit\" must be a number from 1 to 100");
    } else if (key == "around") {
      if (value != "me") return Error(400, "\"around\" can only be \"me\"");
      around = true;
    }
  }
  // Reading the board needs no token unless "around" was asked for, which makes signing in
  // required.
  if (auto e = Authenticate(req, ctx, around)) return *e;
  const std::int64_t me = ctx.player ? ctx.player->id : -1;
  json entries = json::array();
  for (const BoardRow& r : store_.Top(board, limit)) entries.push_back(RowJson(r, me));
  json out{{"entries", std::move(entries)}, {"total", store_.Count(board)}, {"me", nullptr}};
  if (ctx.player) {
    // Read for any signed-in caller, since "me" is taken from these rows too. It stays null if the
    // player has no row among them; the "around" list itself is added only on request.
    const std::vector<BoardRow> near = store_.Around(board, me, kNeighbours);
    for (const BoardRow& r : near)
      if (r.player == me) out["me"] = json{{"rank", r.rank}, {"name", r.name}, {"score", r.score}};
    if (around) {
      json rows = json::array();
      for (const BoardRow& r : near) rows.push_back(RowJson(r, me));
      out["around"] = std::move(rows);
    }
  }
  return Json(200, out);
}

ApiResponse Api::Increment(const std::string& achievement, const ApiRequest& req, Ctx& ctx) {
  if (auto e = Authenticate(req, ctx, true)) return *e;
  return OncePerKey(req, ctx, [&] { return IncrementOnce(achievement, req, ctx); });
}

ApiResponse Api::IncrementOnce(const std::string& achievement, const ApiRequest& req, Ctx& ctx) {
  auto parsed = ParseObject(req.body);
  if (auto* e = std::get_if<ApiResponse>(&parsed)) return *e;
  std::string error;
  bool too_big = false;
  const std::optional<std::int64_t> steps = WholeNumber(std::get<json>(parsed), "steps", error, too_big);
  // Both ends are allowed: 1 and 1,000,000 pass, 0 and 1,000,001 do not. A missing or non-whole
  // value has empty `steps`, falls through and gets its own message on the next line.
  if (too_big || (steps && (*steps < 1 || *steps > kMaxSteps)))
    return Error(400, "\"steps\" must be a whole number from 1 to " + std::to_string(kMaxSteps));
  if (!steps) return Error(400, error);
  const AchievementRow a = store_.Increment(ctx.player->id, achievement, *steps, opt_.achievement_total, ctx.now_ms);
  return Json(200, json{{"id", achievement}, {"steps", a.steps}, {"total", opt_.achievement_total}, {"completed", a.completed}});
}

ApiResponse Api::ListAchievements(const ApiRequest& req, Ctx& ctx) {
  if (auto e = Authenticate(req, ctx, true)) return *e;
  const std::vector<AchievementRow> have = store_.Achievements(ctx.player->id);
  json list = json::array();
  // Goes by the configured list, not by the stored rows, so the order is fixed and an achievement
  // without progress appears with 0 steps. Stored ids that are not configured are left out.
  for (const std::string& id : opt_.achievements) {
    AchievementRow a{id, 0, false};
    for (const AchievementRow& h : have)
      if (h.id == id) a = h;
    list.push_back(json{{"id", id}, {"steps", a.steps}, {"total", opt_.achievement_total}, {"completed", a.completed}});
  }
  return Json(200, json{{"achievements", std::move(list)}});
}

}  // namespace kw::server
