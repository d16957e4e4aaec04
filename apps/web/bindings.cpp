// The game as the page sees it: one object that owns the runtime and the browser's side of
// the outside world. The page feeds it time and input, and takes one batch of changes per
// frame, as words in the module's memory (src/hosts/browser/browser_frame_batch.h). Requests to the page go through Module.kwHost.call(what, argsJson) → answerJson.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "core/save_check.h"
#include "core/save_transfer.h"
#include "engine/runtime.h"
#include "hosts/browser/browser_host.h"
#include "hosts/browser/browser_pref_store.h"
#include "hosts/browser/browser_scene_feed.h"
#include "platform/random.h"
#include "presentation/page_texts.h"
#include "records/CurrentyConvert.h"
#include "records/GPGSIds.h"
#include "records/bigint.h"
#include "records/game_data.h"
#include "scenes/scenes.h"

namespace {

using namespace kw;
using emscripten::val;

class ModuleBridge : public PageBridge {
 public:
  std::string Call(const std::string& what, const std::string& args) override {
    val host = val::module_property("kwHost");
    if (host.isUndefined() || host.isNull()) return "null";
    // The page's call never throws: it answers "null" when something went wrong.
    return host.call<std::string>("call", what, args);
  }
};

std::uint64_t TimeSeed() {
  double now = val::global("Date").call<double>("now");
  double noise = val::global("Math").call<double>("random");
  return static_cast<std::uint64_t>(now) ^ (static_cast<std::uint64_t>(noise * 9007199254740992.0) << 11);
}

LocalDateTime Local(int y, int mo, int d, int h, int mi, int s) { return LocalDateTime{y, mo, d, h, mi, s}; }

// The store reads the save before the page first sets the clock, and dates what it keeps aside.
PageClock ClockOfPage() {
  val d = val::global("Date").new_();
  PageClock c;
  c.Set(0, Local(d.call<int>("getFullYear"), d.call<int>("getMonth") + 1, d.call<int>("getDate"),
                 d.call<int>("getHours"), d.call<int>("getMinutes"), d.call<int>("getSeconds")));
  return c;
}

std::string Dump(const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

// What a backup's record says of the game it holds, for the list the player picks from.
nlohmann::json BackupSummary(const SaveBackup& b, const LocalDateTime& now) {
  nlohmann::json out{{"id", b.id}, {"time", b.time.Format()},
                     {"age", std::max<std::int64_t>(0, now.ToSeconds() - b.time.ToSeconds())}};
  DecodedPrefRecord rec = DecodePrefRecord(b.record);
  out["readable"] = rec.ok;
  auto decimal = [&](const char* key) -> std::optional<BigInt> {
    auto it = rec.values.find(key);
    if (it == rec.values.end()) return std::nullopt;
    auto* text = std::get_if<std::string>(&it->second);
    // A record of the page's storage is outside input: no text longer than the start-up
    // check allows is parsed.
    return text && text->size() <= 1001 ? ParseBigInt(*text) : std::nullopt;
  };
  if (auto money = decimal("money")) out["money"] = CurrentyConvert::FormatBigInt(*money);
  if (auto level = decimal("level")) out["level"] = ToDecimal(*level);
  return out;
}

class Game {
 public:
  Game()
      : clock_(ClockOfPage()),
        records_(bridge_),
        log_(bridge_),
        store_(records_, log_, clock_),
        random_(TimeSeed()),
        ads_(bridge_),
        services_(bridge_),
        os_(bridge_),
        runtime_(Env(), [this](Runtime& rt, int index) {
          feed_.SceneLoaded();
          BuildScene(rt, index);
        }),
        feed_(runtime_.Tree()) {
    nlohmann::json ids = nlohmann::json::array();
    for (auto* id : {&GPGSIds::achievement_potato_1k, &GPGSIds::achievement_wind_mill_1k, &GPGSIds::achievement_solar_1k,
                     &GPGSIds::achievement_barrage_1k, &GPGSIds::achievement_seapump_1k, &GPGSIds::achievement_tesla_1k,
                     &GPGSIds::achievement_nuclear_1k, &GPGSIds::achievement_fusion_1k,
                     &GPGSIds::achievement_dyson_hearth_1k})
      ids.push_back(*id);
    // The page draws the services' screens, so it learns which identifier is which.
    bridge_.Call("services.catalog",
                 nlohmann::json::array({{{"leaderboard", GPGSIds::leaderboard_levelboard}, {"achievements", ids}}})
                     .dump());
  }

  // Builds the scene (0: the tutorial, which moves on to the game by itself once done).
  void start(int scene) {
    if (started_ || quit_) return;
    started_ = true;
    runtime_.LoadScene(scene < 0 ? 0 : scene);
  }

  void setClock(double realTime, int y, int mo, int d, int h, int mi, int s) {
    clock_.Set(realTime, Local(y, mo, d, h, mi, s));
  }

  // Whether there is anything to draw: the page takes no batch and draws nothing otherwise.
  bool tick(double dt, double realTime, int y, int mo, int d, int h, int mi, int s) {
    setClock(realTime, y, mo, d, h, mi, s);
    if (started_ && !quit_ && !runtime_.Paused()) runtime_.Tick(dt > 0 ? dt : 0);
    return feed_.HasNews();
  }

  // Seconds of game time to the next tick that may change anything (Runtime::NextDue):
  // Infinity when only input can, or while the game stands.
  double nextDue() const {
    if (!started_ || quit_) return kNeverDue;
    return runtime_.NextDue();
  }

  // The page's word that a node scrolled out of sight or back in (UiNode::SetOutOfSight).
  void sight(int node, bool seen) {
    if (UiNode* n = started_ ? runtime_.Tree().FindById(node) : nullptr) n->SetOutOfSight(!seen);
  }

  bool click(int node) { return Live() && runtime_.Click(node); }
  bool toggle(int node, bool on) { return Live() && runtime_.SetToggle(node, on); }
  bool dropdown(int node, int index) { return Live() && runtime_.SetDropdown(node, index); }
  void key(const std::string& name) {
    if (Live()) runtime_.KeyDown(name);
  }

  void pause(bool paused) {
    if (!started_ || quit_ || paused == runtime_.Paused()) return;
    runtime_.Pause(paused);
  }
  bool paused() const { return runtime_.Paused(); }

  void quit() {
    if (!started_ || quit_) return;
    quit_ = true;
    runtime_.Quit();
  }
  bool hasQuit() const { return quit_; }

  std::string tree() { return feed_.Tree(); }
  // The byte offset of this frame's batch in the module's memory, valid until the next call.
  std::uint32_t frame() { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(feed_.Frame().Words())); }
  // The same changes as JSON text, for the tests and the benchmark that compares the two.
  std::string changes() { return feed_.Batch(); }
  int sceneVersion() const { return feed_.SceneVersion(); }
  int sceneIndex() const { return runtime_.SceneIndex(); }
  // A node by name path or unique name, for the page's tests and tools: its id or -1.
  int find(const std::string& pathOrName) {
    UiNode* n = runtime_.Tree().Find(pathOrName);
    return n ? n->Id() : -1;
  }
  // The fill of a node's picture as the game has it (-1 for none), for the page's tests.
  double fill(int node) {
    const UiNode* n = runtime_.Tree().FindById(node);
    const UiImage* im = n ? n->Get<UiImage>() : nullptr;
    return im ? im->Fill() : -1;
  }
  std::string log(double since) const { return log_.LinesJson(static_cast<long long>(since)); }
  bool flush() { return store_.Flush(); }
  // The language the player chose (0 English, 1 Turkish, 2 German), or -1 before any choice.
  int language() const {
    return store_.GetInt("languageSelected", 0) ? store_.GetInt("language", 0) : -1;
  }

  // The page's game-services records (JSON text, empty when none), kept with the save so that
  // exports and backups carry them; written with the next save. A text the start-up check
  // would refuse is refused here too.
  std::string servicesRecords() const { return store_.GetString("services", ""); }
  bool keepServicesRecords(const std::string& text) {
    if (quit_ || UnreadableValue("services", PrefValue{text})) return false;
    store_.SetString("services", text);
    return true;
  }

  // The save as text the player can copy to another device.
  std::string exportSave() const { return ExportSave(store_); }
  // What a save text holds, changing nothing: {"ok","message"} and, when it reads,
  // {"level","money"} as the player sees them (money shortened), for a confirmation.
  std::string inspectSave(const std::string& text) const {
    std::map<std::string, PrefValue> values;
    ImportResult r = DecodeSave(text, values);
    nlohmann::json out{{"ok", r.ok}, {"message", r.message}};
    if (!r) return Dump(out);
    auto decimal = [&](const char* key) -> std::optional<BigInt> {
      auto it = values.find(key);
      auto* t = it == values.end() ? nullptr : std::get_if<std::string>(&it->second);
      return t ? ParseBigInt(*t) : std::nullopt;
    };
    out["level"] = ToDecimal(decimal("level").value_or(BigInt(1)));
    out["money"] = CurrentyConvert::FormatBigInt(decimal("money").value_or(BigInt(0)));
    return Dump(out);
  }
  // A text the page draws, in the player's language; "" for a key that is not the page's.
  std::string text(const std::string& key) const {
    if (std::find(kPageTextKeys.begin(), kPageTextKeys.end(), key) == kPageTextKeys.end()) return "";
    const GameData& data = ShippedData();
    const int id = data.TextId(key);
    int lang = store_.GetInt("language", 0);
    if (lang < 0 || static_cast<size_t>(lang) >= data.languages.size()) lang = 0;
    const auto& texts = data.languages[static_cast<size_t>(lang)].text;
    return id >= 0 && static_cast<size_t>(id) < texts.size() ? texts[static_cast<size_t>(id)] : "";
  }

  // {"ok":bool,"message":text for the player,"keys":n}. On success the game is retired.
  std::string importSave(const std::string& text) {
    ImportResult r = ImportSave(text, store_);
    if (r) {
      log_.Info("The save was replaced by an imported one (" + std::to_string(r.keys) + " keys)");
      Retire();
    }
    return Dump({{"ok", r.ok}, {"message", r.message}, {"keys", r.keys}});
  }
  // Newest first: [{"id","time","age" in seconds,"readable","money" (shortened),"level"}];
  // money and level only when the backup holds them.
  std::string backups() const {
    nlohmann::json list = nlohmann::json::array();
    const LocalDateTime now = clock_.LocalNow();
    for (const SaveBackup& b : store_.Backups()) list.push_back(BackupSummary(b, now));
    return Dump(list);
  }
  // {"ok":bool,"message":text for the player}. On success the game is retired.
  std::string restoreBackup(double id) {
    BrowserPrefStore::Restored r = store_.RestoreBackup(static_cast<std::int64_t>(id));
    if (r.ok) Retire();
    return Dump({{"ok", r.ok}, {"message", r.message}});
  }

  bool adFirstEvent(const std::string& event, const std::string& text, double amount) {
    return !quit_ && ads_.OnFirstEvent(event, text, amount);
  }
  bool adSecondResult(int result) { return !quit_ && ads_.OnSecondResult(result); }
  bool servicesDone(int id, bool success) { return !quit_ && services_.OnDone(id, success); }

 private:
  bool Live() const { return started_ && !quit_; }
  // The store now holds another game: this one must neither run nor save again, as its pause
  // or quit would write its old state over the new one. The page starts a new game.
  void Retire() { quit_ = true; }
  HostEnv Env() {
    return HostEnv{.store = &store_, .clock = &clock_, .log = &log_, .random = &random_, .ads = &ads_,
                   .services = &services_, .os = &os_};
  }

  ModuleBridge bridge_;
  PageClock clock_;
  PageRecords records_;
  PageLog log_;
  BrowserPrefStore store_;
  SeededRandomSource random_;
  PageAds ads_;
  PageServices services_;
  PageOs os_;
  Runtime runtime_;
  SceneFeed feed_;
  bool started_ = false;
  bool quit_ = false;
};

}  // namespace

EMSCRIPTEN_BINDINGS(kilowatt) {
  emscripten::class_<Game>("Game")
      .constructor<>()
      .function("start", &Game::start)
      .function("setClock", &Game::setClock)
      .function("tick", &Game::tick)
      .function("nextDue", &Game::nextDue)
      .function("fill", &Game::fill)
      .function("sight", &Game::sight)
      .function("click", &Game::click)
      .function("toggle", &Game::toggle)
      .function("dropdown", &Game::dropdown)
      .function("key", &Game::key)
      .function("pause", &Game::pause)
      .function("paused", &Game::paused)
      .function("quit", &Game::quit)
      .function("hasQuit", &Game::hasQuit)
      .function("tree", &Game::tree)
      .function("frame", &Game::frame)
      .function("changes", &Game::changes)
      .function("sceneVersion", &Game::sceneVersion)
      .function("sceneIndex", &Game::sceneIndex)
      .function("find", &Game::find)
      .function("log", &Game::log)
      .function("flush", &Game::flush)
      .function("language", &Game::language)
      .function("servicesRecords", &Game::servicesRecords)
      .function("keepServicesRecords", &Game::keepServicesRecords)
      .function("exportSave", &Game::exportSave)
      .function("importSave", &Game::importSave)
      .function("inspectSave", &Game::inspectSave)
      .function("text", &Game::text)
      .function("backups", &Game::backups)
      .function("restoreBackup", &Game::restoreBackup)
      .function("adFirstEvent", &Game::adFirstEvent)
      .function("adSecondResult", &Game::adSecondResult)
      .function("servicesDone", &Game::servicesDone);
}
