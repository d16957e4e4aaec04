// The page's sleep against frame-by-frame play: a game ticked only when it says a change is
// due (Runtime::NextDue) must make every change in the same frame, with the same values, as
// one ticked every frame, and end in the same state. And the engine's answer itself: routines,
// delayed calls, components' own due times, and bars told their run once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/scrGameManager.h"
#include "engine/runtime.h"
#include "generators/scrGeneratorItem.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/pref_store.h"
#include "platform/random.h"
#include "platform/recording_os.h"
#include "platform/scripted_ads.h"
#include "scenes/scenes.h"

namespace kw {
namespace {

constexpr double kStep = 1.0 / 64;  // frame-by-frame play, as the simulator's rule has it

std::string Describe(const Change& c) {
  char n[32];
  std::snprintf(n, sizeof n, "%.9g", c.number);
  return std::to_string(c.node) + " " + std::to_string(static_cast<int>(c.kind)) + " [" + c.text + "] " + n;
}

std::string Bits(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return std::to_string(b);
}

// The game scene on a store of its own, with ads always ready so the balloon flies.
struct Play {
  MemoryPrefStore store;
  ManualClock clock;
  CapturingLog log;
  SeededRandomSource random{11};
  ScriptedAdService ads;
  RecordingOs os;
  std::unique_ptr<Runtime> rt;
  long long frame = 0;

  // `saved` adds to the store the scene starts from.
  explicit Play(const std::function<void(MemoryPrefStore&)>& saved = {}) {
    store.SetInt("tutarial", 1);
    store.SetString("money", "1000000000000");
    if (saved) saved(store);
    ads.SetSecondReady(true);
    rt = std::make_unique<Runtime>(HostEnv{&store, &clock, &log, &random, &ads, nullptr, &os},
                                   SceneBuilderFor(ShippedData()));
    rt->LoadScene(kGameScene);
    rt->Tick(0);
    rt->Changes().Clear();
  }
  ~Play() { rt->Quit(); }

  std::vector<std::string> Advance(long long frames) {
    const double dt = static_cast<double>(frames) * kStep;
    clock.Advance(dt);
    rt->Tick(dt);
    frame += frames;
    return Take();
  }
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    for (const Change& c : rt->Changes().Take()) out.push_back(Describe(c));
    return out;
  }
  // Frames to the next due change, at least one; none when nothing is due.
  long long FramesToDue() const {
    const double due = rt->NextDue();
    if (due == kNeverDue) return -1;
    const double frames = std::ceil(due / kStep);
    return frames < 1 ? 1 : static_cast<long long>(frames);
  }

  scrGameManager& Gm() const { return *scrGameManager::Instance(); }
  void Press(const std::string& path) const {
    UiNode* n = rt->Tree().Find(path);
    ASSERT_NE(n, nullptr) << path;
    ASSERT_NE(n->Get<UiButton>(), nullptr) << path;
    n->Get<UiButton>()->Press();
  }
  // A row's buy button, or its cover's while it is not bought yet.
  void Buy(int row) const {
    scrGeneratorItem& g = *Gm().gens[static_cast<size_t>(row)];
    UiButton* b = g.closedGenPanel && g.closedGenPanel->IsShown() ? g.closedGenPanel->GetInChildren<UiButton>()
                                                                    : g.buyButton;
    ASSERT_NE(b, nullptr);
    b->Press();
  }

  // Everything a later frame could differ by: countdowns to the bit, money, the store.
  std::vector<std::string> State() const {
    std::vector<std::string> s;
    const scrGameManager& gm = Gm();
    s.push_back("money " + ToDecimal(gm.currentMoney));
    s.push_back("boost " + Bits(gm.currentBoostDuration));
    s.push_back("balloon " + Bits(gm.currentSupriseTimer));
    for (const scrGeneratorItem* row : gm.gens)
      s.push_back(row->genName + " " + std::to_string(row->currentGenCount) + " " + Bits(row->currentProgressTime) +
                  " " + Bits(row->currentmaxProgressTime) + (row->isActive ? " on" : " off"));
    for (const auto& [key, value] : store.All()) {
      std::string v = std::visit([](const auto& x) {
        if constexpr (std::is_same_v<std::decay_t<decltype(x)>, std::string>) return x;
        else if constexpr (std::is_same_v<std::decay_t<decltype(x)>, float>) return Bits(x);
        else return std::to_string(x);
      }, value);
      // The time played is saved in whole seconds of the frames' sum: the same either way.
      s.push_back(key + "=" + v);
    }
    return s;
  }
};

// The same hands at the same frames in both plays: units bought past milestones (the cycle
// speeds up mid-run), cycles started, a manager hired, a boost, the statistics panel opened
// (its clock moves each second) and closed, a quantity change.
struct Input {
  long long frame;
  std::function<void(Play&)> act;
};

std::vector<Input> Script() {
  auto times = [](int row, int n) {
    return [row, n](Play& p) {
      for (int i = 0; i < n; ++i) p.Buy(row);
    };
  };
  return {
      {10, times(0, 4)},
      {11, [](Play& p) { p.Press("gen0/genButton"); }},
      {200, times(1, 1)},
      {203, [](Play& p) { p.Press("gen1/genButton"); }},
      {700, times(0, 2)},  // passes the milestone at 5 while the cycle runs
      {900, [](Play& p) { p.Gm().Boost(); }},
      {1500, [](Play& p) { p.Gm().managerButtons[0]->Press(); }},
      {1800, times(1, 30)},
      {2300, [](Play& p) { p.Press("profilePage/statsButton"); }},
      {3100, [](Play& p) { p.Press("statsPanel/closeButton"); }},
      {3300, [](Play& p) { p.Press("multiplierButton"); }},
      {3400, times(2, 1)},
      {3401, [](Play& p) { p.Press("gen2/genButton"); }},
  };
}

TEST(DueTimePlay, TickingAtDueTimesMakesEveryChangeOfFrameByFramePlayInTheSameFrame) {
  const long long end = 64 * 150;  // two and a half minutes: several autosaves, balloons, cycles
  const std::vector<Input> script = Script();

  // Due-time play: from one due change (or input) to the next.
  // The game's singletons allow one scene at a time: the plays run one after the other.
  std::map<long long, std::vector<std::string>> due;
  long long ticks = 0;
  std::vector<std::string> dueEnd;
  {
    Play b;
    size_t next = 0;
    while (b.frame < end) {
      long long n = end - b.frame;
      if (next < script.size()) n = std::min(n, script[next].frame - b.frame);
      if (long long d = b.FramesToDue(); d > 0) n = std::min(n, d);
      if (n > 0) {
        if (auto c = b.Advance(n); !c.empty()) due[b.frame] = c;
        ++ticks;
      }
      while (next < script.size() && script[next].frame == b.frame) {
        script[next++].act(b);
        if (auto c = b.Take(); !c.empty()) due[b.frame].insert(due[b.frame].end(), c.begin(), c.end());
      }
    }
    dueEnd = b.State();
  }

  Play a;
  size_t next = 0;
  long long changedFrames = 0;
  while (a.frame < end) {
    std::vector<std::string> c = a.Advance(1);
    while (next < script.size() && script[next].frame == a.frame) {
      script[next++].act(a);
      auto more = a.Take();
      c.insert(c.end(), more.begin(), more.end());
    }
    if (c.empty() && !due.count(a.frame)) continue;
    ++changedFrames;
    ASSERT_EQ(c, due[a.frame]) << "frame " << a.frame;
  }
  EXPECT_EQ(a.State(), dueEnd);
  // Every change happened in both, and the sleep skipped most frames.
  EXPECT_EQ(changedFrames, static_cast<long long>(due.size()));
  EXPECT_LT(ticks, end / 4);
  RecordProperty("ticks", static_cast<int>(ticks));
  RecordProperty("frames", static_cast<int>(end));
  EXPECT_GT(a.Gm().gens[0]->currentGenCount, 5);
}

// Every label's text, by node id.
std::map<int, std::string> Labels(Runtime& rt) {
  std::map<int, std::string> out;
  rt.Tree().Root().Visit([&](UiNode& n) {
    if (const UiText* t = n.Get<UiText>()) out[n.Id()] = t->Text();
  });
  return out;
}

// A managed row scrolled out of sight for a while: the host is woken for its cycle's ends
// only, every other label moves in the same frame as in frame-by-frame play, and the first
// frame after it comes back shows its countdown as frame-by-frame play does.
TEST(DueTimePlay, ARowOutOfSightWakesTheHostOnlyForItsCyclesEndsAndIsCurrentOnceBack) {
  constexpr long long kAway = 64 * 3, kBack = 64 * 13, kEnd = 64 * 16;
  // The first row owned and managed: it runs by itself from the start.
  const auto saved = [](MemoryPrefStore& st) {
    st.SetInt("g0", 1);
    st.SetInt("m0", 1);
  };
  auto sight = [](Play& p, bool seen) { p.rt->Tree().Find("gen0")->SetOutOfSight(!seen); };
  auto timerId = [](Play& p) { return p.Gm().gens[0]->genTimerText->Node().Id(); };

  // Due-time play, with the row out of sight from kAway to kBack, or never.
  struct Due {
    std::map<long long, std::map<int, std::string>> labels;  // after each tick
    long long ticksAway = 0;                                 // in (kAway, kBack]
    std::vector<std::string> end;
  };
  auto duePlay = [&](bool hide) {
    Due out;
    Play b(saved);
    bool woke = false;
    while (b.frame < kEnd) {
      long long n = kEnd - b.frame;
      for (long long mark : {kAway, kBack})
        if (mark > b.frame) n = std::min(n, mark - b.frame);
      if (long long d = b.FramesToDue(); d > 0) n = std::min(n, d);
      // Told a part is back in sight, the host ticks the next frame, as after input.
      if (woke) n = 1;
      woke = false;
      b.Advance(n);
      if (b.frame > kAway && b.frame <= kBack) ++out.ticksAway;
      out.labels[b.frame] = Labels(*b.rt);
      if (hide && b.frame == kAway) sight(b, false);
      if (hide && b.frame == kBack) {
        sight(b, true);
        woke = true;
      }
    }
    out.end = b.State();
    return out;
  };
  const Due away = duePlay(true);
  const Due seen = duePlay(false);

  Play a(saved);
  int timer = -1;
  long long compared = 0;
  while (a.frame < kEnd) {
    a.Advance(1);
    if (timer < 0) timer = timerId(a);
    auto it = away.labels.find(a.frame);
    if (it == away.labels.end()) continue;
    std::map<int, std::string> want = Labels(*a.rt), got = it->second;
    // Out of sight, the row's countdown may stand; the first frame after it is back it may not.
    if (a.frame > kAway && a.frame <= kBack) {
      want.erase(timer);
      got.erase(timer);
    }
    ASSERT_EQ(got, want) << "frame " << a.frame;
    ++compared;
  }
  EXPECT_EQ(away.end, a.State());
  EXPECT_EQ(seen.end, a.State());
  // Seen, the countdown wakes the host every second and twice at a cycle's end (the end, then
  // the frame after, where the whole 2 s left drop below 2); away, only each 2 s cycle's end does.
  EXPECT_GE(seen.ticksAway, 10);
  EXPECT_LE(away.ticksAway * 2, seen.ticksAway);
  EXPECT_GT(compared, 10);
}

// A component of a test's own, with one knob for each kind of wait.
struct Waiter : Component {
  double own = kNeverDue;
  int resumed = 0, called = 0;
  double NextDue() const override { return own; }
  void OnCreate() override {
    RegisterCall("Later", [this] { ++called; });
  }
  FrameRoutine Twice() {
    ++resumed;
    co_await WaitSeconds{0.5};
    ++resumed;
    co_await NextFrame{};
    ++resumed;
  }
};

struct Ticking : Component {
  int frames = 0;
  void OnFrame() override { ++frames; }
};

struct Quiet : Component {};

struct Engine {
  MemoryPrefStore store;
  ManualClock clock;
  CapturingLog log;
  SeededRandomSource random{1};
  Runtime rt{HostEnv{&store, &clock, &log, &random}, nullptr};
};

TEST(DueTimeEngine, TheRuntimeAnswersTheNearestOfRoutinesCallsAndComponents) {
  Engine e;
  Waiter& w = e.rt.Tree().Root().AddChild("w").Add<Waiter>();
  e.rt.Tree().Root().AddChild("q").Add<Quiet>();
  EXPECT_EQ(e.rt.NextDue(), 0) << "components not started yet";
  e.rt.Tick(0);
  EXPECT_EQ(e.rt.NextDue(), kNeverDue) << "nothing pending; a plain component needs no frames";

  w.own = 3;
  w.Invoke("Later", 2);
  EXPECT_DOUBLE_EQ(e.rt.NextDue(), 2);
  w.StartRoutine(w.Twice());
  EXPECT_DOUBLE_EQ(e.rt.NextDue(), 0.5);
  e.rt.Tick(0.5);
  EXPECT_EQ(w.resumed, 2);
  EXPECT_EQ(e.rt.NextDue(), 0) << "a routine waiting for the next frame";
  e.rt.Tick(0.25);
  EXPECT_EQ(w.resumed, 3);
  EXPECT_DOUBLE_EQ(e.rt.NextDue(), 1.25) << "the call, due at 2 s";
  e.rt.Tick(1.25);
  EXPECT_EQ(w.called, 1);
  EXPECT_EQ(e.rt.NextDue(), 3) << "the component's own";
  e.rt.KeyDown("M");
  EXPECT_EQ(e.rt.NextDue(), 0) << "a key waits for the next frame";
  e.rt.Tick(0.1);
  e.rt.Pause(true);
  EXPECT_EQ(e.rt.NextDue(), kNeverDue) << "paused";
  e.rt.Pause(false);

  // A component that ticks every frame and says nothing of it keeps the host awake.
  e.rt.Tree().Root().AddChild("t").Add<Ticking>();
  e.rt.Tick(0.1);
  EXPECT_EQ(e.rt.NextDue(), 0);
}

// The label beat: a frame is on it when it passes a multiple of the beat, and the time to the
// next one, or to the first one after a wait, lands on such a frame.
TEST(DueTimeEngine, TheLabelBeatFallsOnTheFramesThatPassItsMultiples) {
  constexpr double B = Runtime::kLabelBeat;
  struct Case {
    double dt;        // this frame's length
    bool beat;        // passes a multiple
    double after;     // asked after it: the next beat at least this far
    double expected;  // seconds to it
  };
  Engine e;
  e.rt.Tick(0);
  EXPECT_TRUE(e.rt.OnLabelBeat());  // the first frame
  for (const Case& c : {Case{B / 2, false, 0, B / 2}, Case{B / 4, false, 0, B / 4}, Case{B / 4, true, 0, B},
                        Case{B / 8, false, B, 2 * B - B / 8}, Case{3 * B, true, 0, B - B / 8},
                        Case{B - B / 8, true, B / 2, B}, Case{B / 16, false, 0, B - B / 16}}) {
    e.rt.Tick(c.dt);
    SCOPED_TRACE(e.rt.GameTime());
    EXPECT_EQ(e.rt.OnLabelBeat(), c.beat);
    EXPECT_DOUBLE_EQ(e.rt.ToLabelBeat(c.after), c.expected);
  }
}

TEST(DueTimeEngine, ABarIsToldItsRunOnceAndAgainOnlyWhenTheRunChanges) {
  UiTree tree;
  UiImage& bar = tree.Root().AddChild("bar").Add<UiImage>();
  auto told = [&] {
    std::vector<Change> c = tree.Changes().Take();
    return c.empty() ? std::string() : Describe(c.back());
  };
  bar.SetFill(0);
  told();
  // A ten-second cycle, told every frame of a 60 Hz page from its start.
  struct Step {
    const char* what;
    float fill;
    double seconds, now;
    bool recorded;
  };
  const Step steps[] = {
      {"the start", 0, 10, 100, true},
      {"a frame later, on the line", 1.0f / 600, 10 - 1.0 / 60, 100 + 1.0 / 60, false},
      {"a second later", 0.1f, 9, 101, false},
      {"float drift well under a frame", 0.2f, 8.001, 102, false},
      {"a faster cycle from here (a milestone)", 0.3f, 3.5, 103, true},
      {"on the new line", 0.3f + 0.7f / 3.5f, 2.5, 104, false},
      {"a jump (time away counted)", 0.9f, 0.5, 105, true},
  };
  for (const Step& s : steps) {
    bar.RunFill(s.fill, 1, s.seconds, s.now);
    EXPECT_EQ(!told().empty(), s.recorded) << s.what;
    EXPECT_TRUE(bar.Running());
    EXPECT_FLOAT_EQ(bar.Fill(), s.fill) << s.what;
  }
  bar.RunFill(0.95f, 1, 0.25, 105.25);
  EXPECT_EQ(told(), "");
  EXPECT_DOUBLE_EQ(bar.RunSecondsLeft(), 0.25);
  // Stopping at the same fill is a change: the page must stop the run.
  bar.SetFill(0.95f);
  EXPECT_EQ(told(), std::to_string(bar.Node().Id()) + " " + std::to_string(static_cast<int>(ChangeKind::Fill)) + " [] 0.949999988");
  EXPECT_FALSE(bar.Running());
  bar.RunFill(0.5f, 0, 4, 200);
  EXPECT_EQ(told(), std::to_string(bar.Node().Id()) + " " + std::to_string(static_cast<int>(ChangeKind::FillRun)) +
                        " [0.5,0,4] 0.5")
      << "a draining bar";
  bar.RunFill(0.5f, 1, 0, 200);
  EXPECT_FALSE(bar.Running()) << "no time left is a plain fill";
}

}  // namespace
}  // namespace kw
