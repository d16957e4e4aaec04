// The game-services API against both stores: players and their tokens, the leaderboard's
// ranking, the score bounds, achievements, limits, malformed requests and migrations.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "records/GPGSIds.h"
#include "server/api.h"
#include "server/names.h"
#include "server/tokens.h"
#include "services_fixture.h"

namespace kw::server {
namespace {

using nlohmann::json;
using test::StoreKind;

// One answer of the API with its body already parsed, so the tests compare JSON values instead of
// text.
struct Answer {
  int status = 0;
  json body;
  std::vector<std::pair<std::string, std::string>> headers;
  // Takes the first header whose name matches exactly, case included. A missing header and one
  // with an empty value both give "".
  std::string Header(const std::string& name) const {
    for (const auto& [k, v] : headers)
      if (k == name) return v;
    return "";
  }
};

// Each test runs on a fresh store and calls the Api directly, with no socket between them. The Api
// works on `store`, which works on `db_`, so the three are built in that order and, by the order
// of the members, destroyed in reverse.
class ServicesApi : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    std::string skip;
    const std::string where = store_.Open(skip);
    // A skip in SetUp keeps the test body from running, so no test ever meets the null `db_`,
    // `store` and `api` that are left here.
    if (!skip.empty()) GTEST_SKIP() << skip;
    db_ = OpenDatabase(where);
    store = std::make_unique<Store>(*db_);
    store->Migrate(now_ms);
    Restart(Options());
  }

  ApiOptions Options() {
    ApiOptions o = DefaultApiOptions();
    // The callback reads the member at each call, so a test that adds to `now_ms` moves the clock
    // of the Api that is already running.
    o.now_ms = [this] { return now_ms; };
    o.log = [this](const std::string& line) { logged.push_back(line); };
    // At most 1000 in all, 5 at once and 12 more for each hour. The expected answers in the score
    // tests are worked out from these three numbers.
    o.bounds = ScoreBounds{1000, 5, 12};
    o.limits = ApiLimits{0, 0, 0};  // the limits have a test of their own
    return o;
  }
  void Restart(ApiOptions o) { api = std::make_unique<Api>(*store, std::move(o)); }

  Answer Call(const std::string& method, const std::string& path, const std::string& body = "",
              const std::string& token = "", std::vector<std::pair<std::string, std::string>> query = {},
              const std::string& address = "10.0.0.1") {
    ApiRequest req;
    req.method = method;
    req.path = path;
    req.body = body;
    req.query = std::move(query);
    req.address = address;
    // An empty token means a request without the header, not a "Bearer " with nothing after it.
    if (!token.empty()) req.authorization = "Bearer " + token;
    const ApiResponse res = api->Handle(req);
    // With exceptions off, a body that is not JSON becomes a discarded value, and the check below
    // reports it together with its text instead of the test ending in a parse error.
    Answer a{res.status, json::parse(res.body, nullptr, false), res.headers};
    EXPECT_FALSE(a.body.is_discarded()) << "not JSON: " << res.body;
    // Holds every error that passes through here to the same form, so the tests themselves need
    // only compare the status.
    if (a.status >= 400) {
      EXPECT_TRUE(a.body.contains("error")) << res.body;
    }
    return a;
  }
  // The answer as it is, for a request with an Idempotency-Key.
  ApiResponse Keyed(const std::string& path, const std::string& body, const std::string& token, const std::string& key) {
    // Returns the raw response, because a replayed answer has to match the first one byte for byte
    // and parsing would hide a difference.
    ApiRequest r;
    r.method = "POST";
    r.path = path;
    r.body = body;
    r.address = "10.0.0.1";
    r.authorization = "Bearer " + token;
    // An empty key counts as no key: such requests are carried out each time they are sent.
    r.idempotency_key = key;
    return api->Handle(r);
  }
  // Signs up a player and hands back the token that later calls need. A refused name fails the
  // test here and normally yields "", with which the later calls go out without a token.
  std::string Join(const std::string& name) {
    const Answer a = Call("POST", "/api/v1/players", json{{"name", name}}.dump());
    EXPECT_EQ(a.status, 201) << name << " " << a.body.dump();
    return a.body.value("token", "");
  }
  Answer Report(const std::string& token, std::int64_t score) {
    return Call("POST", "/api/v1/leaderboards/" + Board() + "/scores", json{{"score", score}}.dump(), token);
  }
  // Without a token this is the board as a visitor sees it; with one, the answer can also tell the
  // caller's own row.
  Answer Look(const std::string& token, std::vector<std::pair<std::string, std::string>> query = {}) {
    return Call("GET", "/api/v1/leaderboards/" + Board(), "", token, std::move(query));
  }
  static std::string Board() { return GPGSIds::leaderboard_levelboard; }
  // (name, score, rank) of each row
  static std::vector<std::tuple<std::string, std::int64_t, std::int64_t>> Rows(const json& rows) {
    std::vector<std::tuple<std::string, std::int64_t, std::int64_t>> out;
    for (const json& r : rows) out.emplace_back(r["name"], r["score"], r["rank"]);
    return out;
  }

  test::FreshStore store_{GetParam()};
  std::unique_ptr<Database> db_;
  std::unique_ptr<Store> store;
  std::unique_ptr<Api> api;
  // Milliseconds, and moved only by the tests, so waiting an hour costs no time and every limit
  // falls on an exact value.
  std::int64_t now_ms = 1'800'000'000'000;
  std::vector<std::string> logged;
};

TEST_P(ServicesApi, PlayersGetATokenOnceAndNamesAreUniqueWhateverTheCase) {
  const Answer first = Call("POST", "/api/v1/players", R"({"name": "  Ayşe Yılmaz "})");
  ASSERT_EQ(first.status, 201);
  EXPECT_EQ(first.body["name"], "Ayşe Yılmaz");
  const std::string token = first.body["token"];
  EXPECT_EQ(token.size(), 64u);
  // Only the hash is kept: the token itself is nowhere in the database.
  db_->With([&](SqlConnection& c) {
    // Looks into the table itself, since no answer of the API shows what is stored. There is one
    // row because only one player has joined so far.
    const SqlRows rows = c.Query("SELECT token_hash FROM players");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Text(0), HashToken(token));
    EXPECT_EQ(c.Query("SELECT COUNT(*) FROM players WHERE token_hash = $1 OR name = $1", {token}).at(0).Int(0), 0);
  });
  const Answer me = Call("GET", "/api/v1/players/me", "", token);
  EXPECT_EQ(me.status, 200);
  EXPECT_EQ(me.body["name"], "Ayşe Yılmaz");
  EXPECT_EQ(me.body["id"], first.body["id"]);

  // These three names are taken first so that the table below can collide with them: ß counts as
  // ss, and the dotted and dotless i count as one letter.
  Join("Straße");
  Join("İrmak");
  Join("Kılıç");
  struct Case {
    const char* name;
    int status;
  };
  // 409 is a well-formed name that is already taken, 400 one that is not allowed at all.
  // "Ayşe_Yılmaz" gets 201 although "Ayşe Yılmaz" exists: only case is folded there, and an
  // underscore stays different from a space.
  const Case cases[] = {
      {"AYŞE YILMAZ", 409}, {"ayşe yılmaz", 409}, {"STRASSE", 409}, {"strasse", 409}, {"STRAẞE", 409},
      {"irmak", 409},       {"IRMAK", 409},       {"ırmak", 409},   {"KILIÇ", 409},   {"kiliç", 409},
      {"Irmak2", 201},      {"Ayşe_Yılmaz", 201}, {"ab", 400},      {"", 400},        {"a;b--c", 400},
      {"abc'); DROP TABLE players; --", 400},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Call("POST", "/api/v1/players", json{{"name", c.name}}.dump()).status, c.status) << c.name;
  EXPECT_EQ(Call("POST", "/api/v1/players", R"({"name": 42})").status, 400);
  EXPECT_EQ(Call("POST", "/api/v1/players", R"({})").status, 400);

  // Every write needs a known token; a token is not someone else's by a change of case.
  std::string upper = token;
  // The token is hexadecimal, so its capitals mean the same digits and it still finds its player.
  // The cast to unsigned char is needed because toupper is undefined for negative values.
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_EQ(Call("GET", "/api/v1/players/me", "", upper).status, 200);
  std::string wrong = token;
  // Swaps the first digit for another valid one, so the token keeps its length and alphabet and
  // can be refused only because no player has it.
  wrong[0] = wrong[0] == 'a' ? 'b' : 'a';
  // No token, a well-formed but unknown one and a malformed one all get the same 401, with the
  // header that asks for credentials.
  for (const std::string& t : {std::string(), wrong, std::string("short")}) {
    const Answer a = Report(t, 3);
    EXPECT_EQ(a.status, 401) << t;
    EXPECT_NE(a.Header("WWW-Authenticate"), "") << t;
  }
  EXPECT_EQ(Call("POST", "/api/v1/achievements/" + GPGSIds::achievement_solar_1k + "/increment", R"({"steps":1})").status,
            401);
}

TEST_P(ServicesApi, TheBoardRanksBestScoresTiesSharingARankEarlierFirst) {
  // (name, score) in the order reported; the clock moves a minute between reports.
  const std::vector<std::pair<std::string, int>> reports = {
      {"Ada", 7}, {"Bora", 9}, {"Cem", 7}, {"Deniz", 3}, {"Emre", 9}, {"Ada", 4}, {"Fatma", 1}, {"Cem", 8},
  };
  std::map<std::string, std::string> tokens;
  for (const auto& [name, score] : reports) {
    // Ada and Cem report twice but may join only once: a second sign-up under the same name would
    // be a 409.
    if (!tokens.count(name)) tokens[name] = Join(name);
    // Moved before each report so that no two scores carry the same time. Bora's 9 comes three
    // minutes before Emre's 9, and that alone puts Bora first among equals.
    now_ms += 60'000;
    const Answer a = Report(tokens[name], score);
    ASSERT_EQ(a.status, 200) << name << " " << a.body.dump();
  }
  // A lower score leaves the best; the answer says the best and its rank.
  EXPECT_EQ(Report(tokens["Ada"], 2).body, (json{{"best", 7}, {"rank", 4}}));

  using Row = std::tuple<std::string, std::int64_t, std::int64_t>;
  // A rank is one more than the number of players with a better score: two nines are both 1, Cem's
  // 8 has two above it and is 3, and Ada's 7 is 4. Ada's later 4 changed nothing, while Cem's 8
  // replaced the 7.
  const std::vector<Row> board = {{"Bora", 9, 1}, {"Emre", 9, 1}, {"Cem", 8, 3},
                                  {"Ada", 7, 4},  {"Deniz", 3, 5}, {"Fatma", 1, 6}};
  const Answer all = Look("", {{"limit", "100"}});
  ASSERT_EQ(all.status, 200);
  EXPECT_EQ(Rows(all.body["entries"]), board);
  EXPECT_EQ(all.body["total"], 6);
  // A visitor has no row, so `me` is there but null, while `around` is left out entirely because
  // it was not asked for.
  EXPECT_TRUE(all.body["me"].is_null());
  EXPECT_FALSE(all.body.contains("around"));
  for (const json& r : all.body["entries"]) EXPECT_FALSE(r["me"].get<bool>());

  const Answer top3 = Look("", {{"limit", "3"}});
  EXPECT_EQ(Rows(top3.body["entries"]), std::vector<Row>(board.begin(), board.begin() + 3));

  // Around Ada: two above, Ada, two below; only Ada's row is marked.
  const Answer near = Look(tokens["Ada"], {{"limit", "1"}, {"around", "me"}});
  ASSERT_EQ(near.status, 200);
  // Five rows although the limit was 1: the limit cuts `entries`, not the rows around the player.
  EXPECT_EQ(Rows(near.body["around"]), std::vector<Row>(board.begin() + 1, board.end()));
  EXPECT_EQ(near.body["me"], (json{{"name", "Ada"}, {"rank", 4}, {"score", 7}}));
  for (const json& r : near.body["around"]) EXPECT_EQ(r["me"].get<bool>(), r["name"] == "Ada");
  // At either end of the board the window is not filled up from the other side: Bora, in first
  // place, gets three rows, and so does Fatma in last.
  EXPECT_EQ(Rows(Look(tokens["Bora"], {{"around", "me"}}).body["around"]),
            std::vector<Row>(board.begin(), board.begin() + 3));
  EXPECT_EQ(Rows(Look(tokens["Fatma"], {{"around", "me"}}).body["around"]),
            std::vector<Row>(board.begin() + 3, board.end()));

  // A player with no score yet: no row of theirs.
  const std::string newcomer = Join("Gül");
  const Answer none = Look(newcomer, {{"around", "me"}});
  EXPECT_TRUE(none.body["me"].is_null());
  EXPECT_TRUE(none.body["around"].empty());

  // There is no "me" without a token, so this is a 401 and not an empty list.
  EXPECT_EQ(Look("", {{"around", "me"}}).status, 401);
  // Zero, negative, not a number, empty and far too large are all refused, whereas a plausible 500
  // is accepted and cut to a hundred in the next test.
  for (const char* bad : {"0", "-1", "x", "", "99999999999"})
    EXPECT_EQ(Look("", {{"limit", bad}}).status, 400) << bad;
  EXPECT_EQ(Look("", {{"around", "you"}}).status, 400);
  EXPECT_EQ(Call("GET", "/api/v1/leaderboards/nope").status, 404);
  EXPECT_EQ(Call("POST", "/api/v1/leaderboards/nope/scores", R"({"score":1})", tokens["Ada"]).status, 404);
}

TEST_P(ServicesApi, AtMostAHundredRowsAndTheTopIsTheSameForEveryone) {
  // Scores run from 0 to 49 twice, and the last five players get 0 to 4 again, so the list is full
  // of ties and the five rows beyond the cap must fall off the low end.
  for (int i = 0; i < 105; ++i) ASSERT_EQ(Report(Join("Player " + std::to_string(i)), i % 50).status, 200);
  const Answer a = Look("", {{"limit", "500"}});
  ASSERT_EQ(a.body["entries"].size(), 100u);
  // The total counts all the players on the board, not the rows sent.
  EXPECT_EQ(a.body["total"], 105);
  // Above any score reported here, so the first row passes the comparison.
  std::int64_t last = 1 << 30;
  for (const json& r : a.body["entries"]) {
    EXPECT_LE(r["score"].get<std::int64_t>(), last);
    last = r["score"];
  }
}

TEST_P(ServicesApi, ImpossibleScoresAre422AndLoggedWithoutTheToken) {
  // Bounds of the test: at most 1000, and 5 at once plus 12 an hour since the last best.
  const std::string token = Join("Quick");
  struct Step {
    std::int64_t advance_ms;
    std::int64_t score;
    int status;
    std::int64_t best;
  };
  // The most allowed is the best + 5 + 12 for each hour since that best was set. After 905, half
  // an hour gives 905 + 5 + 6 = 916; two hours after 916 give 916 + 5 + 24 = 945. Refused reports
  // do not restart the clock: 945 passes right after 1000 and 946 were turned down. The -1 marks a
  // step with no best yet.
  const Step steps[] = {
      {0, 1001, 422, -1},           // above a year of play
      {0, 900, 200, 900},           // a first report may be anything below that
      {0, 906, 422, 900},           // 6 at once: more than the burst
      {0, 905, 200, 905},           // 5 at once
      {1'800'000, 917, 422, 905},   // half an hour: 5 + 6 = 11 at most
      {0, 916, 200, 916},
      {0, 1000, 422, 916},          // below the year's bound, but far too fast
      {7'200'000, 1000, 422, 916},  // two hours: 5 + 24 at most
      {0, 946, 422, 916},
      {0, 945, 200, 945},
      {0, 3, 200, 945},             // lower: the best stays
  };
  for (const Step& s : steps) {
    now_ms += s.advance_ms;
    const Answer a = Report(token, s.score);
    EXPECT_EQ(a.status, s.status) << s.score << " " << a.body.dump();
    // A refusal carries an error instead of a best, so the best is compared only after a 200.
    if (s.best >= 0 && a.status == 200) {
      EXPECT_EQ(a.body["best"], s.best) << s.score;
    }
  }
  EXPECT_EQ(Look(token).body["me"]["score"], 945);
  // One line for each of the six 422 steps above. Accepted reports and the look at the board log
  // nothing, and the count is taken before the malformed bodies below are sent.
  ASSERT_EQ(logged.size(), 6u);
  for (const std::string& line : logged) {
    EXPECT_NE(line.find("422"), std::string::npos) << line;
    EXPECT_NE(line.find("Quick"), std::string::npos) << line;
    // The line names the player and the status, but neither the token nor its hash may reach the
    // log.
    EXPECT_EQ(line.find(token), std::string::npos) << line;
    EXPECT_EQ(line.find(HashToken(token)), std::string::npos) << line;
  }
  // Anything that is not an object with a whole, non-negative score is malformed and gets 400.
  // "[1]" and "7" are valid JSON but no objects.
  for (const char* body : {R"({"score": -1})", R"({"score": 2.5})", R"({"score": "7"})", R"({})", "[1]", "7",
                           "not json", ""})
    EXPECT_EQ(Call("POST", "/api/v1/leaderboards/" + Board() + "/scores", body, token).status, 400) << body;
  // The largest unsigned 64-bit number does not fit in std::int64_t. It is still a whole number,
  // so it is answered as an impossible score and not as a malformed one; wrapped to signed it
  // would turn into -1.
  EXPECT_EQ(Call("POST", "/api/v1/leaderboards/" + Board() + "/scores", R"({"score": 18446744073709551615})", token)
                .status,
            422);
}

TEST_P(ServicesApi, AchievementsCountStepsUpToTheTotalForTheirOwnPlayerOnly) {
  const std::string a = Join("Stepper"), b = Join("Other");
  const std::string solar = GPGSIds::achievement_solar_1k, potato = GPGSIds::achievement_potato_1k;
  const auto inc = [&](const std::string& token, const std::string& id, const std::string& body) {
    return Call("POST", "/api/v1/achievements/" + id + "/increment", body, token);
  };
  // The steps add up over the calls: 400, then 999, then 1009 cut to the total of 1000, which
  // completes the achievement. Further steps are accepted and leave it at 1000.
  EXPECT_EQ(inc(a, solar, R"({"steps": 400})").body,
            (json{{"id", solar}, {"steps", 400}, {"total", 1000}, {"completed", false}}));
  EXPECT_EQ(inc(a, solar, R"({"steps": 599})").body["steps"], 999);
  EXPECT_EQ(inc(a, solar, R"({"steps": 10})").body,
            (json{{"id", solar}, {"steps", 1000}, {"total", 1000}, {"completed", true}}));
  EXPECT_EQ(inc(a, solar, R"({"steps": 10})").body["steps"], 1000);
  EXPECT_EQ(inc(b, potato, R"({"steps": 1})").body["steps"], 1);
  // Going past the total is fine, as the 10 steps above show, but a single report of 1000001 is
  // refused as malformed.
  for (const char* bad : {R"({"steps": 0})", R"({"steps": -3})", R"({"steps": 1.5})", R"({"steps": 1000001})", "{}"})
    EXPECT_EQ(inc(a, solar, bad).status, 400) << bad;
  EXPECT_EQ(inc(a, "CgkIkilowatt0ach99", R"({"steps": 1})").status, 404);

  const Answer list = Call("GET", "/api/v1/achievements", "", a);
  ASSERT_EQ(list.status, 200);
  const json& items = list.body["achievements"];
  // The list names every achievement, including those the player has never touched, which stand at
  // 0 steps.
  ASSERT_EQ(items.size(), 9u);
  EXPECT_EQ(items[0]["id"], potato);
  for (const json& item : items) {
    // The other player's step on the potato achievement must not show here, so everything but the
    // solar one is still at 0.
    const bool mine = item["id"] == solar;
    EXPECT_EQ(item["steps"], mine ? 1000 : 0) << item.dump();
    EXPECT_EQ(item["completed"], mine) << item.dump();
    EXPECT_EQ(item["total"], 1000);
  }
  EXPECT_EQ(Call("GET", "/api/v1/achievements", "", b).body["achievements"][0]["steps"], 1);
  EXPECT_EQ(Call("GET", "/api/v1/achievements").status, 401);
}

TEST_P(ServicesApi, MigrationsAreRecordedRunOnceAndANewerSchemaIsRefused) {
  EXPECT_EQ(store->Version(), Store::LatestVersion());
  store->Migrate(now_ms);  // a second server starting on the same database
  db_->With([&](SqlConnection& c) {
    // One row for each version: the second Migrate found them all recorded and added none.
    EXPECT_EQ(c.Query("SELECT COUNT(*) FROM schema_version").at(0).Int(0), Store::LatestVersion());
    // Plays a database that a later build has already upgraded. This build must refuse it instead
    // of working on tables it does not know.
    c.Query("INSERT INTO schema_version (version, applied_at) VALUES ($1, $2)",
            {std::int64_t{Store::LatestVersion() + 1}, now_ms});
  });
  try {
    store->Migrate(now_ms);
    // Reached only when Migrate did not throw, which would otherwise pass unnoticed.
    ADD_FAILURE() << "a newer schema was taken";
  } catch (const SqlError& e) {
    EXPECT_NE(std::string(e.what()).find("newer than this build knows"), std::string::npos) << e.what();
  }
}

TEST_P(ServicesApi, ARequestSentAgainWithItsKeyIsAnsweredAgainAndCountedOnce) {
  const std::string a = Join("Keyed"), b = Join("Other");
  const std::string path = "/api/v1/achievements/" + GPGSIds::achievement_tesla_1k + "/increment";
  const auto send = [&](const std::string& token, const std::string& key, const std::string& body) {
    return Keyed(path, body, token, key);
  };
  const ApiResponse first = send(a, "q-1", R"({"steps": 30})");
  EXPECT_EQ(json::parse(first.body)["steps"], 30);
  now_ms += 60'000;
  // A minute later, so an answer made anew could differ. The same body and the Idempotent-Replayed
  // header show that the stored one was sent.
  const ApiResponse again = send(a, "q-1", R"({"steps": 30})");
  EXPECT_EQ(again.status, 200);
  EXPECT_EQ(again.body, first.body);
  EXPECT_TRUE(std::count(again.headers.begin(), again.headers.end(),
                         std::pair<std::string, std::string>("Idempotent-Replayed", "true")));
  // 30 + 5 = 35 proves that the repeat of "q-1" was not counted; it would have been 65.
  EXPECT_EQ(json::parse(send(a, "q-2", R"({"steps": 5})").body)["steps"], 35);
  EXPECT_EQ(json::parse(send(b, "q-1", R"({"steps": 7})").body)["steps"], 7);  // keys are per player
  EXPECT_EQ(json::parse(send(a, "", R"({"steps": 1})").body)["steps"], 36);
  EXPECT_EQ(json::parse(send(a, "", R"({"steps": 1})").body)["steps"], 37);
  // A key that is too long, or has a space, a letter outside ASCII or punctuation such as a
  // semicolon, is refused and its steps are not carried out.
  for (const std::string& bad : {std::string(65, 'k'), std::string("a b"), std::string("ü"), std::string("k;--")})
    EXPECT_EQ(send(a, bad, R"({"steps": 1})").status, 400) << bad;

  // Scores too, refusals included: the answer is the first one, whatever came since.
  const std::string scores = "/api/v1/leaderboards/" + Board() + "/scores";
  EXPECT_EQ(Keyed(scores, R"({"score": 50})", a, "s-1").status, 200);
  // 80 is 30 above the best of 50, more than the 5 allowed at once. A day later 50 + 5 + 12 * 24 =
  // 343 would be allowed, yet the same key still brings back the first refusal; only the new key
  // "s-3" gets the score judged again.
  EXPECT_EQ(Keyed(scores, R"({"score": 80})", a, "s-2").status, 422);
  now_ms += 24 * 3'600'000LL;
  EXPECT_EQ(Keyed(scores, R"({"score": 80})", a, "s-2").status, 422);  // it would pass by now, but was answered
  EXPECT_EQ(Keyed(scores, R"({"score": 80})", a, "s-3").status, 200);
}

TEST_P(ServicesApi, AnOlderSchemaIsBroughtUpToDateKeepingItsData) {
  db_->With([&](SqlConnection& c) {
    // SetUp has already brought the schema to the latest version, so everything goes before it is
    // built again from the first. A table added by a later migration has to join this list, or it
    // would still be there when its migration runs.
    for (const char* table : {"request_keys", "achievements", "scores", "players", "schema_version"})
      c.Query(std::string("DROP TABLE ") + table);
  });
  // The second argument is the version to stop at; without it Migrate goes on to the latest.
  store->Migrate(now_ms, 1);
  EXPECT_EQ(store->Version(), 1);
  const std::string token = Join("Veteran");
  ASSERT_EQ(Report(token, 12).status, 200);
  store->Migrate(now_ms);
  EXPECT_EQ(store->Version(), Store::LatestVersion());
  EXPECT_EQ(Look(token).body["me"], (json{{"name", "Veteran"}, {"rank", 1}, {"score", 12}}));
  // 13 is one above the stored 12 and so within the burst. Sent with a key, it shows that keyed
  // writes work on the upgraded schema.
  EXPECT_EQ(Keyed("/api/v1/leaderboards/" + Board() + "/scores", R"({"score": 13})", token, "after-upgrade").status, 200);
}

TEST_P(ServicesApi, StrangeRequestsGetAClearErrorAndChangeNothing) {
  const std::string token = Join("Careful");
  ASSERT_EQ(Report(token, 5).status, 200);
  struct Case {
    const char* method;
    std::string path;
    int status;
  };
  // 405 is a known path with the wrong method, 404 a path that leads nowhere, whatever the method.
  // The SQL in a leaderboard's id is just an unknown id.
  const Case cases[] = {
      {"GET", "/api/v2/players", 404},
      {"GET", "/api/v1/nothing", 404},
      {"GET", "/api/v1/players", 405},
      {"DELETE", "/api/v1/players/me", 405},
      {"PUT", "/api/v1/leaderboards/" + Board() + "/scores", 405},
      {"DELETE", "/api/v1/leaderboards/" + Board(), 405},
      {"GET", "/api/v1/leaderboards/x'; DROP TABLE scores; --", 404},
      {"GET", "/api/v1/leaderboards/" + Board() + "/scores/1", 404},
      {"POST", "/api/v1/achievements/" + GPGSIds::achievement_solar_1k, 404},
  };
  // Sent with a valid token, so that a 401 cannot stand in for the expected status.
  for (const Case& c : cases) EXPECT_EQ(Call(c.method, c.path, "{}", token).status, c.status) << c.method << c.path;
  EXPECT_EQ(Call("GET", "/api/v1/players", "", token).Header("Allow"), "POST");

  ApiRequest big;
  big.method = "POST";
  big.path = "/api/v1/players";
  // The name alone fills the limit, and the 12 characters around it push the body over.
  big.body = R"({"name": ")" + std::string(kMaxBodyBytes, 'a') + R"("})";
  big.address = "10.0.0.1";
  EXPECT_EQ(api->Handle(big).status, 413);
  // The same request with a small, valid body, so the number of headers is the only reason left to
  // refuse it.
  ApiRequest headers = big;
  headers.body = R"({"name": "Headers"})";
  headers.header_count = kMaxHeaderCount + 1;
  EXPECT_EQ(api->Handle(headers).status, 431);

  // The score and the number of ranked players are as they were before the strange requests.
  EXPECT_EQ(Look(token).body["me"]["score"], 5);
  EXPECT_EQ(Look("").body["total"], 1);
  // One success and one error: neither may be kept by a cache.
  for (const auto& a : {Look(token), Call("POST", "/api/v1/players", "{}")})
    EXPECT_EQ(a.Header("Cache-Control"), "no-store");
}

// Runs every test of the suite once for each store, with the store's name in the test's name.
// Where a store cannot be opened, its half is skipped.
INSTANTIATE_TEST_SUITE_P(Stores, ServicesApi, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         test::StoreName);

// The limits are the same whichever store: an SQLite file is enough.
class ServicesLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string skip;
    db_ = OpenDatabase(fresh_.Open(skip));
    // No Api is made here: each test makes its own with the limits it is about.
    store_ = std::make_unique<Store>(*db_);
    store_->Migrate(0);
  }
  Api Make(ApiLimits limits) {
    ApiOptions o = DefaultApiOptions();
    o.limits = limits;
    // Every Api from this fixture shares the one clock, while each counts its requests for itself.
    o.now_ms = [this] { return now_ms; };
    o.log = [](const std::string&) {};
    return Api(*store_, std::move(o));
  }
  static ApiResponse Send(Api& api, const std::string& method, const std::string& path, const std::string& body,
                          const std::string& token, const std::string& address) {
    ApiRequest r;
    r.method = method;
    r.path = path;
    r.body = body;
    r.address = address;
    if (!token.empty()) r.authorization = "Bearer " + token;
    return api.Handle(r);
  }
  static std::string RetryAfter(const ApiResponse& r) {
    for (const auto& [k, v] : r.headers)
      if (k == "Retry-After") return v;
    return "";
  }

  test::FreshStore fresh_{StoreKind::Sqlite};
  std::unique_ptr<Database> db_;
  std::unique_ptr<Store> store_;
  std::int64_t now_ms = 1'000'000;
};

TEST_F(ServicesLimits, EachPlayerEachAddressAndEachAddressesSignUpsHaveTheirOwnBudget) {
  // A zero turns a limit off, so the middle one, requests per address, cannot interfere here.
  Api api = Make(ApiLimits{3, 0, 2});  // 3 a minute per player, 2 new players an hour per address
  const auto join = [&](const std::string& name, const std::string& address) {
    return Send(api, "POST", "/api/v1/players", json{{"name", name}}.dump(), "", address);
  };
  const std::string one = json::parse(join("One", "10.0.0.1").body)["token"];
  const std::string two = json::parse(join("Two", "10.0.0.1").body)["token"];
  const ApiResponse third = join("Three", "10.0.0.1");
  EXPECT_EQ(third.status, 429);
  // Two an hour make one every 1800 seconds, and as the clock has not moved since the first two,
  // the whole wait is still ahead.
  EXPECT_EQ(RetryAfter(third), "1800");  // the next of 2 an hour
  EXPECT_EQ(join("Three", "10.0.0.2").status, 201);

  const std::string board = "/api/v1/leaderboards/" + GPGSIds::leaderboard_levelboard;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Send(api, "GET", board, "", one, "10.0.0.1").status, 200);
  const ApiResponse over = Send(api, "GET", board, "", one, "10.0.0.3");  // another address: still that player
  EXPECT_EQ(over.status, 429);
  // Three a minute come back one every 60 / 3 = 20 seconds.
  EXPECT_EQ(RetryAfter(over), "20");
  EXPECT_EQ(Send(api, "GET", board, "", two, "10.0.0.1").status, 200);
  // Exactly one request's worth of time: the next one passes and the one after it is refused
  // again.
  now_ms += 20'000;
  EXPECT_EQ(Send(api, "GET", board, "", one, "10.0.0.1").status, 200);
  EXPECT_EQ(Send(api, "GET", board, "", one, "10.0.0.1").status, 429);

  // A new Api starts with nothing spent. Two a minute per address give a wait of 60 / 2 = 30
  // seconds, and visitors without a token are counted as well.
  Api per_address = Make(ApiLimits{0, 2, 0});
  EXPECT_EQ(Send(per_address, "GET", board, "", "", "10.0.0.9").status, 200);
  EXPECT_EQ(Send(per_address, "GET", board, "", "", "10.0.0.9").status, 200);
  const ApiResponse busy = Send(per_address, "GET", board, "", "", "10.0.0.9");
  EXPECT_EQ(busy.status, 429);
  EXPECT_EQ(RetryAfter(busy), "30");
  EXPECT_EQ(Send(per_address, "GET", board, "", "", "10.0.0.8").status, 200);
}

// A database server that restarts: the requests while it is away get a 503 that says so,
// and the first ones after it are answered on new connections, nothing lost.
TEST(ServicesPostgres, ARestartOfTheDatabaseIs503WhileAwayThenServedAgain) {
  test::PgCluster pg;
  // Start returns the reason why no cluster can run here, or "" when it is up.
  if (const std::string skip = pg.Start(); !skip.empty()) GTEST_SKIP() << skip;
  std::unique_ptr<Database> db = OpenDatabase(pg.url());
  Store store(*db);
  store.Migrate(0);
  ApiOptions o = DefaultApiOptions();
  std::vector<std::string> logged;
  o.log = [&](const std::string& line) { logged.push_back(line); };
  Api api(store, std::move(o));
  const auto send = [&](const std::string& method, const std::string& path, const std::string& body,
                        const std::string& token) {
    ApiRequest r;
    r.method = method;
    r.path = path;
    r.body = body;
    r.address = "10.0.0.1";
    if (!token.empty()) r.authorization = "Bearer " + token;
    return api.Handle(r);
  };
  const std::string board = "/api/v1/leaderboards/" + GPGSIds::leaderboard_levelboard;
  const ApiResponse joined = send("POST", "/api/v1/players", R"({"name": "Patient"})", "");
  ASSERT_EQ(joined.status, 201);
  const std::string token = json::parse(joined.body)["token"];
  ASSERT_EQ(send("POST", board + "/scores", R"({"score": 4})", token).status, 200);

  pg.Pause();
  const ApiResponse away = send("GET", board, "", token);
  EXPECT_EQ(away.status, 503);
  EXPECT_NE(json::parse(away.body)["error"].get<std::string>().find("try again"), std::string::npos);
  ASSERT_FALSE(logged.empty());
  // The failure is logged, but without the token of the request that met it.
  EXPECT_EQ(logged.back().find(token), std::string::npos);

  ASSERT_EQ(pg.Resume(), "");
  // A connection that broke answers once more with 503 at the most, then it is opened again.
  int answered = 0;
  // Stops at the first 200, so `answered` ends as 0 or 1. The spare tries cover a pooled
  // connection that notices the restart only when it is used.
  for (int i = 0; i < 3 && answered == 0; ++i) answered += send("GET", board, "", token).status == 200;
  EXPECT_EQ(answered, 1);
  // The write goes through after the restart, and the read that follows finds the same player by
  // the token issued before it.
  EXPECT_EQ(json::parse(send("POST", board + "/scores", R"({"score": 6})", token).body)["best"], 6);
  EXPECT_EQ(json::parse(send("GET", board, "", token).body)["me"]["score"], 6);
}

TEST(ServicesLimitsByAddress, AnIpv6HomeIsOneAddressAndMappedIpv4IsItsIpv4) {
  // IPv6 keeps only its first four groups, so the last 64 bits cannot be varied to get a new
  // budget, and different spellings give one key. An address that cannot be read is its own key.
  const std::pair<const char*, const char*> cases[] = {
      {"203.0.113.7", "203.0.113.7"},
      {"::ffff:203.0.113.7", "203.0.113.7"},
      {"2001:db8:1:2:aaaa::1", "2001:db8:1:2::/64"},
      {"2001:0db8:0001:0002:ffff:ffff:ffff:ffff", "2001:db8:1:2::/64"},
      {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
      {"::1", "0:0:0:0::/64"},
      {"not an address", "not an address"},
  };
  for (const auto& [address, key] : cases) EXPECT_EQ(AddressKey(address), key) << address;
}

TEST(ServicesNames, LettersOfEveryScriptDigitsSpaceDashAndUnderscore) {
  struct Case {
    const char* name;
    bool ok;
    const char* display;
  };
  // Twenty characters pass and twenty-one do not, and the length is taken after trimming: "   ab
  // " is as short as "ab". Some literals are split in two because a hex escape takes every hex
  // digit after it: "\x81abc" would be read as one number.
  const Case cases[] = {
      {"Ada", true, "Ada"},
      {"  Ada Lovelace\t", true, "Ada Lovelace"},
      {"Çağrı_99", true, "Çağrı_99"},
      {"Jürgen-Groß", true, "Jürgen-Groß"},
      {"Ново Имя", true, "Ново Имя"},
      {"名前です", true, "名前です"},
      {"नमस्ते", true, "नमस्ते"},    // marks of a script without letters of their own
      {"e\xCC\x81tude", true, "\xC3\xA9tude"},  // a decomposed é is kept composed
      {"١٢٣", true, "١٢٣"},            // digits of another script
      {"abcdefghij0123456789", true, "abcdefghij0123456789"},
      {"abcdefghij0123456789x", false, ""},
      {"ab", false, ""},
      {"   ab   ", false, ""},
      {"a.b", false, ""},
      {"a/b", false, ""},
      {"<b>x</b>", false, ""},
      {"Ada\nLovelace", false, ""},
      {"\xCC\x81" "abc", false, ""},  // a mark on nothing
      {"ab\xF0\x9F\x98\x80", false, ""},  // an emoji
      {"ab\xFF\xFE", false, ""},        // not UTF-8
      {"a\xE2\x80\x8B" "bc", false, ""},  // zero-width space
  };
  for (const Case& c : cases) {
    const NameCheck r = CheckName(c.name);
    EXPECT_EQ(r.ok, c.ok) << c.name << ": " << r.error;
    // The display form is checked only for accepted names; a refused one must say why.
    if (c.ok) EXPECT_EQ(r.display, c.display);
    else EXPECT_FALSE(r.error.empty());
  }
  // The key: one per name whatever the case, in the three languages of the game.
  const std::vector<std::vector<const char*>> same = {
      {"Straße", "STRASSE", "strasse", "STRAẞE"},
      {"Irmak", "IRMAK", "ırmak", "İrmak", "irmak", "I\xCC\x87rmak"},
      {"Ölçü", "ÖLÇÜ", "ölçü", "O\xCC\x88lc\xCC\xA7u\xCC\x88"},
      {"Ünal", "ÜNAL"},
  };
  std::set<std::string> keys;
  for (const auto& group : same) {
    // The first spelling of each group gives the key that the others must match.
    const std::string key = CheckName(group[0]).key;
    for (const char* n : group) EXPECT_EQ(CheckName(n).key, key) << n << " ~ " << group[0];
    keys.insert(key);
  }
  // As many keys as groups: folding joins the spellings of one name but not two different names.
  EXPECT_EQ(keys.size(), same.size());
  EXPECT_NE(CheckName("Kalem").key, CheckName("Kalen").key);
}

TEST(ServicesTokens, RandomHexHashedBySha256AndReadFromTheBearerHeader) {
  // The well-known SHA-256 test value for "abc", which also fixes the form as lower-case
  // hexadecimal.
  EXPECT_EQ(HashToken("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    const auto t = NewToken();
    // NewToken can come back empty, so this must stop the test before the value is used.
    ASSERT_TRUE(t);
    EXPECT_EQ(t->find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(t->size(), 64u);
    seen.insert(*t);
  }
  EXPECT_EQ(seen.size(), 50u);
  const std::string t(64, 'a');
  EXPECT_EQ(BearerToken("Bearer " + t), t);
  // The scheme is accepted in any case and the digits come back in lower case, so both spellings
  // of a token lead to the same hash.
  EXPECT_EQ(BearerToken("bearer " + std::string(64, 'A')), t);
  // Wrong scheme, one digit too many, one too few, two spaces, a letter that is no hex digit, and
  // no token at all. The one with two spaces is as long as a good header, so checking the length
  // alone would let it through.
  for (const std::string& bad : {"Basic " + t, "Bearer " + t + "a", "Bearer " + t.substr(1), "Bearer  " + t.substr(1),
                                 "Bearer " + std::string(63, 'a') + "g", std::string("Bearer")})
    EXPECT_FALSE(BearerToken(bad)) << bad;
}

}  // namespace
}  // namespace kw::server
