// The browser's side of the outside world, checked natively: the one-record save, the
// scene feed the page draws from, and the bridge requests of ads, services, OS and log.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "browser_fixture.h"
#include "feed_scene.h"
#include "engine/ui.h"
#include "hosts/browser/browser_host.h"
#include "hosts/browser/browser_pref_store.h"
#include "hosts/browser/browser_scene_feed.h"
#include "platform/clock.h"
#include "platform/log.h"

namespace kw {
namespace {

using nlohmann::json;

const ManualClock kClock({2026, 1, 1, 12, 0, 0});

using browsertest::FakeMedium;

// ---------------------------------------------------------------------------------------
// The save record

TEST(BrowserPrefStore, EveryKindSurvivesAReload) {
  FakeMedium medium;
  CapturingLog log;
  {
    // The inner scope ends this store before the second one is built, so the values read back can
    // have come through the medium alone.
    BrowserPrefStore store(medium, log, kClock);
    store.SetInt("g0", 42);
    store.SetInt("min", std::numeric_limits<std::int32_t>::min());
    store.SetInt("max", std::numeric_limits<std::int32_t>::max());
    store.SetFloat("boostDuration", 7199.98f);
    store.SetFloat("tiny", 1.0e-30f);
    store.SetFloat("inf", std::numeric_limits<float>::infinity());
    store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    // Thirty digits fit neither an integer kind nor a double exactly, so the amount has to travel
    // as text.
    store.SetString("money", "123456789012345678901234567890");
    store.SetString("lastQuit", "2026-01-01 12:00:00");
    store.SetString("empty", "");
    store.SetString("name", "Kartoffelfarm İş \"quoted\"\n");
    ASSERT_TRUE(store.Flush());
  }
  BrowserPrefStore again(medium, log, kClock);
  EXPECT_EQ(again.GetInt("g0", 0), 42);
  EXPECT_EQ(again.GetInt("min", 0), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(again.GetInt("max", 0), std::numeric_limits<std::int32_t>::max());
  // Compared with plain equality on purpose: the float must come back as the same value, not
  // merely a near one, after its trip through text.
  EXPECT_EQ(again.GetFloat("boostDuration", 0), 7199.98f);
  EXPECT_EQ(again.GetFloat("tiny", 0), 1.0e-30f);
  EXPECT_EQ(again.GetFloat("inf", 0), std::numeric_limits<float>::infinity());
  // NaN is unequal to itself, so an equality check would fail even after a correct round trip.
  EXPECT_TRUE(std::isnan(again.GetFloat("nan", 0)));
  EXPECT_EQ(again.GetString("money", ""), "123456789012345678901234567890");
  EXPECT_EQ(again.GetString("lastQuit", ""), "2026-01-01 12:00:00");
  // GetString with an empty default would give the same result for a missing key, so presence is
  // checked instead.
  EXPECT_TRUE(again.HasKey("empty"));
  EXPECT_EQ(again.GetString("name", ""), "Kartoffelfarm İş \"quoted\"\n");
  // Kinds stay apart: an int read as a float gives the default.
  EXPECT_EQ(again.GetFloat("g0", -1), -1);
  // JSON has no number literal for infinity or NaN, yet the record holding them must load without
  // a single complaint.
  EXPECT_TRUE(log.Lines().empty());
}

TEST(BrowserPrefStore, OnlyAFlushReachesStorageAndItWritesOneRecord) {
  FakeMedium medium;
  CapturingLog log;
  BrowserPrefStore store(medium, log, kClock);
  store.SetInt("g0", 1);
  EXPECT_TRUE(medium.records.empty()) << "nothing is written before the flush";
  ASSERT_TRUE(store.Flush());
  store.SetInt("g0", 2);
  store.SetString("money", "10");
  // A tab closed now keeps the last flushed state whole.
  BrowserPrefStore crashed(medium, log, kClock);
  // The second store reads the medium while the first still holds unflushed changes: it sees 1,
  // not 2, and no money at all.
  EXPECT_EQ(crashed.GetInt("g0", 0), 1);
  EXPECT_FALSE(crashed.HasKey("money"));

  ASSERT_TRUE(store.Flush());
  std::vector<std::string> names;
  // The map iterates in key order, not write order, so the expected list below relies on the
  // save's name sorting before that of the backups.
  for (auto& [name, text] : medium.records) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{BrowserPrefStore::kRecord, BrowserPrefStore::kBackups}))
      << "the save and its backups, nothing else";
  json rec = json::parse(medium.records.at(BrowserPrefStore::kRecord));
  // Both sides are parsed first, so key order and spacing in the stored text don't matter.
  EXPECT_EQ(rec, json::parse(R"({"g0":["int",2],"money":["string","10"]})"));

  // The counter rises on each attempt, even a refused one, so an equal count means that Flush
  // never called Write.
  int writes = medium.writes;
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(medium.writes, writes) << "an unchanged store is not written again";
}

TEST(BrowserPrefStore, RefusedOrLostWriteKeepsThePreviousRecordAndIsRetried) {
  // A refusal shows in Write's result, but a dropped write returns true. Flush can report that
  // second case only by checking what the medium really holds.
  for (bool lost : {false, true}) {
    SCOPED_TRACE(lost ? "storage drops the write" : "storage refuses the write");
    FakeMedium medium;
    CapturingLog log;
    BrowserPrefStore store(medium, log, kClock);
    store.SetString("money", "50");
    ASSERT_TRUE(store.Flush());
    const std::string before = medium.records.at(BrowserPrefStore::kRecord);

    store.SetString("money", "999");
    (lost ? medium.forget : medium.refuse) = true;
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(medium.records.at(BrowserPrefStore::kRecord), before);
    // The log is new in each pass, so one line means the first, successful flush said nothing and
    // the failed one reported once.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    // The store must stay dirty after a failure; if it were marked as saved, the retry below would
    // skip the write and 999 would be lost.
    EXPECT_TRUE(store.Dirty());

    // Room again: the next flush writes the change even though nothing else changed.
    medium.refuse = medium.forget = false;
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(BrowserPrefStore(medium, log, kClock).GetString("money", ""), "999");
  }
}

TEST(BrowserPrefStore, UnreadableRecordIsSetAsideNotOverwritten) {
  // The suffix is the fixed clock's time: 2026-01-01 12:00:00 becomes 20260101-120000.
  const std::string aside = "kilowatt.save.broken-20260101-120000";
  FakeMedium medium;
  // The text stops in the middle of a string, as a cut-off write would leave it, so it fails as
  // JSON altogether rather than in one entry.
  medium.records[BrowserPrefStore::kRecord] = "{\"money\": [\"string\", \"5";
  CapturingLog log;
  BrowserPrefStore store(medium, log, kClock);
  EXPECT_TRUE(store.All().empty());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
  EXPECT_EQ(store.KeptAside(), aside);
  // No flush has happened yet, so the copy was made by the constructor, before any new save could
  // replace the damaged text.
  EXPECT_EQ(medium.records.at(aside), "{\"money\": [\"string\", \"5");

  // A normal save after the failure must leave the copy alone and produce a record that the next
  // store can read.
  store.SetInt("tutarial", 1);
  ASSERT_TRUE(store.Flush());
  EXPECT_EQ(medium.records.at(aside), "{\"money\": [\"string\", \"5");
  EXPECT_EQ(BrowserPrefStore(medium, log, kClock).GetInt("tutarial", 0), 1);
}

TEST(BrowserPrefStore, MalformedEntriesAreLeftOutAndTheRestIsKept) {
  // Covers a value of the wrong type for its kind, an unknown kind, arrays of the wrong length and
  // entries that are no array. 2147483648 and -2147483649 lie one step outside the 32-bit range on
  // either side and must be rejected, not wrapped.
  const char* bad[] = {
      R"("x":["int","3"])",         R"("x":["int",2147483648])", R"("x":["int",-2147483649])",
      R"("x":["int",1.5])",         R"("x":["float",true])",     R"("x":["float","big"])",
      R"("x":["string",7])",        R"("x":["bool",true])",      R"("x":["int"])",
      R"("x":["int",1,2])",         R"("x":5)",                  R"("x":null)",
  };
  for (const char* entry : bad) {
    SCOPED_TRACE(entry);
    FakeMedium medium;
    // Each bad entry sits beside a good one, for example {"g1":["int",7],"x":5}. The whole is
    // valid JSON, so the loss must stop at x, with a warning instead of an error.
    medium.records[BrowserPrefStore::kRecord] = std::string("{\"g1\":[\"int\",7],") + entry + "}";
    CapturingLog log;
    BrowserPrefStore store(medium, log, kClock);
    EXPECT_FALSE(store.HasKey("x"));
    EXPECT_EQ(store.GetInt("g1", 0), 7);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    EXPECT_TRUE(store.KeptAside().empty());
    EXPECT_EQ(medium.records.size(), 1u) << "nothing kept aside";
  }
}

TEST(BrowserPrefStore, DeletesReachTheRecord) {
  FakeMedium medium;
  CapturingLog log;
  BrowserPrefStore store(medium, log, kClock);
  store.SetInt("a", 1);
  store.SetInt("b", 2);
  ASSERT_TRUE(store.Flush());
  store.DeleteKey("a");
  ASSERT_TRUE(store.Flush());
  EXPECT_EQ(json::parse(medium.records.at(BrowserPrefStore::kRecord)), json::parse(R"({"b":["int",2]})"));
  store.DeleteAll();
  ASSERT_TRUE(store.Flush());
  // Deleting everything leaves an empty object in place of the record, not a missing record.
  EXPECT_EQ(medium.records.at(BrowserPrefStore::kRecord), "{}");
}

// ---------------------------------------------------------------------------------------
// The scene feed

struct FeedFixture : ::testing::Test, browsertest::FeedScene {
  // Searches depth first, testing a node before its children, so with repeated names the first in
  // tree order wins. The pointer leads into the JSON passed in, which must outlive it; null means
  // no match. Kids are looked up only when present, because indexing a const object by a missing
  // key is not allowed.
  static const json* Find(const json& node, const std::string& name) {
    if (node.value("name", "") == name) return &node;
    if (node.contains("kids"))
      for (auto& k : node["kids"])
        if (auto* f = Find(k, name)) return f;
    return nullptr;
  }
  // Takes the pending changes out of the feed, so a second call returns just what happened since
  // the first. It also fails the test if the feed answered with a whole tree, which is expected
  // only after SceneLoaded.
  json Changes() {
    json b = json::parse(feed.Batch());
    EXPECT_FALSE(b.contains("tree"));
    return b["changes"];
  }
};

TEST_F(FeedFixture, TreeCarriesEveryHandleWithItsState) {
  // Set before the first Tree call, so it has to appear as state inside the tree and not as a
  // later change.
  anim->SetBool("isActive", true);
  json t = json::parse(feed.Tree());
  EXPECT_EQ(t["scene"], 1);
  const json& root = t["tree"];
  const json* gen0 = Find(root, "gen0");
  ASSERT_TRUE(gen0);
  EXPECT_EQ((*gen0)["id"], row->Id());
  EXPECT_EQ((*gen0)["anim"], json::parse(R"({"isActive":true})"));
  EXPECT_EQ((*Find(root, "genCount"))["text"], "0");
  EXPECT_EQ((*Find(root, "genProgressBar"))["image"], json::parse(R"({"sprite":"","fill":1.0})"));
  // The raw string needs the extra j delimiter: the text contains a closing parenthesis followed
  // by a quote, which would end a plain raw string early.
  EXPECT_EQ((*Find(root, "buyButton"))["button"], json::parse(R"j({"on":false,"bind":"BuyGen()"})j"));
  EXPECT_EQ((*Find(root, "soundToggle"))["toggle"], true);
  EXPECT_EQ((*Find(root, "languageSelector"))["dropdown"], json::parse(R"({"options":["English","Türkçe"],"value":1})"));
  EXPECT_EQ((*Find(root, "bgMusic"))["sound"], json::parse(R"({"clip":"music","volume":1.0,"plays":1})"));
  EXPECT_EQ((*Find(root, "star"))["image"]["color"], json::parse("[1.0,0.5,0.25,1.0]"));
  EXPECT_FALSE(Find(root, "genCount")->contains("textColor")) << "default colours are left to the page";
  // Nothing from before the tree is sent again.
  EXPECT_TRUE(Changes().empty());
}

TEST_F(FeedFixture, AfterASceneLoadTheBatchIsTheWholeTreeWithBoolsSetWhileBuilding) {
  feed.Tree();
  anim->SetBool("isActive", true);
  label->SetText("5");
  // Marks the next batch as a full tree and moves the scene number from 1 to 2. The two changes
  // made before it are absorbed in that tree, so the following batch is empty.
  feed.SceneLoaded();
  json b = json::parse(feed.Batch());
  ASSERT_TRUE(b.contains("tree"));
  EXPECT_EQ(b["scene"], 2);
  EXPECT_EQ((*Find(b["tree"], "gen0"))["anim"]["isActive"], true);
  EXPECT_EQ((*Find(b["tree"], "genCount"))["text"], "5");
  EXPECT_TRUE(Changes().empty());
}

TEST_F(FeedFixture, RepeatedSettingsFoldIntoTheLastButEventsAllPass) {
  feed.Tree();
  label->SetText("1");
  bar->SetFill(0.25f);
  label->SetText("2");
  anim->SetTrigger("click");
  bar->SetFill(0.5f);
  anim->SetBool("isActive", true);
  anim->SetBool("glow", true);
  anim->SetBool("isActive", false);
  anim->SetTrigger("click");
  row->Hide();
  row->Show();
  json c = Changes();
  json expected = json::parse(R"([
    {"n":0,"k":"text","t":"2"},
    {"n":0,"k":"animTrigger","t":"click"},
    {"n":0,"k":"fill","v":0.5},
    {"n":0,"k":"animBool","t":"glow","v":1.0},
    {"n":0,"k":"animBool","t":"isActive","v":0.0},
    {"n":0,"k":"animTrigger","t":"click"},
    {"n":0,"k":"shown","v":1.0}
  ])");
  // Node ids are handed out at run time, so the zeros above are placeholders, filled in here in
  // the order of the expected changes.
  int ids[] = {label->Node().Id(), row->Id(), bar->Node().Id(), row->Id(), row->Id(), row->Id(), row->Id()};
  for (size_t i = 0; i < expected.size(); ++i) expected[i]["n"] = ids[i];
  EXPECT_EQ(c, expected);
}

// A cycle's end empties the bar and starts the next run in one frame: the page is told the
// run alone, so a run it draws as a loop goes on untouched. A run cut short by a fill is the fill.
TEST_F(FeedFixture, ABarsFillAndItsRunAreOneSetting) {
  feed.Tree();
  bar->SetFill(0);
  bar->RunFill(0, 1, 2, 10);
  json c = Changes();
  ASSERT_EQ(c.size(), 1u) << c.dump();
  EXPECT_EQ(c[0]["k"], "fillRun");
  // The reverse order: a run followed by a fill in the same batch leaves the fill alone.
  bar->RunFill(0.5f, 1, 1, 11);
  bar->SetFill(0.25f);
  c = Changes();
  ASSERT_EQ(c.size(), 1u) << c.dump();
  EXPECT_EQ(c[0]["k"], "fill");
  // 0.25 is exact in binary, so the float sent and the double compared here are equal.
  EXPECT_EQ(c[0]["v"], 0.25);
}

TEST_F(FeedFixture, CopiesArriveWithTheirSubtreeAndDestroyedNodesGo) {
  feed.Tree();
  UiNode& list = *tree.Find("genList");
  UiNode& copy = tree.Copy(*row, list);
  // Set after the copy was made, yet it arrives inside the created subtree: the subtree is
  // described when the batch is taken, and no separate text change follows.
  copy.FindChild("genCount")->Get<UiText>()->SetText("9");
  UiNode& gone = tree.Copy(*row, list);
  gone.FindChild("genCount")->Get<UiText>()->SetText("x");
  // The id is read before Destroy, since the node can't be asked afterwards; the same holds for
  // rowId.
  int goneId = gone.Id();
  tree.Destroy(gone);
  // This change belongs to the row destroyed just below, so it must not reach the page; the count
  // of three proves it was dropped.
  label->SetText("3");
  const int rowId = row->Id();
  tree.Destroy(*row);

  json c = Changes();
  ASSERT_EQ(c.size(), 3u) << c.dump();
  EXPECT_EQ(c[0]["k"], "created");
  EXPECT_EQ(c[0]["n"], copy.Id());
  EXPECT_EQ(c[0]["parent"], list.Id());
  // Null means append: no later sibling that the page knows follows the copy.
  EXPECT_EQ(c[0]["before"], nullptr);
  EXPECT_EQ((*Find(c[0]["tree"], "genCount"))["text"], "9");
  EXPECT_EQ(c[1], json({{"n", goneId}, {"k", "destroyed"}})) << "made and gone in one frame";
  EXPECT_EQ(c[2], json({{"n", rowId}, {"k", "destroyed"}}));
}

TEST_F(FeedFixture, NewNodesGoBeforeTheFirstLaterSiblingThePageHas) {
  feed.Tree();
  UiNode& list = *tree.Find("genList");
  UiNode& last = list.AddChild("last");
  last.Add<UiText>("");
  feed.Tree();  // the page now has gen0 and last
  // Copies are appended, so the list now runs gen0, last, a, b until the footer is moved.
  UiNode& a = tree.Copy(*row, list);
  UiNode& b = tree.Copy(*row, list);
  // Move both between gen0 and last, as a list that keeps a footer would.
  last.Reparent(tree.Root());
  // Returning puts last at the end, giving gen0, a, b, last. Its net place is unchanged for the
  // page, so the batch holds just the two creations. Applied in order, each before last, they put
  // a ahead of b.
  last.Reparent(list);
  json c = Changes();
  ASSERT_EQ(c.size(), 2u) << c.dump();
  EXPECT_EQ(c[0]["n"], a.Id());
  EXPECT_EQ(c[0]["before"], last.Id()) << "b is new, so the landmark is the footer";
  EXPECT_EQ(c[1]["n"], b.Id());
  EXPECT_EQ(c[1]["before"], last.Id());
}

TEST_F(FeedFixture, NodeAddedWithoutACopyIsSentWhenItChanges) {
  feed.Tree();
  UiNode& extra = tree.Find("genList")->AddChild("note");
  // The text sits one level below the new node. When it changes, the feed has to climb to note,
  // the topmost node the page lacks, and send that whole subtree rather than a change for an
  // unknown id.
  UiText& text = extra.AddChild("label").Add<UiText>("");
  text.SetText("hello");
  json c = Changes();
  ASSERT_EQ(c.size(), 1u) << c.dump();
  EXPECT_EQ(c[0]["k"], "created");
  EXPECT_EQ(c[0]["n"], extra.Id());
  EXPECT_EQ((*Find(c[0]["tree"], "label"))["text"], "hello");
  // The page has the node now, so the same kind of change goes out as a plain text setting.
  text.SetText("again");
  EXPECT_EQ(Changes(), json::parse(R"([{"n":)" + std::to_string(text.Node().Id()) + R"(,"k":"text","t":"again"}])"));
}

// ---------------------------------------------------------------------------------------
// Requests to the page

class FakeBridge : public PageBridge {
 public:
  // Arguments must be valid JSON, because parse throws otherwise. The reply is JSON text too: the
  // canned answer for that request name, or null when none was set, which stands for a page that
  // gives no answer.
  std::string Call(const std::string& what, const std::string& args) override {
    calls.emplace_back(what, json::parse(args));
    auto it = answers.find(what);
    return it == answers.end() ? "null" : it->second;
  }
  std::vector<std::pair<std::string, json>> calls;
  std::map<std::string, std::string> answers;
};

TEST(PageAds, FirstProviderEventsReachTheSubscribedHandlers) {
  FakeBridge bridge;
  PageAds ads(bridge);
  std::vector<std::string> seen;
  RewardedVideo& video = ads.First().SharedRewardedVideo();
  RewardedVideo::Events e;
  e.loaded = [&] { seen.push_back("loaded"); };
  e.failedToLoad = [&](const std::string& m) { seen.push_back("failed " + m); };
  e.opening = [&] { seen.push_back("opening"); };
  e.started = [&] { seen.push_back("started"); };
  e.rewarded = [&](const std::string& type, double amount) { seen.push_back("rewarded " + type + " " + std::to_string(amount)); };
  e.closed = [&] { seen.push_back("closed"); };
  e.leavingApplication = [&] { seen.push_back("left"); };
  video.Subscribe(e);

  video.LoadAd("unit-7");
  EXPECT_EQ(bridge.calls.back(), std::make_pair(std::string("ads.first.load"), json::array({"unit-7"})));
  // With no answer set the bridge returns null, which must count as not loaded.
  EXPECT_FALSE(video.IsLoaded());
  bridge.answers["ads.first.loaded"] = "true";
  EXPECT_TRUE(video.IsLoaded());

  // The same pair, "coins" and 2, goes with each event. failedToLoad takes the text as its
  // message, rewarded takes it as the type along with the amount, and the others ignore both.
  for (const char* ev : {"loaded", "failedToLoad", "opening", "started", "rewarded", "closed", "leavingApplication"})
    EXPECT_TRUE(ads.OnFirstEvent(ev, "coins", 2));
  EXPECT_FALSE(ads.OnFirstEvent("exploded", "", 0));
  EXPECT_EQ(seen, (std::vector<std::string>{"loaded", "failed coins", "opening", "started", "rewarded coins 2.000000",
                                            "closed", "left"}));
}

TEST(PageAds, SecondProviderResultGoesOnceToTheVideoShownLast) {
  FakeBridge bridge;
  PageAds ads(bridge);
  SecondAdProvider& second = ads.Second();
  bridge.answers["ads.second.ready"] = "true";
  EXPECT_TRUE(second.IsReady("rewardedVideo"));
  EXPECT_EQ(bridge.calls.back().second, json::array({"rewardedVideo"}));

  std::vector<ShowResult> results;
  bridge.answers["ads.second.show"] = "true";
  second.Show("rewardedVideo", [&](ShowResult r) { results.push_back(r); });
  struct Case {
    int page;
    ShowResult game;
  };
  EXPECT_TRUE(ads.OnSecondResult(1));
  // The first result used up the handler, so a second report finds nobody waiting and is refused.
  EXPECT_FALSE(ads.OnSecondResult(2)) << "a video reports once";
  // The page's code 2 means finished and 0 failed, while 1 was skipped above. The unknown 9 falls
  // back to failed, so an unexpected code can't earn a reward.
  for (Case c : {Case{2, ShowResult::Finished}, Case{0, ShowResult::Failed}, Case{9, ShowResult::Failed}}) {
    second.Show("rewardedVideo", [&](ShowResult r) { results.push_back(r); });
    EXPECT_TRUE(ads.OnSecondResult(c.page));
  }
  EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Skipped, ShowResult::Finished, ShowResult::Failed,
                                              ShowResult::Failed}));

  // A page that cannot show the video never reports on it.
  bridge.answers["ads.second.show"] = "false";
  second.Show("rewardedVideo", [&](ShowResult r) { results.push_back(r); });
  // The page declined the show, so no handler may stay behind: a late "finished" is refused and
  // the result count remains four.
  EXPECT_FALSE(ads.OnSecondResult(2));
  EXPECT_EQ(results.size(), 4u);
}

TEST(PageServices, EachAnswerReachesItsOwnRequestOnce) {
  FakeBridge bridge;
  PageServices services(bridge);
  std::vector<std::string> got;
  services.Authenticate([&](bool ok) { got.push_back(ok ? "auth ok" : "auth failed"); });
  // This score is 2^53 + 1, which a double can't represent. It is sent as a string so that it
  // isn't rounded to ...992 where numbers are doubles.
  services.ReportScore(9007199254740993LL, "board", [&](bool ok) { got.push_back(ok ? "score ok" : "score failed"); });
  services.IncrementAchievement("ach2", 10, nullptr);
  ASSERT_EQ(bridge.calls.size(), 3u);
  EXPECT_EQ(bridge.calls[1].second, json::array({"9007199254740993", "board", 2})) << "the score crosses exactly";
  EXPECT_EQ(bridge.calls[2].second, json::array({"ach2", 10, 0})) << "no callback, no number";
  EXPECT_EQ(services.Waiting(), 2u);

  // The request numbers are taken from the recorded calls, as the page would do, and answered in
  // reverse order to show that matching goes by number and not by arrival.
  int auth = bridge.calls[0].second[0];
  int score = bridge.calls[1].second[2];
  EXPECT_TRUE(services.OnDone(score, false));
  EXPECT_TRUE(services.OnDone(auth, true));
  EXPECT_FALSE(services.OnDone(auth, true));
  // Zero marks a request without a callback, so it must never match a waiting one.
  EXPECT_FALSE(services.OnDone(0, true));
  EXPECT_EQ(got, (std::vector<std::string>{"score failed", "auth ok"}));
  EXPECT_EQ(services.Waiting(), 0u);
}

TEST(PageBridgeRequests, OsLogAndStorageCrossAsNamedRequests) {
  FakeBridge bridge;
  PageOs os(bridge);
  os.MoveTaskToBack();
  os.OpenUrl("market://details?id=x");
  os.ShowSaveScreen("import");
  os.Quit();
  // The 2 is how many lines are kept: after three messages "one" is gone from the log, though it
  // was still sent to the bridge.
  PageLog log(bridge, 2);
  log.Info("one");
  log.Warning("two");
  log.Error("three");
  PageRecords records(bridge);
  EXPECT_FALSE(records.Read("kilowatt.save").has_value());
  // The answer is a JSON string whose content is itself JSON text. Read must undo the outer
  // quoting once and return the inner text unparsed.
  bridge.answers["storage.read"] = R"("{\"a\":1}")";
  EXPECT_EQ(records.Read("kilowatt.save"), std::optional<std::string>("{\"a\":1}"));
  // No answer is set for the write yet, and the resulting null has to count as a failed write,
  // never as success.
  EXPECT_FALSE(records.Write("kilowatt.save", "{}"));
  bridge.answers["storage.write"] = "true";
  EXPECT_TRUE(records.Write("kilowatt.save", "{}"));

  std::vector<std::pair<std::string, json>> expected = {
      {"os.toBack", json::array()},
      {"os.openUrl", json::array({"market://details?id=x"})},
      {"os.saveScreen", json::array({"import"})},
      {"os.quit", json::array()},
      {"log", json::array({"info", "one"})},
      {"log", json::array({"warning", "two"})},
      {"log", json::array({"error", "three"})},
      {"storage.read", json::array({"kilowatt.save"})},
      {"storage.read", json::array({"kilowatt.save"})},
      {"storage.write", json::array({"kilowatt.save", "{}"})},
      {"storage.write", json::array({"kilowatt.save", "{}"})},
  };
  // Compares the complete call list in order, so an extra, missing or reordered request fails as
  // well.
  EXPECT_EQ(bridge.calls, expected);

  // The log keeps the last lines it was told to, numbered from the first ever written.
  EXPECT_EQ(json::parse(log.LinesJson(0)), json::parse(R"({"next":3,"lines":[["warning","two"],["error","three"]]})"));
  // The argument is the number of the first line wanted. Numbering starts at 0, so 2 yields just
  // "three", and passing back the returned next, 3, yields nothing until another line is logged.
  EXPECT_EQ(json::parse(log.LinesJson(2)), json::parse(R"({"next":3,"lines":[["error","three"]]})"));
  EXPECT_EQ(json::parse(log.LinesJson(3)), json::parse(R"({"next":3,"lines":[]})"));
}

}  // namespace
}  // namespace kw
