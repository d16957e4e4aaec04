/*
 * Plays a text script against the headless game and prints the answers its query steps ask for.
 * RunScriptCommand settles the options and the store file, then splits each line into words and
 * hands them to Driver::Step, which acts on the game, its simulated clock or its scripted
 * services. Driver::Start has to run before the first step, because it opens the store and sets
 * the runtime that the steps use. Bad steps and unusable stores travel up as exceptions, which end
 * the run and become its exit status.
 */
#include "run_script.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/scrGameManager.h"
#include "hosts/headless/headless_game.h"
#include "hosts/native/real_clock.h"
#include "hosts/native/sqlite_pref_store.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "scenes/scenes.h"

namespace {

using namespace kw;

// Lines go to the capture (for `log`) and to stderr when asked to.
class DriverLog : public CapturingLog {
 public:
  // Set before Driver::Start, so that messages about opening the store are echoed too.
  bool echo = false;
  // Kept apart from the captured lines, so a `log` step that takes those does not clear it.
  const std::string& LastError() const { return lastError_; }
  void Write(LogLevel level, std::string_view line) override {
    CapturingLog::Write(level, line);
    if (level == LogLevel::Error) lastError_ = line;
    if (echo) std::cerr << (level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "") << line << '\n';
  }

 private:
  std::string lastError_;
};

// Thrown by Step and its helpers for a step that cannot be carried out. RunScriptCommand adds the
// script name and line number, and no later step is played.
struct ScriptError {
  std::string message;
};

// The store cannot be played on at all (another program's file, or one in use).
struct StoreRefused {
  std::string message;
};

// The device as the driver plays it: the back key pauses after the frame, a quit request
// closes the run after the frame.
class Driver {
 public:
  // Only remembers the path; the file is opened in Start, so that `restart` can open it again.
  Driver(std::string storePath, LocalDateTime start) : storePath_(std::move(storePath)), game_(Options(start)) {
    game_.UseLog(&log_);
  }

  // A new run of the game on the same store: as if the program started again.
  void Start() {
    game_.Relaunch();
    // The old pointer belongs to the run being replaced. It stays null until Open returns the next
    // one, even if the store is refused in between.
    runtime_ = nullptr;
    // The previous run lets go of the file (and its lock) before the next one opens it.
    game_.UseStore(nullptr);
    // The assignment below builds the new store before it would destroy an old one, so without
    // this reset both would have the file open at once.
    store_.reset();
    store_ = std::make_unique<SqlitePrefStore>(storePath_, &log_);
    // Thrown before the game is given the store. Any other trouble is logged as an error and play
    // goes on.
    if (store_->Refused()) throw StoreRefused{store_->StateMessage()};
    if (!store_->Notice().empty()) log_.Error(store_->Notice());
    if (store_->State() != StoreState::Ok) log_.Error(store_->StateMessage());
    game_.UseStore(store_.get());
    runtime_ = &game_.Open(kTutorialScene);
    closed_ = false;
  }

  // The words of one line, the step name first; there must be at least one. Each branch checks its
  // word count with Need before it reads an argument.
  void Step(const std::vector<std::string>& w) {
    const std::string& s = w[0];
    if (s == "tap") {
      Need(w, 2);
      UiNode& n = Node(w[1]);
      auto* b = n.Get<UiButton>();
      if (!b) throw ScriptError{"node '" + w[1] + "' is not a button"};
      Running();
      b->Press();
    } else if (s == "advance") {
      Need(w, 2);
      double seconds = Number(w[1]);
      double step = w.size() > 2 ? Number(w[2]) : 1.0 / 60.0;
      if (step <= 0) throw ScriptError{"step must be above 0"};
      Advance(seconds, step);
    } else if (s == "pause") {
      Running();
      // The game may already be paused, by an earlier step or by the back key, and a second pause
      // must not reach it.
      if (!runtime_->Paused()) runtime_->Pause(true);
    } else if (s == "resume") {
      Running();
      if (runtime_->Paused()) runtime_->Pause(false);
    } else if (s == "quit") {
      Running();
      runtime_->Quit();
      // Makes later steps that need a live game fail until `restart`, and keeps Finish from
      // quitting a second time.
      closed_ = true;
    } else if (s == "restart") {
      Start();
    } else if (s == "text") {
      Need(w, 2);
      UiNode& n = Node(w[1]);
      // Printing steps do not call Running, so they are not refused once the game has closed.
      auto* t = n.GetInChildren<UiText>();
      if (!t) throw ScriptError{"node '" + w[1] + "' has no text"};
      Print(t->Text());
    } else if (s == "key") {
      Need(w, 2);
      Running();
      runtime_->KeyDown(w[1]);
    } else if (s == "log") {
      std::string line;
      // Two captured lines "a" and "b" print as `a | b`; with none captured the step still prints
      // an empty line.
      for (auto& l : log_.Take()) line += (line.empty() ? "" : " | ") + l.text;
      Print(line);
    } else if (s == "store") {
      Need(w, 2);
      auto v = store_->Raw(w[1]);
      // Tells an absent key from a stored empty string, which prints as an empty line.
      if (!v) Print("(missing)");
      else if (auto* i = std::get_if<std::int32_t>(&*v)) Print(std::to_string(*i));
      else if (auto* f = std::get_if<float>(&*v)) Print(CurrentFloat(*f));
      else Print(std::get<std::string>(*v));
    } else if (s == "shown") {
      Need(w, 2);
      Print(Node(w[1]).IsShownInHierarchy() ? "shown" : "hidden");
    } else if (s == "enabled") {
      Need(w, 2);
      auto* b = Node(w[1]).Get<UiButton>();
      if (!b) throw ScriptError{"node '" + w[1] + "' is not a button"};
      Print(b->Interactable() ? "enabled" : "disabled");
    } else if (s == "toggle") {
      Need(w, 3);
      Running();
      if (!runtime_->SetToggle(Node(w[1]).Id(), w[2] == "on")) throw ScriptError{"node '" + w[1] + "' is not a toggle"};
    } else if (s == "select") {
      Need(w, 3);
      Running();
      if (!runtime_->SetDropdown(Node(w[1]).Id(), static_cast<int>(Number(w[2]))))
        throw ScriptError{"node '" + w[1] + "' is not a drop-down"};
    } else if (s == "sleep") {
      // Time passes with no frame: the game is closed or in the background.
      Need(w, 2);
      game_.Sleep(Number(w[1]));
    } else if (s == "clock") {
      // The device clock is set forward or back; no time passes.
      Need(w, 2);
      // The fraction is cut off toward zero: -90.5 shifts the clock by -90.
      game_.clock.Shift(static_cast<std::int64_t>(Number(w[1])));
    } else if (s == "ad") {
      Need(w, 3);
      Ad(w);
    } else if (s == "balloon") {
      // Sends the surprise balloon at once, as if a roll had released it; `tap suprizeBallon`
      // then opens its offer.
      Running();
      scrGameManager* gm = game_.Controller();
      if (!gm) throw ScriptError{"no game scene yet (the balloon flies there)"};
      gm->SendSuprise();
    } else if (s == "signin") {
      Need(w, 2);
      game_.services.SetSignInSucceeds(OnOff(w[1], "ok", "fail"));
    } else if (s == "score") {
      Need(w, 2);
      game_.services.SetScorePostSucceeds(OnOff(w[1], "ok", "fail"));
    } else if (s == "random") {
      // Pushed in the order written; `random 3 7` pushes 3, then 7.
      for (size_t i = 1; i < w.size(); ++i) game_.random.Push(static_cast<int>(Number(w[i])));
    } else {
      throw ScriptError{"unknown step '" + s + "'"};
    }
  }

  // Ends a script that stopped without `quit`. It comes before LastSaveFailed is asked, so a write
  // made by this quit is counted.
  void Finish() {
    if (runtime_ && !closed_) {
      runtime_->Quit();
      closed_ = true;
    }
  }
  DriverLog& Logger() { return log_; }
  // Whether the store's last write failed: what was played since its last good one is lost.
  bool LastSaveFailed() const { return store_ && store_->LastFlushFailed(); }

 private:
  // Static because it runs in the constructor's initializer list, before game_ exists.
  static HeadlessOptions Options(LocalDateTime start) {
    HeadlessOptions o;
    o.clockStart = start;
    return o;
  }

  // Splits the time into frames, the last one taking what is left: `advance 1 0.3` plays three
  // frames of 0.3 and one of about 0.1. With the game closed the same time passes as sleep.
  void Advance(double seconds, double step) {
    if (closed_) {
      game_.Sleep(seconds);
      return;
    }
    double left = seconds;
    // Repeated subtraction leaves rounding dust: `advance 1 0.1` ends ten frames with about
    // 1.4e-16 left, which a test against 0 would turn into an eleventh frame.
    while (left > 1e-12) {
      double dt = left < step ? left : step;
      // Moved before the pause check, so the clock runs on while the game is paused, and before
      // Tick, so the frame sees the time at its end.
      game_.clock.Advance(dt);
      left -= dt;
      if (runtime_->Paused()) continue;
      runtime_->Tick(dt);
      if (game_.os.TakeMoveToBack()) runtime_->Pause(true);
      if (game_.os.TakeQuit()) {
        runtime_->Quit();
        closed_ = true;
        // The step still uses up all its seconds: a quit after 2 of 10 sleeps the other 8.
        game_.Sleep(left);
        return;
      }
    }
  }

  // What each rewarded-video provider does next.
  void Ad(const std::vector<std::string>& w) {
    ScriptedAdService& ads = game_.ads;
    const std::string& what = w[2];
    if (w[1] == "first") {
      if (what == "loaded") ads.SetFirstLoadOutcome(ScriptedAdService::LoadOutcome::loaded());
      else if (what == "failed") {
        std::string msg;
        // Words split the message, so it is joined again from the fourth word on; runs of spaces
        // come back as one.
        for (size_t i = 3; i < w.size(); ++i) msg += (msg.empty() ? "" : " ") + w[i];
        ads.SetFirstLoadOutcome(ScriptedAdService::LoadOutcome::failed(msg.empty() ? "No fill" : msg));
      } else if (what == "finished") ads.SetFirstShowOutcome(ScriptedAdService::ShowOutcome::finished);
      else if (what == "closed") ads.SetFirstShowOutcome(ScriptedAdService::ShowOutcome::closedEarly);
      else throw ScriptError{"ad first: loaded, failed [MESSAGE], finished or closed"};
    } else if (w[1] == "second") {
      if (what == "ready") ads.SetSecondReady(true);
      else if (what == "notready") ads.SetSecondReady(false);
      else if (what == "finished") ads.SetSecondResult(ShowResult::Finished);
      else if (what == "skipped") ads.SetSecondResult(ShowResult::Skipped);
      else if (what == "failed") ads.SetSecondResult(ShowResult::Failed);
      else throw ScriptError{"ad second: ready, notready, finished, skipped or failed"};
    } else {
      throw ScriptError{"ad: first or second"};
    }
  }
  static bool OnOff(const std::string& v, const char* yes, const char* no) {
    if (v == yes) return true;
    if (v == no) return false;
    throw ScriptError{std::string("expected ") + yes + " or " + no};
  }

  // Guards steps that act on the runtime. It also keeps them off the null pointer, since closed_
  // starts true.
  void Running() const {
    if (closed_) throw ScriptError{"the game is closed (use restart)"};
  }
  // Here n counts the step name too, so the message gives one less: Need(w, 2) on a bare `tap`
  // reports 1 argument.
  static void Need(const std::vector<std::string>& w, size_t n) {
    if (w.size() < n) throw ScriptError{"'" + w[0] + "' needs " + std::to_string(n - 1) + " argument(s)"};
  }
  static double Number(const std::string& s) {
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // The whole word must be a finite number: "5s" leaves "s" unread, and "1e999" overflows to
    // infinity, so both are refused. An empty word needs its own test because strtod stops at its
    // terminator, as after a full read.
    if (s.empty() || *end != '\0' || !std::isfinite(v)) throw ScriptError{"'" + s + "' is not a number"};
    return v;
  }
  static std::string CurrentFloat(float f) {
    char buf[64];
    // Nine significant digits are enough to tell any two floats apart; 0.1f prints as 0.100000001.
    std::snprintf(buf, sizeof buf, "%.9g", f);
    return buf;
  }
  // Turns a failed lookup into a ScriptError, so it is reported with the script line that named
  // the node.
  UiNode& Node(const std::string& name) const {
    try {
      return game_.Node(name);
    } catch (const NodeNotFound& e) {
      throw ScriptError{e.what()};
    }
  }
  // Line breaks become spaces, so that each printing step gives exactly one line of output.
  static void Print(const std::string& line) {
    std::string flat = line;
    for (char& c : flat)
      if (c == '\n') c = ' ';
    std::cout << flat << '\n';
  }

  std::string storePath_;
  // Declared before the store and the game, which both hold its address, so it is destroyed after
  // them.
  DriverLog log_;
  // Declared before the game: the runtime lets go of the store before the store closes.
  std::unique_ptr<SqlitePrefStore> store_;
  HeadlessGame game_;
  // Not owned; it comes from game_.Open and is replaced at each Start.
  Runtime* runtime_ = nullptr;
  bool closed_ = true;
};

// Splits on whitespace with no quoting, so an argument cannot contain a space. A blank line gives
// an empty list.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

void Usage(std::ostream& out) {
  out << "usage: kilowatt run SCRIPT [--store PATH] [--clock 'YYYY-MM-DD HH:MM:SS'] [--echo-log]\n"
         "SCRIPT is a file, or - for standard input. One step a line; # starts a comment.\n"
         "steps:\n"
         "  tap NODE                  press a button (NODE: a name path like gen3/buyButton, or a unique name)\n"
         "  advance SECONDS [STEP]    play frames of STEP seconds (default 1/60)\n"
         "  pause | resume | quit     the application goes to the background, returns, quits\n"
         "  restart                   a new run of the game on the same store\n"
         "  key KEY                   a key goes down in the next frame (Escape is the back key)\n"
         "  toggle NODE on|off        flip a toggle; select NODE INDEX: choose in a drop-down\n"
         "  sleep SECONDS             time passes without frames (closed or in the background)\n"
         "  clock SECONDS             the device clock jumps by SECONDS (negative: set back)\n"
         "  random N...               the next random draws\n"
         "  ad first loaded|failed [MESSAGE]|finished|closed\n"
         "                            what the first video provider does at its load and its next show\n"
         "  ad second ready|notready|finished|skipped|failed\n"
         "                            whether the second provider is ready and how its next video ends\n"
         "  signin ok|fail, score ok|fail  what the game services answer\n"
         "  balloon                   the surprise balloon flies now (tap suprizeBallon to open it)\n"
         "printing steps (one line each):\n"
         "  text NODE | shown NODE | enabled NODE | store KEY | log\n";
}

}  // namespace

// Returns 0 on success, 2 for bad arguments or a script that cannot be read or played, and 1 when
// the store cannot be made, used or saved.
int RunScriptCommand(int argc, char** argv) {
  std::string scriptPath, storePath;
  std::optional<LocalDateTime> start;
  bool echo = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      Usage(std::cout);
      return 0;
    } else if (a == "--store" && i + 1 < argc) {
      storePath = argv[++i];
    } else if (a == "--clock" && i + 1 < argc) {
      start = LocalDateTime::Parse(argv[++i]);
      if (!start) {
        std::cerr << "kilowatt run: --clock wants 'YYYY-MM-DD HH:MM:SS'\n";
        return 2;
      }
    } else if (a == "--echo-log") {
      echo = true;
    } else if (scriptPath.empty()) {
      scriptPath = a;
    } else {
      Usage(std::cerr);
      return 2;
    }
  }
  if (scriptPath.empty()) {
    Usage(std::cerr);
    return 2;
  }
  std::ifstream file;
  if (scriptPath != "-") {
    file.open(scriptPath);
    if (!file) {
      std::cerr << "kilowatt run: cannot read " << scriptPath << '\n';
      return 2;
    }
  }
  std::istream& in = scriptPath == "-" ? std::cin : file;

  std::string tempStore;
  if (storePath.empty()) {
    // A writable array, because mkstemp replaces the X's in place with the name it chose.
    char tmpl[] = "/tmp/kilowatt-XXXXXX";
    int fd = mkstemp(tmpl);
    if (fd < 0) {
      std::cerr << "kilowatt run: cannot make a temporary store\n";
      return 1;
    }
    // Only the name is needed from here on; the store opens the file by its path.
    close(fd);
    // A filled tempStore marks the file for removal at the end; a path given with --store is left
    // in place.
    storePath = tempStore = tmpl;
  }

  int status = 0;
  std::string line;
  int lineNo = 0;
  // The driver lives inside this block, so the game and the store are closed, even after an
  // exception, before the temporary files are removed.
  try {
    Driver driver(storePath, start ? *start : RealClock().LocalNow());
    driver.Logger().echo = echo;
    driver.Start();
    while (std::getline(in, line)) {
      // Counted before blank and comment lines are skipped, so errors give the line's real place
      // in the script.
      ++lineNo;
      auto hash = line.find('#');
      if (hash != std::string::npos) line.erase(hash);
      auto w = Words(line);
      if (w.empty()) continue;
      driver.Step(w);
    }
    driver.Finish();
    if (driver.LastSaveFailed()) {
      std::cerr << "kilowatt run: the last save to " << storePath << " failed: " << driver.Logger().LastError() << '\n';
      status = 1;
    }
  } catch (const ScriptError& e) {
    std::cerr << scriptPath << ":" << lineNo << ": " << e.message << '\n';
    status = 2;
  } catch (const StoreRefused& e) {
    std::cerr << "kilowatt run: " << e.message << '\n';
    status = 1;
  }
  if (!tempStore.empty()) {
    std::error_code ec;
    // The empty suffix is the database itself; the others are the side files SQLite may leave
    // beside it. With an error code passed, a missing one does not throw.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(tempStore + suffix, ec);
  }
  return status;
}
