#include "simulate.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "core/scrGameManager.h"
#include "generators/scrGeneratorItem.h"
#include "presentation/CurrentyConvert.h"
#include "presentation/statistics.h"
#include "scenes/scenes.h"
#include "sim/record.h"
#include "sim/strategies.h"

namespace {

using Clock = std::chrono::steady_clock;

void Usage(std::ostream& out) {
  out << "usage: kilowatt simulate [--hours N] [--strategy S] [--csv FILE] [--chart FILE.svg|FILE.html]\n"
         "                         [--seed S] [--sample SECONDS] [--look-every SECONDS] [--quiet]\n"
         "An automated player plays N hours of game time (default 24) on the real game, jumping from\n"
         "event to event with the same results as frame-by-frame play at 64 frames a second.\n"
         "Strategies:\n"
         "  greedy                the unit with the best income per second for its price; managers when\n"
         "                        affordable; recoin upgrades when the recoin pays (the default)\n"
         "  save                  saves for the next generator not owned yet, then plays greedy\n"
         "  reborn-at-eligible    greedy, with a free reborn as soon as it is allowed\n"
         "  reborn-at-multiple:K  greedy, with a free reborn at K times the recoin it needs (K >= 1)\n"
         "--csv writes a sample every --sample seconds (default: 2000 samples over the run) and at every\n"
         "first generator, manager, milestone and reborn. --chart writes a self-contained SVG, or an HTML\n"
         "page with the pacing table when the name ends in .html. --look-every makes the player look at\n"
         "the game only that often instead of at every event. --seed feeds the game's random draws.\n"
         "A progress bar goes to standard error when it is a terminal (not with --quiet).\n";
}

bool EndsWith(const std::string& s, const char* tail) {
  const std::string t(tail);
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// The progress bar: redrawn at most ten times a second, on standard error only.
class Progress : public kw::sim::Observer {
 public:
  Progress(kw::sim::Recorder& rec, long long endFrame, bool show)
      : rec_(rec), end_(endFrame), show_(show), began_(Clock::now()), last_(began_) {}
  void Holds(const kw::sim::SimGame& game, long long until) override { rec_.Holds(game, until); }
  void Acted(const kw::sim::SimGame& game) override {
    rec_.Acted(game);
    if (!show_ || ++calls_ % 1024 != 0) return;
    const auto now = Clock::now();
    if (now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    Draw(game);
  }
  void Done() {
    if (show_) std::fprintf(stderr, "\r%*s\r", 78, "");
  }

 private:
  void Draw(const kw::sim::SimGame& game) {
    constexpr int kBar = 30;
    const double part = end_ > 0 ? static_cast<double>(game.Frame()) / static_cast<double>(end_) : 1;
    const int filled = static_cast<int>(part * kBar);
    const double wall = std::chrono::duration<double>(Clock::now() - began_).count();
    const double hours = game.Seconds() / 3600;
    std::string bar(static_cast<size_t>(filled), '#');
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

bool Number(int argc, char** argv, int& i, double& into) {
  if (i + 1 >= argc) return false;
  char* end = nullptr;
  into = std::strtod(argv[++i], &end);
  return *end == '\0' && std::isfinite(into);
}

}  // namespace

int SimulateCommand(int argc, char** argv) {
  double hours = 24, sample = 0, seed = 1, look = 0;
  std::string csvPath, chartPath, strategyText = "greedy";
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    bool ok = true;
    if (a == "--help" || a == "-h") {
      Usage(std::cout);
      return 0;
    } else if (a == "--hours") {
      ok = Number(argc, argv, i, hours) && hours > 0 && hours <= 1e6;
    } else if (a == "--sample") {
      ok = Number(argc, argv, i, sample) && sample > 0;
    } else if (a == "--look-every") {
      ok = Number(argc, argv, i, look) && look >= 0;
    } else if (a == "--seed") {
      ok = Number(argc, argv, i, seed) && seed >= 0 && seed == std::floor(seed);
    } else if (a == "--strategy" && i + 1 < argc) {
      strategyText = argv[++i];
    } else if (a == "--csv" && i + 1 < argc) {
      csvPath = argv[++i];
    } else if (a == "--chart" && i + 1 < argc) {
      chartPath = argv[++i];
      ok = EndsWith(chartPath, ".svg") || EndsWith(chartPath, ".html");
    } else if (a == "--quiet") {
      quiet = true;
    } else {
      ok = false;
    }
    if (!ok) {
      std::cerr << "kilowatt simulate: bad argument '" << a << "'\n";
      Usage(std::cerr);
      return 2;
    }
  }
  std::optional<kw::sim::Strategy> strategy = kw::sim::ParseStrategy(strategyText);
  if (!strategy) {
    std::cerr << "kilowatt simulate: unknown strategy '" << strategyText << "'\n";
    Usage(std::cerr);
    return 2;
  }
  strategy->lookEvery = look;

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

  kw::sim::SimGame game(kw::ShippedData(), kw::sim::kDefaultStep, static_cast<std::uint64_t>(seed));
  const long long endFrame = std::llround(hours * 3600 / game.Step());
  kw::sim::Recorder rec(game, sample > 0 ? sample : hours * 3600 / 2000);
  Progress progress(rec, endFrame, !quiet && isatty(STDERR_FILENO));
  std::unique_ptr<kw::sim::Player> player = kw::sim::MakePlayer(*strategy, game.Step());

  const auto began = Clock::now();
  const kw::sim::RunCounts counts = kw::sim::Simulate(game, *player, endFrame, &progress);
  const double wall = std::chrono::duration<double>(Clock::now() - began).count();
  progress.Done();
  rec.Finish(game);

  const kw::scrGameManager& gm = game.Gm();
  std::string title = strategy->Name() + ", " + kw::PlayTimeText(game.Seconds()) + " of game time";
  if (look > 0) {
    char every[48];
    std::snprintf(every, sizeof every, ", a look every %g s", look);
    title += every;
  }
  kw::sim::ChartInfo info{title, {}};
  char line[256];
  std::snprintf(line, sizeof line, "money %s, income %s per second, level %s, recoin %d, cumulated recoin %.2f",
                kw::CurrentyConvert::FormatBigInt(gm.currentMoney).c_str(),
                kw::CurrentyConvert::FormatBigInt(kw::IncomePerSecond(gm)).c_str(), kw::ToDecimal(gm.currentLevel).c_str(),
                gm.currentRecoin, static_cast<double>(gm.cumulatedRecoin));
  info.notes.push_back(std::string("at the end: ") + line);
  std::string units = "units:";
  for (const kw::scrGeneratorItem* row : gm.gens) units += " " + row->genName + " " + std::to_string(row->currentGenCount) + ",";
  units.pop_back();
  info.notes.push_back(units);

  if (csv.is_open()) {
    kw::sim::WriteCsv(csv, rec);
    if (!csv.flush()) std::cerr << "kilowatt simulate: writing " << csvPath << " failed\n";
  }
  if (chart.is_open()) {
    if (EndsWith(chartPath, ".html"))
      kw::sim::WriteHtml(chart, rec, info);
    else
      kw::sim::WriteSvg(chart, rec, info);
    if (!chart.flush()) std::cerr << "kilowatt simulate: writing " << chartPath << " failed\n";
  }

  std::printf("simulate: %s\n", title.c_str());
  for (const std::string& note : info.notes) std::printf("simulate: %s\n", note.c_str());
  for (const kw::sim::PacingLine& p : kw::sim::Pacing(rec))
    std::printf("simulate: %-28s %s\n", p.what.c_str(), kw::PlayTimeText(p.seconds).c_str());
  std::printf("simulate: %lld events in %.2f s of wall time: %.1f game hours per wall second\n", counts.events, wall,
              wall > 0 ? game.Seconds() / 3600 / wall : 0.0);
  if (counts.singleFrames) std::printf("simulate: %lld single frames where a jump would have rounded\n", counts.singleFrames);
  for (const auto& [text, count] : game.GameLog().problems) std::printf("simulate: the game logged %d x %s\n", count, text.c_str());
  return (csv.is_open() && !csv) || (chart.is_open() && !chart) ? 1 : 0;
}
