/*
 * Plays the real game with an automated player and reports the pace of the run, as text on
 * standard output and, when asked, as CSV and chart files. SimulateCommand checks the arguments,
 * strategy names, balance file and output paths before the first run, because a run can be long.
 * Each strategy then goes through Play, or through PlayBest, which plays several and keeps one.
 * Either way the result is a Run that owns its recorder, and the report, tables and charts are
 * written from it, so the runs must stay alive until the last writer is done.
 */
#include "simulate.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <vector>
#include <string>

#include "core/scrGameManager.h"
#include "generators/scrGeneratorItem.h"
#include "presentation/statistics.h"
#include "records/CurrentyConvert.h"
#include "records/embedded_data.h"
#include "records/game_data.h"
#include "scenes/scenes.h"
#include "sim/record.h"
#include "sim/strategies.h"

namespace {

using Clock = std::chrono::steady_clock;

void Usage(std::ostream& out) {
  out << "usage: kilowatt simulate [--hours N] [--strategy S | --compare S1,S2,...] [--csv FILE]\n"
         "                         [--chart FILE.svg|FILE.html] [--seed S] [--sample SECONDS]\n"
         "                         [--look-every SECONDS] [--balance FILE] [--quiet]\n"
         "An automated player plays N hours of game time (default 24) on the real game, jumping from\n"
         "event to event with the same results as frame-by-frame play at 64 frames a second.\n"
         "Strategies:\n"
         "  greedy                the unit with the best income per second for its price; managers when\n"
         "                        affordable; recoin upgrades when the recoin pays (the default)\n"
         "  save                  saves for the next generator not owned yet, then plays greedy\n"
         "  reborn-at-eligible    greedy, with a free reborn as soon as it is allowed\n"
         "  reborn-at-multiple:K  greedy, with a free reborn at K times the recoin it needs (K >= 1)\n"
         "  reborn-at-gain:F      greedy, with a free reborn once it raises the recoin's income factor\n"
         "                        F times (F > 1)\n"
         "  best                  plays reborn-at-gain with F = 1.5, 2, 3, 5 and 10 and keeps the one\n"
         "                        that reaches the Dyson Hearth first\n"
         "Every strategy buys a recoin upgrade only when it adds more before the next reborn than the\n"
         "spent recoin would have added.\n"
         "--compare plays each strategy in turn (best among them) and writes one table and one chart\n"
         "of them side by side; --csv goes with a single strategy only.\n"
         "--balance plays on another balance file instead of the shipped one.\n"
         "--csv writes a sample every --sample seconds (default: 2000 samples over the run) and at every\n"
         "first generator, manager, milestone and reborn. --chart writes a self-contained SVG, or an HTML\n"
         "page with the pacing table when the name ends in .html. --look-every makes the player look at\n"
         "the game only that often instead of at every event. --seed feeds the game's random draws.\n"
         "A progress bar goes to standard error when it is a terminal (not with --quiet).\n";
}

// The size test comes first because the subtraction after it is unsigned and would wrap for a name
// shorter than the tail.
bool EndsWith(const std::string& s, const char* tail) {
  const std::string t(tail);
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// The progress bar: redrawn at most ten times a second, on standard error only.
class Progress : public kw::sim::Observer {
 public:
  // Stands between the simulation and the recorder: both callbacks are passed on to rec whether or
  // not the bar is shown, so the recorder must outlive this object.
  Progress(kw::sim::Recorder& rec, long long endFrame, bool show)
      : rec_(rec), end_(endFrame), show_(show), began_(Clock::now()), last_(began_) {}
  void Holds(const kw::sim::SimGame& game, long long until) override { rec_.Holds(game, until); }
  void Acted(const kw::sim::SimGame& game) override {
    rec_.Acted(game);
    // The clock is read only on every 1024th call, which keeps the cost of the bar away from the
    // simulation; the 100 ms test below then limits the drawing itself.
    if (!show_ || ++calls_ % 1024 != 0) return;
    const auto now = Clock::now();
    if (now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    Draw(game);
  }
  void Done() {
    // Blanks the bar with 78 spaces and returns to the line's start, so that the report begins on
    // a clean line.
    if (show_) std::fprintf(stderr, "\r%*s\r", 78, "");
  }

 private:
  void Draw(const kw::sim::SimGame& game) {
    constexpr int kBar = 30;
    // A run of no frames counts as complete, which avoids dividing by zero.
    const double part = end_ > 0 ? static_cast<double>(game.Frame()) / static_cast<double>(end_) : 1;
    const int filled = static_cast<int>(part * kBar);
    const double wall = std::chrono::duration<double>(Clock::now() - began_).count();
    const double hours = game.Seconds() / 3600;
    std::string bar(static_cast<size_t>(filled), '#');
    // Pads the bar to its full width: at half the run 15 marks are followed by 15 dashes. It would
    // also cut a bar that had grown past 30.
    bar.resize(kBar, '-');
    std::fprintf(stderr, "\r[%s] %3d%%  %.1f of %.1f h  %.0f game h/s ", bar.c_str(), static_cast<int>(part * 100),
                 hours, static_cast<double>(end_) * game.Step() / 3600, wall > 0 ? hours / wall : 0.0);
    std::fflush(stderr);
  }

  kw::sim::Recorder& rec_;
  long long end_;
  bool show_;
  Clock::time_point began_, last_;
  long long calls_ = 0;
};

// Reads the argument after argv[i] and leaves i on it, so that the caller's loop goes on with the
// next flag. The whole text must be used up, which refuses "12x", and isfinite refuses "inf" and
// "nan". The range is left to the caller.
bool Number(int argc, char** argv, int& i, double& into) {
  if (i + 1 >= argc) return false;
  char* end = nullptr;
  into = std::strtod(argv[++i], &end);
  return *end == '\0' && std::isfinite(into);
}

// Keeps empty items: "a,,b" gives "a", "" and "b", and an empty text gives one empty item. The
// result is therefore never empty.
std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> out;
  size_t from = 0;
  for (;;) {
    const size_t comma = text.find(',', from);
    out.push_back(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) return out;
    from = comma + 1;
  }
}

struct Options {
  double hours = 24, sample = 0, seed = 1, look = 0;
  bool quiet = false;
};

// One strategy's whole run, with what the report needs of the game's end.
struct Run {
  // PlayBest fills this with the gain it tried, so for `best` it names the winner and not the word
  // the user typed.
  kw::sim::Strategy strategy;
  // Held by pointer so that the recorder keeps its address when a Run is moved into a vector or an
  // optional; the compared table points at it.
  std::unique_ptr<kw::sim::Recorder> rec;
  std::vector<std::string> notes;
  kw::sim::RunCounts counts;
  double seconds = 0, wall = 0;
  std::map<std::string, int> problems;
};

// Plays one strategy from a fresh game to the last frame. The game lives only inside this call, so
// everything the report needs of its final state is turned into text or copied into the Run before
// returning.
Run Play(const kw::GameData& data, const kw::sim::Strategy& strategy, const Options& o) {
  Run run;
  run.strategy = strategy;
  kw::sim::SimGame game(data, kw::sim::kDefaultStep, static_cast<std::uint64_t>(o.seed));
  // Hours become frames through the step: at 64 frames a second, 24 hours are 86,400 seconds and
  // so 5,529,600 frames. Rounding keeps a tiny error in the division from losing the last frame.
  const long long endFrame = std::llround(o.hours * 3600 / game.Step());
  // Without --sample the spacing follows the length of the run: 24 hours over 2000 samples is one
  // every 43.2 seconds.
  run.rec = std::make_unique<kw::sim::Recorder>(game, o.sample > 0 ? o.sample : o.hours * 3600 / 2000);
  Progress progress(*run.rec, endFrame, !o.quiet && isatty(STDERR_FILENO));
  std::unique_ptr<kw::sim::Player> player = kw::sim::MakePlayer(strategy, game.Step());
  const auto began = Clock::now();
  run.counts = kw::sim::Simulate(game, *player, endFrame, &progress);
  // Taken before the bar is wiped and the recorder finished, so that the reported speed covers the
  // simulation alone.
  run.wall = std::chrono::duration<double>(Clock::now() - began).count();
  progress.Done();
  run.rec->Finish(game);
  run.seconds = game.Seconds();

  const kw::scrGameManager& gm = game.Gm();
  char line[256];
  std::snprintf(line, sizeof line, "money %s, income %s per second, level %s, recoin %d, cumulated recoin %.2f",
                kw::CurrentyConvert::FormatBigInt(gm.currentMoney).c_str(),
                kw::CurrentyConvert::FormatBigInt(kw::IncomePerSecond(gm)).c_str(), kw::ToDecimal(gm.currentLevel).c_str(),
                gm.currentRecoin, static_cast<double>(gm.cumulatedRecoin));
  run.notes.push_back(std::string("at the end: ") + line);
  std::string units = "units:";
  for (const kw::scrGeneratorItem* row : gm.gens) units += " " + row->genName + " " + std::to_string(row->currentGenCount) + ",";
  // Drops the comma that the loop leaves behind the last unit count.
  units.pop_back();
  run.notes.push_back(units);
  run.problems = game.GameLog().problems;
  return run;
}

// Seconds to the last generator's first unit; infinite when the run never got there.
double SecondsToLastGenerator(const Run& run) {
  // The generators' names are in game order here, so the last index is the goal that the gains
  // race to.
  const int last = static_cast<int>(run.rec->GeneratorNames().size()) - 1;
  const kw::sim::Marker* m = run.rec->First(kw::sim::Marker::Kind::generator, last);
  return m ? m->seconds : INFINITY;
}

// `best`: each gain in turn; the first to the Dyson Hearth, or, where none gets there, the
// highest income at the end.
Run PlayBest(const kw::GameData& data, const Options& o, bool report) {
  std::optional<Run> best;
  // Each gain gets a new game with the same data, seed and length, so the runs differ only in the
  // strategy's gain.
  for (double gain : kw::sim::kBestGains) {
    kw::sim::Strategy s;
    s.kind = kw::sim::Strategy::Kind::rebornAtGain;
    s.multiple = gain;
    s.lookEvery = o.look;
    Run run = Play(data, s, o);
    const double t = SecondsToLastGenerator(run);
    if (report)
      std::printf("simulate: best: %-22s %s to the %s, income %s per second at the end\n", s.Name().c_str(),
                  std::isfinite(t) ? kw::PlayTimeText(t).c_str() : "never", run.rec->GeneratorNames().back().c_str(),
                  kw::CurrentyConvert::FormatBigInt(run.rec->Samples().back().incomePerSecond).c_str());
    const auto better = [&] {
      if (!best) return true;
      const double b = SecondsToLastGenerator(*best);
      // Infinity equals infinity, so two runs that never got there fall through to the income
      // test, as do two that arrived at the same second. A run that arrived beats one that never
      // did, since a finite time is less.
      if (t != b) return t < b;
      return run.rec->Samples().back().incomePerSecond > best->rec->Samples().back().incomePerSecond;
    }();
    if (better) best = std::move(run);
  }
  // The first gain is always kept, so best is filled as long as kBestGains has an entry.
  return std::move(*best);
}

std::string Title(const Run& run, double look) {
  std::string title = run.strategy.Name() + ", " + kw::PlayTimeText(run.seconds) + " of game time";
  if (look > 0) {
    char every[48];
    std::snprintf(every, sizeof every, ", a look every %g s", look);
    title += every;
  }
  return title;
}

void Report(const Run& run, const std::string& title) {
  std::printf("simulate: %s\n", title.c_str());
  for (const std::string& note : run.notes) std::printf("simulate: %s\n", note.c_str());
  for (const kw::sim::PacingLine& p : kw::sim::Pacing(*run.rec))
    std::printf("simulate: %-28s %s\n", p.what.c_str(), kw::PlayTimeText(p.seconds).c_str());
  for (const kw::sim::IncomeAt& i : run.rec->IncomeCheckpoints())
    std::printf("simulate: income at %-19s %s per second\n", kw::PlayTimeText(i.seconds).c_str(),
                kw::CurrentyConvert::FormatBigInt(i.incomePerSecond).c_str());
  std::printf("simulate: longest wait for a next purchase in the first %s: %s\n",
              kw::PlayTimeText(kw::sim::kOpeningSeconds).c_str(), kw::PlayTimeText(run.rec->LongestOpeningWait()).c_str());
  std::printf("simulate: %lld events in %.2f s of wall time: %.1f game hours per wall second\n", run.counts.events,
              run.wall, run.wall > 0 ? run.seconds / 3600 / run.wall : 0.0);
  // Printed only when it happened, so a run made of jumps alone has no such line.
  if (run.counts.singleFrames)
    std::printf("simulate: %lld single frames where a jump would have rounded\n", run.counts.singleFrames);
  for (const auto& [text, count] : run.problems) std::printf("simulate: the game logged %d x %s\n", count, text.c_str());
}

// Binary mode keeps the bytes as they are on disk. Reaching the end of the file is normal; bad()
// singles out a real read error.
bool ReadFile(const std::string& path, std::string& into) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  into.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

// Exit status 2 means that the command line was refused, 1 that a file could not be read,
// understood or written, and 0 that the run and its outputs succeeded.
int SimulateCommand(int argc, char** argv) {
  Options o;
  std::string csvPath, chartPath, strategyText = "greedy", compareText, balancePath;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    bool ok = true;
    if (a == "--help" || a == "-h") {
      Usage(std::cout);
      return 0;
    } else if (a == "--hours") {
      ok = Number(argc, argv, i, o.hours) && o.hours > 0 && o.hours <= 1e6;
    } else if (a == "--sample") {
      ok = Number(argc, argv, i, o.sample) && o.sample > 0;
    } else if (a == "--look-every") {
      ok = Number(argc, argv, i, o.look) && o.look >= 0;
    } else if (a == "--seed") {
      // The seed is read as a double like the other numbers, hence the test for a whole number:
      // 2.5 is refused here and not silently cut to 2 by the cast in Play.
      ok = Number(argc, argv, i, o.seed) && o.seed >= 0 && o.seed == std::floor(o.seed);
    } else if (a == "--strategy" && i + 1 < argc) {
      // A flag that comes last without its value fails the i + 1 test, falls through to the final
      // else and is reported as a bad argument.
      strategyText = argv[++i];
    } else if (a == "--compare" && i + 1 < argc) {
      compareText = argv[++i];
    } else if (a == "--balance" && i + 1 < argc) {
      balancePath = argv[++i];
    } else if (a == "--csv" && i + 1 < argc) {
      csvPath = argv[++i];
    } else if (a == "--chart" && i + 1 < argc) {
      chartPath = argv[++i];
      // The ending decides later between the HTML and SVG writers, so any other ending is refused
      // now.
      ok = EndsWith(chartPath, ".svg") || EndsWith(chartPath, ".html");
    } else if (a == "--quiet") {
      o.quiet = true;
    } else {
      ok = false;
    }
    if (!ok) {
      std::cerr << "kilowatt simulate: bad argument '" << a << "'\n";
      Usage(std::cerr);
      return 2;
    }
  }
  const bool comparing = !compareText.empty();
  if (comparing && !csvPath.empty()) {
    std::cerr << "kilowatt simulate: --csv goes with a single strategy, not with --compare\n";
    return 2;
  }
  // Every name is checked before the first run: a typo should not cost the runs before it.
  std::vector<std::string> names = comparing ? SplitList(compareText) : std::vector<std::string>{strategyText};
  std::vector<std::optional<kw::sim::Strategy>> strategies;
  for (const std::string& name : names) {
    // An empty optional stands for `best`, which is several strategies and has no single value to
    // parse into; the run loop sends it to PlayBest.
    std::optional<kw::sim::Strategy> s = name == "best" ? std::nullopt : kw::sim::ParseStrategy(name);
    if (name != "best" && !s) {
      std::cerr << "kilowatt simulate: unknown strategy '" << name << "'\n";
      Usage(std::cerr);
      return 2;
    }
    // PlayBest sets lookEvery by itself, since it builds its own strategies.
    if (s) s->lookEvery = o.look;
    strategies.push_back(s);
  }

  std::optional<kw::GameData> own;
  if (!balancePath.empty()) {
    std::string text, error;
    if (!ReadFile(balancePath, text)) {
      std::cerr << "kilowatt simulate: cannot read " << balancePath << '\n';
      return 1;
    }
    // Only the balance is replaced; the languages still come from the embedded file.
    own = kw::ParseGameData(text, kw::EmbeddedFile("languages.json"), error);
    if (!own) {
      std::cerr << "kilowatt simulate: " << balancePath << ": " << error << '\n';
      return 1;
    }
  }
  // Refers into own when a balance file was given, so own has to stay in place until the runs are
  // over.
  const kw::GameData& data = own ? *own : kw::ShippedData();

  // Open the outputs first: a typo in a path should not cost a long run.
  std::ofstream csv, chart;
  if (!csvPath.empty()) {
    csv.open(csvPath);
    if (!csv) {
      std::cerr << "kilowatt simulate: cannot write " << csvPath << '\n';
      return 1;
    }
  }
  if (!chartPath.empty()) {
    chart.open(chartPath);
    if (!chart) {
      std::cerr << "kilowatt simulate: cannot write " << chartPath << '\n';
      return 1;
    }
  }

  std::vector<Run> runs;
  for (const std::optional<kw::sim::Strategy>& s : strategies) {
    runs.push_back(s ? Play(data, *s, o) : PlayBest(data, o, true));
    // When comparing, each report is printed as soon as its run ends; a single run is reported
    // after its files are written.
    if (comparing) Report(runs.back(), Title(runs.back(), o.look));
  }

  if (comparing) {
    std::vector<kw::sim::Compared> compared;
    // names and runs were filled in the same order, so index i means the same strategy in both.
    // The recorder pointers borrow from runs, which must not be changed from here on.
    for (size_t i = 0; i < runs.size(); ++i)
      compared.push_back({names[i] == "best" ? "best (" + runs[i].strategy.Name() + ")" : runs[i].strategy.Name(), runs[i].rec.get()});
    const std::string title = "compared over " + kw::PlayTimeText(runs[0].seconds) + " of game time";
    std::printf("simulate: %s\n", title.c_str());
    kw::sim::WriteMarkdown(std::cout, kw::sim::CompareTable(compared));
    std::cout.flush();
    if (chart.is_open()) {
      if (EndsWith(chartPath, ".html"))
        kw::sim::WriteCompareHtml(chart, compared, title);
      else
        kw::sim::WriteCompareSvg(chart, compared, title);
      // Buffered output can fail as late as the flush, so it is forced here; the failed state
      // stays on the stream and sets the exit status below.
      if (!chart.flush()) std::cerr << "kilowatt simulate: writing " << chartPath << " failed\n";
    }
    return chart.is_open() && !chart ? 1 : 0;
  }

  const Run& run = runs[0];
  const std::string title = Title(run, o.look);
  kw::sim::ChartInfo info{title, run.notes};
  if (csv.is_open()) {
    kw::sim::WriteCsv(csv, *run.rec);
    if (!csv.flush()) std::cerr << "kilowatt simulate: writing " << csvPath << " failed\n";
  }
  if (chart.is_open()) {
    if (EndsWith(chartPath, ".html"))
      kw::sim::WriteHtml(chart, *run.rec, info);
    else
      kw::sim::WriteSvg(chart, *run.rec, info);
    if (!chart.flush()) std::cerr << "kilowatt simulate: writing " << chartPath << " failed\n";
  }
  Report(run, title);
  // A file that was not asked for is never open and cannot cause a failure. The report above is
  // printed even when a write failed.
  return (csv.is_open() && !csv) || (chart.is_open() && !chart) ? 1 : 0;
}
