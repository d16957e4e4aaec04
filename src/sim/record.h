// What a simulated run leaves behind: samples of the economy at a fixed interval and at every
// first (a generator's first unit, a manager, a milestone) and reborn; the CSV and the
// self-contained SVG or HTML chart drawn from them.
#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "records/bigint.h"
#include "sim/simulator.h"

namespace kw::sim {

struct Sample {
  double seconds = 0;
  BigInt money, incomePerSecond, level;
  std::int32_t recoin = 0;
  float cumulatedRecoin = 0;
  std::vector<std::int32_t> units;  // per generator
  std::string events;  // what happened first at this moment, "; " between two
};

struct Marker {
  enum class Kind { generator, manager, milestone, reborn };
  Kind kind = Kind::generator;
  double seconds = 0;
  int gen = -1;  // the generator, for all but reborns
  int number = 0;  // the milestone (1 to 9) or the reborn's count
  std::string text;
  std::int32_t collected = 0;  // reborns: the recoin it added
  double gain = 1;  // reborns: the income factor after it over the factor before
};

// Game times at which the income per second is noted: 1 hour, a day, 200 hours.
inline constexpr double kIncomeCheckpoints[] = {3600, 86400, 720000};
// The opening whose longest wait between two purchases the report gives: two hours.
inline constexpr double kOpeningSeconds = 7200;

struct IncomeAt {
  double seconds;
  BigInt incomePerSecond;
};

class Recorder : public Observer {
 public:
  // A sample every `sampleSeconds` of game time, from the game's current time on.
  Recorder(const SimGame& game, double sampleSeconds);

  void Holds(const SimGame& game, long long untilFrame) override;
  void Acted(const SimGame& game) override;
  // The last sample, at the end of the run.
  void Finish(const SimGame& game);

  const std::vector<Sample>& Samples() const { return samples_; }
  const std::vector<Marker>& Markers() const { return markers_; }
  const std::vector<std::string>& GeneratorNames() const { return names_; }
  // The first marker of that kind (and generator, when gen >= 0), or none.
  const Marker* First(Marker::Kind kind, int gen = -1) const;
  // The income per second at each checkpoint the run reached.
  const std::vector<IncomeAt>& IncomeCheckpoints() const { return incomeAt_; }
  // The longest time within the opening from one purchase (or the start) to the next, or to
  // the end of the opening when none came.
  double LongestOpeningWait() const { return longestWait_; }

 private:
  Sample Take(const SimGame& game, double seconds) const;
  void Waited(double from, double to);

  double interval_;
  double nextSample_;
  std::vector<std::string> names_;
  std::vector<bool> owned_, managed_;
  std::vector<int> stars_;
  size_t reborns_ = 0;
  long long purchases_ = 0;
  double lastPurchase_;
  double longestWait_ = 0;
  std::vector<IncomeAt> incomeAt_;
  std::vector<Sample> samples_;
  std::vector<Marker> markers_;
};

// One line per sample: time in seconds, money, income per second, level, recoin, cumulated
// recoin, the units of every generator, and the events of that moment.
void WriteCsv(std::ostream& out, const Recorder& rec);

struct ChartInfo {
  std::string title;  // e.g. "greedy, 24 h"
  std::vector<std::string> notes;  // lines under the title
};

// Money and income per second on log axes, level, recoin and cumulated recoin, a lane per
// generator with its first unit, manager and milestones, and the reborns across all of them.
void WriteSvg(std::ostream& out, const Recorder& rec, const ChartInfo& info);
// The same chart in a page, with the pacing table beside it.
void WriteHtml(std::ostream& out, const Recorder& rec, const ChartInfo& info);

// "Wind Mill first bought" → time, in the order they happened: the first manager, every
// generator's first unit, every reborn with the recoin it brought and its income gain.
struct PacingLine {
  std::string what;
  double seconds;
};
std::vector<PacingLine> Pacing(const Recorder& rec);

// One strategy's run in a comparison.
struct Compared {
  std::string name;
  const Recorder* rec;
};

// Rows of cells, the first row the header: what was reached, then a column per run.
using Table = std::vector<std::vector<std::string>>;

// Every generator's first unit, the first manager, the first reborn and how many, the income at
// each checkpoint, the longest wait in the opening and the recoin at the end, for each run.
Table CompareTable(const std::vector<Compared>& runs);
void WriteMarkdown(std::ostream& out, const Table& table);
// Income per second and recoin of every run on shared log axes, and a lane per run with its
// reborns and its generators' first units.
void WriteCompareSvg(std::ostream& out, const std::vector<Compared>& runs, const std::string& title);
// The same chart in a page, with the table above it.
void WriteCompareHtml(std::ostream& out, const std::vector<Compared>& runs, const std::string& title);

}  // namespace kw::sim
