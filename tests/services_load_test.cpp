// The services under load: 200 players report 50 scores each, 50 requests at a time, to a
// real `kilowatt serve` on localhost, on each store. Every request must be answered, a report
// sent again with its key counted once, and the final ranking exact; the rate and the latency
// are printed (measured, never asserted).
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "records/GPGSIds.h"
#include "serve.h"
#include "serve_process.h"
#include "services_fixture.h"

namespace kw::test {
namespace {

using nlohmann::json;

constexpr int kPlayers = 200;
constexpr int kReports = 50;
constexpr int kAtATime = 50;

// Player i's k-th report: rising, with a lower one now and then; the bests differ by player.
std::int64_t ScoreOf(int player, int k) { return 10 + 3 * player + k - (k % 3 == 1 ? 5 : 0); }
std::int64_t BestOf(int player) {
  std::int64_t best = 0;
  for (int k = 0; k < kReports; ++k) best = std::max(best, ScoreOf(player, k));
  return best;
}

// The services' server on a site folder of its own, gone with it.
class LoadServer {
 public:
  ~LoadServer() {
    serve_.Stop();
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  void Start(const std::string& db) {
    dir_ = MakeTempDir("kw-load-");
    std::ofstream(dir_ / "index.html") << "<title>Kilowatt</title>";
    // No limit per address or on sign-ups: every player here comes from 127.0.0.1.
    serve_.Start(dir_.string(), {"--services-db", db, "--address-rate", "0", "--signup-rate", "0"});
  }
  int port() const { return serve_.port(); }

 private:
  fs::path dir_;
  ServeProcess serve_;
};

class ServicesLoad : public ::testing::TestWithParam<StoreKind> {};

TEST_P(ServicesLoad, TwoHundredPlayersFiftyReportsEachFiftyAtATime) {
  FreshStore store(GetParam());
  std::string skip;
  const std::string db = store.Open(skip);
  if (!skip.empty()) GTEST_SKIP() << skip;
  LoadServer serve;
  ASSERT_NO_FATAL_FAILURE(serve.Start(db));
  const std::string board = "/api/v1/leaderboards/" + GPGSIds::leaderboard_levelboard;

  std::vector<std::string> tokens(kPlayers);
  std::vector<std::vector<double>> latencies(kAtATime);
  std::atomic<int> next{0}, unanswered{0}, wrong{0};
  std::mutex first_error_mutex;
  std::string first_error;
  const auto note = [&](const std::string& what) {
    ++wrong;
    std::lock_guard lock(first_error_mutex);
    if (first_error.empty()) first_error = what;
  };
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> workers;
  for (int w = 0; w < kAtATime; ++w) {
    workers.emplace_back([&, w] {
      httplib::Client client("127.0.0.1", serve.port());
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);
      client.set_read_timeout(30, 0);
      const auto timed = [&](auto request) {
        const auto t0 = std::chrono::steady_clock::now();
        auto res = request();
        latencies[w].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (!res) ++unanswered;
        return res;
      };
      for (int p; (p = next++) < kPlayers;) {
        auto joined = timed([&] {
          return client.Post("/api/v1/players", json{{"name", "Load " + std::to_string(p)}}.dump(), "application/json");
        });
        if (!joined || joined->status != 201) {
          note("join " + std::to_string(p) + ": " + (joined ? joined->body : "no answer"));
          continue;
        }
        tokens[p] = json::parse(joined->body)["token"];
        std::int64_t best = 0;
        for (int k = 0; k < kReports; ++k) {
          // Each report with its key, as the page sends them; every tenth sent twice, as after
          // a lost answer: the second must be the first answer again, not a second count.
          const httplib::Headers headers = {{"Authorization", "Bearer " + tokens[p]},
                                            {"Idempotency-Key", "r" + std::to_string(p) + "-" + std::to_string(k)}};
          best = std::max(best, ScoreOf(p, k));
          std::string first;
          for (int send = 0; send < (k % 10 == 9 ? 2 : 1); ++send) {
            auto res = timed([&] {
              return client.Post(board + "/scores", headers, json{{"score", ScoreOf(p, k)}}.dump(), "application/json");
            });
            if (!res || res->status != 200 || json::parse(res->body)["best"] != best ||
                (send == 1 && (res->body != first || res->get_header_value("Idempotent-Replayed") != "true")))
              note("report " + std::to_string(p) + "/" + std::to_string(k) + ": " + (res ? res->body : "no answer"));
            if (res) first = res->body;
          }
        }
      }
    });
  }
  for (auto& t : workers) t.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(unanswered.load(), 0);
  EXPECT_EQ(wrong.load(), 0) << first_error;

  std::vector<double> all;
  for (const auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
  std::sort(all.begin(), all.end());
  ASSERT_EQ(all.size(), static_cast<std::size_t>(kPlayers * (kReports + kReports / 10 + 1)));
  const auto pct = [&](double q) { return all[std::min(all.size() - 1, static_cast<std::size_t>(q * all.size()))]; };
  std::printf("services load, %s: %zu requests (%d players x %d reports, a tenth sent twice, + sign-ups), %d at a "
              "time: %.0f requests/s, "
              "p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
              GetParam() == StoreKind::Sqlite ? "SQLite" : "PostgreSQL", all.size(), kPlayers, kReports, kAtATime,
              static_cast<double>(all.size()) / seconds, pct(0.50), pct(0.99), all.back());

  // The final ranking: every best distinct, so rank n is the n-th best.
  std::vector<int> order(kPlayers);
  for (int p = 0; p < kPlayers; ++p) order[p] = p;
  std::sort(order.begin(), order.end(), [](int a, int b) { return BestOf(a) > BestOf(b); });
  httplib::Client client("127.0.0.1", serve.port());
  auto top = client.Get((board + "?limit=100").c_str());
  ASSERT_TRUE(top);
  const json entries = json::parse(top->body)["entries"];
  ASSERT_EQ(entries.size(), 100u);
  for (int r = 0; r < 100; ++r) {
    EXPECT_EQ(entries[r]["name"], "Load " + std::to_string(order[r])) << r;
    EXPECT_EQ(entries[r]["score"], BestOf(order[r])) << r;
    EXPECT_EQ(entries[r]["rank"], r + 1);
  }
  for (int r = 0; r < kPlayers; r += 7) {
    auto mine = client.Get((board + "?limit=1&around=me").c_str(), {{"Authorization", "Bearer " + tokens[order[r]]}});
    ASSERT_TRUE(mine);
    EXPECT_EQ(json::parse(mine->body)["me"], (json{{"name", "Load " + std::to_string(order[r])},
                                                   {"rank", r + 1},
                                                   {"score", BestOf(order[r])}}))
        << r;
  }
  EXPECT_EQ(json::parse(top->body)["total"], kPlayers);
}

TEST(ServeServicesFlags, TheStoreAndTheLimitsAreReadAndBadValuesRefused) {
  const auto parse = [](std::vector<std::string> args, cli::ServeOptions& out, std::string& error) {
    args.insert(args.begin(), "serve");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return cli::ParseServeArgs(static_cast<int>(argv.size()), argv.data(), out, error);
  };
  cli::ServeOptions o;
  std::string error;
  ASSERT_TRUE(parse({"site", "--services-db", "postgresql://kw@db/kw", "--player-rate", "30", "--address-rate", "0",
                     "--signup-rate", "5", "--port", "0"},
                    o, error))
      << error;
  EXPECT_EQ(o.dir, "site");
  EXPECT_EQ(o.services.db, "postgresql://kw@db/kw");
  EXPECT_EQ(o.services.limits.player_per_minute, 30);
  EXPECT_EQ(o.services.limits.address_per_minute, 0);
  EXPECT_EQ(o.services.limits.signups_per_address_hour, 5);
  cli::ServeOptions d;
  ASSERT_TRUE(parse({}, d, error));
  EXPECT_EQ(d.services.db, "kilowatt-services.db");
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"--services-db"}, {"--services-db", ""}, {"--player-rate", "-1"}, {"--address-rate", "ten"},
           {"--signup-rate", "5x"}, {"--player-rate"}}) {
    cli::ServeOptions x;
    error.clear();
    EXPECT_FALSE(parse(bad, x, error)) << bad[0];
    EXPECT_NE(error.find(bad[0]), std::string::npos) << error;
  }
}

// A store that cannot be opened stops the server at once with the reason, password hidden.
TEST(ServeServicesFlags, AStoreThatCannotBeOpenedStopsServeWithTheReason) {
  const fs::path dir = MakeTempDir("kw-nostore-");
  std::ofstream(dir / "index.html") << "<title>Kilowatt</title>";
  const std::string cmd = std::string(KW_KILOWATT_BIN) + " serve " + dir.string() +
                          " --port 0 --services-db 'postgresql://kw:hunter2@127.0.0.1:1/kw' 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_TRUE(p);
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  const int status = pclose(p);
  fs::remove_all(dir);
  EXPECT_EQ(WEXITSTATUS(status), 1) << out;
  EXPECT_NE(out.find("cannot use their database"), std::string::npos) << out;
  EXPECT_EQ(out.find("hunter2"), std::string::npos) << out;
}

// Through the real server: the API answers JSON under /api/ even where cpp-httplib refuses a
// request before the API sees it, and the site's files are still the site's.
TEST(ServeServicesHttp, EveryAnswerUnderApiIsJsonAndTheSiteIsStillServed) {
  FreshStore store(StoreKind::Sqlite);
  std::string skip;
  LoadServer serve;
  ASSERT_NO_FATAL_FAILURE(serve.Start(store.Open(skip)));
  httplib::Client client("127.0.0.1", serve.port());
  struct Case {
    std::string method, path, body;
    int status;
  };
  const std::vector<Case> cases = {
      {"POST", "/api/v1/players", std::string(20000, 'a'), 413},
      {"POST", "/api/v1/players", "{}", 400},
      {"GET", "/api/v1/nothing", "", 404},
      {"GET", "/api/", "", 404},
      {"DELETE", "/api/v1/players/me", "", 405},
  };
  for (const Case& c : cases) {
    auto res = c.method == "POST"  ? client.Post(c.path.c_str(), c.body, "application/json")
               : c.method == "GET" ? client.Get(c.path.c_str())
                                   : client.Delete(c.path.c_str());
    ASSERT_TRUE(res) << c.path;
    EXPECT_EQ(res->status, c.status) << c.method << " " << c.path;
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json; charset=utf-8") << c.path;
    const json body = json::parse(res->body, nullptr, false);
    EXPECT_TRUE(body.is_object() && body.contains("error")) << res->body;
  }
  auto page = client.Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("Kilowatt"), std::string::npos);
  auto missing = client.Get("/nothing.html");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
  EXPECT_EQ(missing->get_header_value("Content-Type"), "text/plain; charset=utf-8");
}

INSTANTIATE_TEST_SUITE_P(Stores, ServicesLoad, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), StoreName);

}  // namespace
}  // namespace kw::test
