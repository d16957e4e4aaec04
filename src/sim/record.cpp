/*
 * Records a simulated game as timed samples and markers, then writes them as CSV, an SVG chart, an
 * HTML page or a comparison of several runs. The recorder never drives the game: it is told when
 * the state holds (Holds), when something was done (Acted) and when the run is over (Finish), and
 * finds events by comparing the game with what it remembers. The writers only read a recorder, so
 * Finish belongs before them: it adds the closing sample, whose time sets the length of the
 * chart's axis.
 */
#include "sim/record.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <sstream>

#include "core/scrGameManager.h"
#include "generators/scrGeneratorItem.h"
#include "presentation/statistics.h"
#include "records/CurrentyConvert.h"
#include "sim/strategies.h"

namespace kw::sim {

// --- recording -------------------------------------------------------------------------------

Recorder::Recorder(const SimGame& game, double sampleSeconds)
    : interval_(sampleSeconds > 0 ? sampleSeconds : 60), nextSample_(game.Seconds()), lastPurchase_(game.Seconds()) {
  const scrGameManager& gm = game.Gm();
  for (const scrGeneratorItem* row : gm.gens) {
    names_.push_back(row->genName);
    owned_.push_back(false);
    managed_.push_back(false);
    stars_.push_back(0);
  }
  // Purchases and reborns from before this point are taken as known. Ownership, managers and
  // milestones start blank instead, so what the game already has is marked at the first Acted.
  purchases_ = game.Purchases();
  reborns_ = game.Reborns().size();
}

// The time is passed in because Holds also takes samples for moments the game's clock has not
// reached. Units follow the order of `gens`, which is the order of the names and thus of the CSV
// columns.
Sample Recorder::Take(const SimGame& game, double seconds) const {
  const scrGameManager& gm = game.Gm();
  Sample s;
  s.seconds = seconds;
  s.money = gm.currentMoney;
  s.incomePerSecond = IncomePerSecond(gm);
  s.level = gm.currentLevel;
  s.recoin = gm.currentRecoin;
  s.cumulatedRecoin = gm.cumulatedRecoin;
  for (const scrGeneratorItem* row : gm.gens) s.units.push_back(row->currentGenCount);
  return s;
}

void Recorder::Waited(double from, double to) {
  // Both ends are cut to the opening, so only the part of a wait inside it counts. With an opening
  // of 7200 s, a wait from 7000 to 9000 counts as 200, and one from 8000 on as 0.
  longestWait_ = std::max(longestWait_, std::min(to, kOpeningSeconds) - std::min(from, kOpeningSeconds));
}

// Fills in samples up to, but not including, `untilFrame`, all with the present state; call it for
// a stretch in which that state stands, before the game moves on. A change at the end frame
// belongs to the next call.
void Recorder::Holds(const SimGame& game, long long untilFrame) {
  const double until = static_cast<double>(untilFrame) * game.Step();
  // Takes each checkpoint once: one that is not later than the last recorded is skipped, which
  // relies on the checkpoints being in ascending order.
  for (double at : kIncomeCheckpoints)
    if (at >= game.Seconds() && at < until && (incomeAt_.empty() || incomeAt_.back().seconds < at))
      incomeAt_.push_back({at, IncomePerSecond(game.Gm())});
  // With an interval of 60, a hold from 0 to 150 gives samples at 0, 60 and 120 and leaves 180 for
  // a later call.
  while (nextSample_ < until) {
    samples_.push_back(Take(game, nextSample_));
    nextSample_ += interval_;
  }
}

// Call it after the game has acted. Everything new since the last call gets a marker with the
// present time, and one sample carries all their texts.
void Recorder::Acted(const SimGame& game) {
  const scrGameManager& gm = game.Gm();
  const double now = game.Seconds();
  std::string events;
  auto mark = [&](Marker::Kind kind, int gen, int number, std::string text) {
    if (!events.empty()) events += "; ";
    // The text is added to the sample's events before it is moved into the marker; the other way
    // round it would be empty here.
    events += text;
    markers_.push_back(Marker{kind, now, gen, number, std::move(text)});
  };
  for (; reborns_ < game.Reborns().size(); ++reborns_) {
    const RebornTaken& r = game.Reborns()[reborns_];
    const int n = static_cast<int>(reborns_) + 1;
    mark(Marker::Kind::reborn, -1, n, "reborn " + std::to_string(n));
    markers_.back().collected = r.collected;
    // Income factor after the reborn divided by the one before: going from 1.5 to 3 gives a gain
    // of 2. The lines go to the marker that `mark` has just added.
    markers_.back().gain = IncomeFactor(static_cast<double>(r.recoinBefore) + r.collected) / IncomeFactor(r.recoinBefore);
  }
  // However many purchases were made since the last call, they end one wait, and the next wait
  // starts now.
  if (game.Purchases() != purchases_) {
    purchases_ = game.Purchases();
    Waited(lastPurchase_, now);
    lastPurchase_ = now;
  }
  // Rows added to the game after the recorder was made have no name or memory here and are left
  // out.
  for (size_t i = 0; i < gm.gens.size() && i < names_.size(); ++i) {
    const scrGeneratorItem& row = *gm.gens[i];
    const int gen = static_cast<int>(i);
    // The flag is never taken back, so a generator lost in a reborn and bought again gets no
    // second marker.
    if (!owned_[i] && row.currentGenCount >= 1) {
      owned_[i] = true;
      mark(Marker::Kind::generator, gen, 0, names_[i] + " bought");
    }
    if (!managed_[i] && row.isAutomated) {
      managed_[i] = true;
      mark(Marker::Kind::manager, gen, 0, names_[i] + " manager");
    }
    // A jump over several milestones gets a marker for each: from 1 to 3 it makes those for 2 and
    // 3. The count does not go down with the game's, so none is marked twice.
    while (stars_[i] < row.mileStone) {
      ++stars_[i];
      mark(Marker::Kind::milestone, gen, stars_[i], names_[i] + " milestone " + std::to_string(stars_[i]));
    }
  }
  if (!events.empty()) {
    // An extra sample at the moment of the event; the regular rhythm in nextSample_ is not moved
    // by it.
    samples_.push_back(Take(game, now));
    samples_.back().events = std::move(events);
  }
}

void Recorder::Finish(const SimGame& game) {
  const double now = game.Seconds();
  // Holds leaves out its end, so a checkpoint that falls exactly on the end of the run is taken
  // here.
  for (double at : kIncomeCheckpoints)
    if (at == now && (incomeAt_.empty() || incomeAt_.back().seconds < at)) incomeAt_.push_back({at, IncomePerSecond(game.Gm())});
  // The time since the last purchase counts as a wait although nothing was bought at its end;
  // otherwise a run that got stuck would look quick.
  Waited(lastPurchase_, now);
  // Makes the samples reach the end of the run, unless an event has already left one at this time.
  if (samples_.empty() || samples_.back().seconds < game.Seconds()) samples_.push_back(Take(game, game.Seconds()));
}

// The earliest recorded marker of the kind; a negative `gen` accepts any generator. The pointer
// leads into the recorder and must not outlive it.
const Marker* Recorder::First(Marker::Kind kind, int gen) const {
  for (const Marker& m : markers_)
    if (m.kind == kind && (gen < 0 || m.gen == gen)) return &m;
  return nullptr;
}

// Picks the markers worth a line, in the order recorded: each generator's first unit, the first
// manager of the run and every reborn. Milestones are left out.
std::vector<PacingLine> Pacing(const Recorder& rec) {
  std::vector<PacingLine> out;
  bool manager = false;
  for (const Marker& m : rec.Markers()) {
    if (m.kind == Marker::Kind::generator) {
      out.push_back({m.text, m.seconds});
    } else if (m.kind == Marker::Kind::manager && !manager) {
      manager = true;
      out.push_back({"first manager (" + rec.GeneratorNames()[static_cast<size_t>(m.gen)] + ")", m.seconds});
    } else if (m.kind == Marker::Kind::reborn) {
      char gain[96];
      // Collecting 12 with a gain of 1.5 reads " (+12 recoin, income x1.5)".
      std::snprintf(gain, sizeof gain, " (+%d recoin, income x%.3g)", m.collected, m.gain);
      out.push_back({m.text + gain, m.seconds});
    }
  }
  return out;
}

// --- CSV ---------------------------------------------------------------------------------------

namespace {

std::string CsvField(const std::string& s) {
  // Quotes are put only around a field that holds a comma, a quote or a line break. Inside, a
  // quote is doubled: 5" pipe becomes "5"" pipe".
  if (s.find_first_of(",\"\n") == std::string::npos) return s;
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string Number(double v, const char* format = "%.9g") {
  char buf[48];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

}  // namespace

// The header and the rows are written apart and must keep the same columns in the same order.
// Money, income and level go out through ToDecimal, not through the nine digits of Number.
void WriteCsv(std::ostream& out, const Recorder& rec) {
  out << "time_s,money,income_per_s,level,recoin,cumulated_recoin";
  for (const std::string& name : rec.GeneratorNames()) out << ',' << CsvField(name + " units");
  out << ",events\n";
  for (const Sample& s : rec.Samples()) {
    out << Number(s.seconds, "%.6f") << ',' << ToDecimal(s.money) << ',' << ToDecimal(s.incomePerSecond) << ','
        << ToDecimal(s.level) << ',' << s.recoin << ',' << Number(s.cumulatedRecoin);
    for (std::int32_t u : s.units) out << ',' << u;
    out << ',' << CsvField(s.events) << '\n';
  }
}

// --- chart -------------------------------------------------------------------------------------

namespace {

constexpr double kWidth = 1100;
constexpr double kLeft = 96, kRight = 24, kTop = 64;
// 1100 - 96 - 24 = 980. The wide left margin holds the tick labels and generator names, which end
// 6 short of kLeft.
constexpr double kPlotWidth = kWidth - kLeft - kRight;
constexpr double kGap = 34;
constexpr double kLaneHeight = 18;

// Covers element text and double-quoted attributes. It works byte by byte and leaves other bytes
// alone, so UTF-8 names pass unchanged.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string F(double v) { return Number(v, "%.1f"); }

// The time axis: the unit that reads best for the run's length.
struct TimeAxis {
  double total = 1, unit = 3600;
  const char* name = "h";
  // Times outside the run are drawn at the edge. In a run of 3600 s, 1800 s lands at 96 + 980 / 2
  // = 586.
  double X(double seconds) const { return kLeft + kPlotWidth * std::clamp(seconds / total, 0.0, 1.0); }
};

TimeAxis MakeTimeAxis(double total) {
  TimeAxis a;
  // A run without length gets 1 second, so that X never divides by zero. Up to and including 2
  // hours the axis counts minutes, above 96 hours days, and in between hours.
  a.total = total > 0 ? total : 1;
  if (total <= 2 * 3600) {
    a.unit = 60;
    a.name = "min";
  } else if (total > 96 * 3600) {
    a.unit = 86400;
    a.name = "days";
  }
  return a;
}

// 1, 2 or 5 times a power of ten, giving about `want` steps over `span`.
double NiceStep(double span, int want) {
  // The span must be above zero for the logarithm. A span of 10 in 4 steps gives raw 2.5 and p 1,
  // so the step is 5.
  const double raw = span / want;
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0})
    if (m * p >= raw) return m * p;
  // Reached when even 5 is too small: a span of 70 in 8 steps gives raw 8.75, and the step becomes
  // 10.
  return 10 * p;
}

struct Panel {
  // SVG counts y downwards, so the bottom is the larger value and the charts subtract from it.
  double top, height;
  double Bottom() const { return top + height; }
};

// Writes each element straight to the stream, so a later call is painted over the earlier ones.
// Text content is escaped, but `extra`, colours and dashes go out as they are and must be valid
// attribute text.
class Svg {
 public:
  explicit Svg(std::ostream& out) : out_(out) {}
  void Line(double x1, double y1, double x2, double y2, const char* stroke, double width = 1, const char* dash = nullptr) {
    out_ << "<line x1=\"" << F(x1) << "\" y1=\"" << F(y1) << "\" x2=\"" << F(x2) << "\" y2=\"" << F(y2)
         << "\" stroke=\"" << stroke << "\" stroke-width=\"" << width << '"';
    if (dash) out_ << " stroke-dasharray=\"" << dash << '"';
    out_ << "/>\n";
  }
  void Text(double x, double y, const std::string& text, const char* extra = "") {
    out_ << "<text x=\"" << F(x) << "\" y=\"" << F(y) << "\" " << extra << '>' << Escape(text) << "</text>\n";
  }
  void Polyline(const std::vector<std::pair<double, double>>& pts, const char* stroke, const char* dash = nullptr) {
    if (pts.empty()) return;
    out_ << "<polyline fill=\"none\" stroke=\"" << stroke << "\" stroke-width=\"1.6\" stroke-linejoin=\"round\"";
    if (dash) out_ << " stroke-dasharray=\"" << dash << '"';
    out_ << " points=\"";
    for (const auto& [x, y] : pts) out_ << F(x) << ',' << F(y) << ' ';
    out_ << "\"/>\n";
  }
  std::ostream& Raw() { return out_; }

 private:
  std::ostream& out_;
};

// One run's line on a log panel.
struct LogSeries {
  // Only pointed to: the samples must stay in place until the panel is drawn.
  const std::vector<Sample>* samples;
  const char* color;
  std::string name;
};

// A panel with a log axis over decades, for amounts of any size; the series' names in a row
// above it after the label.
// log10 of one amount of a sample.
using LogOf = double (*)(const Sample&);
double LogMoney(const Sample& s) { return Log10(s.money); }
double LogIncome(const Sample& s) { return Log10(s.incomePerSecond); }
// Zero has no logarithm. Minus infinity keeps such a sample out of the axis range, and LogPanel
// then draws it on the bottom line.
double LogRecoin(const Sample& s) { return s.recoin > 0 ? std::log10(static_cast<double>(s.recoin)) : -INFINITY; }

void LogPanel(Svg& svg, const Panel& p, const TimeAxis& t, const std::vector<LogSeries>& series, LogOf field,
              const char* label, const char* color) {
  double lo = INFINITY, hi = -INFINITY;
  for (const LogSeries& line : series)
    for (const Sample& s : *line.samples) {
      const double l = field(s);
      if (std::isfinite(l)) {
        lo = std::min(lo, l);
        hi = std::max(hi, l);
      }
    }
  // With no finite value the axis runs from 0 to 1.
  if (!std::isfinite(lo)) lo = hi = 0;
  // The range is widened to whole decades: logs from 2.3 to 6.1 give an axis from 2 to 7. The `+
  // 1` keeps at least one decade when all values are the same power of ten, since y divides by the
  // difference.
  const double bottom = std::floor(lo), top = std::max(std::ceil(hi), bottom + 1);
  auto y = [&](double l) { return p.Bottom() - p.height * (std::clamp(l, bottom, top) - bottom) / (top - bottom); };
  const int decades = static_cast<int>(top - bottom);
  // At most about a dozen labels: 30 decades give (30 + 11) / 12 = 3, so every third one gets a
  // line.
  const int every = decades > 12 ? (decades + 11) / 12 : 1;
  for (int d = static_cast<int>(bottom); d <= static_cast<int>(top); ++d) {
    if ((d - static_cast<int>(bottom)) % every) continue;
    svg.Line(kLeft, y(d), kLeft + kPlotWidth, y(d), "#e5e7eb");
    // Built as a whole number, so that large powers of ten are exact in the label.
    BigInt power = 1;
    for (int i = 0; i < d; ++i) power *= 10;
    svg.Text(kLeft - 6, y(d) + 4, CurrentyConvert::FormatBigInt(power), "text-anchor=\"end\" class=\"tick\"");
  }
  double labelX = kLeft;
  svg.Text(labelX, p.top - 8, label, ("class=\"label\" fill=\"" + std::string(color) + "\"").c_str());
  // The width of the text is only estimated, at 8 a byte with a gap of 24: "money" moves the next
  // name by 64.
  labelX += 8.0 * static_cast<double>(std::string(label).size()) + 24;
  for (const LogSeries& line : series) {
    std::vector<std::pair<double, double>> pts;
    for (const Sample& s : *line.samples) pts.emplace_back(t.X(s.seconds), y(field(s)));
    svg.Polyline(pts, line.color);
    // A series without a name is still drawn but takes no room in the row of names.
    if (line.name.empty()) continue;
    svg.Text(labelX, p.top - 8, line.name, ("class=\"label\" fill=\"" + std::string(line.color) + "\"").c_str());
    labelX += 8.0 * static_cast<double>(line.name.size()) + 24;
  }
}

// A panel with a linear axis from 0 (or 1) to the largest value of its series.
struct Series {
  // One value for each sample, at the same index: LinearPanel reads values[i] for samples[i].
  std::vector<double> values;
  const char* name;
  const char* color;
  const char* dash;
};
void LinearPanel(Svg& svg, const Panel& p, const TimeAxis& t, const std::vector<Sample>& samples,
                 const std::vector<Series>& series, double from) {
  // Starting one above `from` keeps the range from being empty when all values are zero.
  double hi = from + 1;
  for (const Series& s : series)
    for (double v : s.values) hi = std::max(hi, v);
  const double step = NiceStep(hi - from, 4);
  // Rounds the top up to a whole step: a largest value of 7 gives step 2 and a top of 8, with
  // ticks at 0, 2, 4, 6 and 8.
  hi = from + std::ceil((hi - from) / step) * step;
  auto y = [&](double v) { return p.Bottom() - p.height * (std::clamp(v, from, hi) - from) / (hi - from); };
  // The half step of slack keeps the last tick when the repeated additions end slightly above
  // `hi`.
  for (double v = from; v <= hi + step / 2; v += step) {
    svg.Line(kLeft, y(v), kLeft + kPlotWidth, y(v), "#e5e7eb");
    svg.Text(kLeft - 6, y(v) + 4, Number(v, "%.10g"), "text-anchor=\"end\" class=\"tick\"");
  }
  double labelX = kLeft;
  for (const Series& s : series) {
    std::vector<std::pair<double, double>> pts;
    for (size_t i = 0; i < samples.size(); ++i) pts.emplace_back(t.X(samples[i].seconds), y(s.values[i]));
    svg.Polyline(pts, s.color, s.dash);
    svg.Text(labelX, p.top - 8, s.name, ("class=\"label\" fill=\"" + std::string(s.color) + "\"").c_str());
    labelX += 9.0 * static_cast<double>(std::string(s.name).size()) + 24;
  }
}

// The document's start: size, styles, a white ground and the title.
void OpenSvg(Svg& svg, double height, const std::string& title, const char* markFill) {
  // `markFill` is put inside the .mark style rule. The comparison passes an empty one, because a
  // fill there would win over the fill attribute that gives each mark its run's colour. The
  // closing tag is left to the caller.
  svg.Raw() << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << F(height)
            << "\" viewBox=\"0 0 " << kWidth << ' ' << F(height) << "\" font-family=\"sans-serif\" font-size=\"12\">\n"
            << "<style>.tick{fill:#6b7280;font-size:11px}.label{font-weight:bold;font-size:13px}"
               ".lane{fill:#374151;font-size:11px}.mark{font-size:9px" << markFill << "}</style>\n"
            << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  svg.Text(kLeft, 30, "Kilowatt pacing: " + title, "font-size=\"18\" font-weight=\"bold\"");
}

// The time axis across the panels, labelled under the last one, and each panel's frame.
void TimeGrid(Svg& svg, const TimeAxis& t, const std::vector<const Panel*>& panels) {
  // Needs at least one panel, and the lowest must come last, since the labels hang under it.
  const Panel& last = *panels.back();
  const double step = NiceStep(t.total / t.unit, 8);
  // The step is counted in the axis unit: 10 hours give 1.25 raw and so a line every 2 hours. The
  // tiny slack keeps a line that falls on the very end.
  for (double v = 0; v <= t.total / t.unit + 1e-9; v += step) {
    const double x = t.X(v * t.unit);
    for (const Panel* p : panels) svg.Line(x, p->top, x, p->Bottom(), "#f3f4f6");
    svg.Text(x, last.Bottom() + 14, Number(v, "%.10g"), "text-anchor=\"middle\" class=\"tick\"");
  }
  svg.Text(kLeft + kPlotWidth, last.Bottom() + 28, std::string("game time (") + t.name + ")",
           "text-anchor=\"end\" class=\"tick\"");
  // The frames come after the grid so that its lines do not cover them.
  for (const Panel* p : panels)
    svg.Raw() << "<rect x=\"" << kLeft << "\" y=\"" << F(p->top) << "\" width=\"" << kPlotWidth << "\" height=\""
              << F(p->height) << "\" fill=\"none\" stroke=\"#9ca3af\"/>\n";
}

}  // namespace

void WriteSvg(std::ostream& out, const Recorder& rec, const ChartInfo& info) {
  const std::vector<Sample>& samples = rec.Samples();
  // The last sample sets the length of the axis; a marker later than that would be drawn at the
  // right edge.
  const double total = samples.empty() ? 1 : samples.back().seconds;
  const TimeAxis t = MakeTimeAxis(total);
  const size_t lanes = rec.GeneratorNames().size();

  // Each note moves everything below it down by 16: three notes put this panel at 64 + 18 + 48 =
  // 130. Every other panel is placed from the bottom of the one before.
  const Panel money{kTop + 18 + 16.0 * static_cast<double>(info.notes.size()), 230};
  const Panel income{money.Bottom() + kGap, 160};
  const Panel level{income.Bottom() + kGap, 100};
  const Panel recoin{level.Bottom() + kGap, 120};
  // The 6 more than the usual gap make room for two texts: the axis unit 28 below the recoin panel
  // and the lanes' heading 32 below it.
  const Panel timeline{recoin.Bottom() + kGap + 6, kLaneHeight * static_cast<double>(lanes)};
  const double height = timeline.Bottom() + 52;

  Svg svg(out);
  OpenSvg(svg, height, info.title, ";fill:#374151");
  for (size_t i = 0; i < info.notes.size(); ++i)
    svg.Text(kLeft, 50 + 16.0 * static_cast<double>(i), info.notes[i], "class=\"tick\"");

  LogPanel(svg, money, t, {{&samples, "#2563eb", ""}}, LogMoney, "money", "#2563eb");
  LogPanel(svg, income, t, {{&samples, "#16a34a", ""}}, LogIncome, "income per second", "#16a34a");
  Series lv{{}, "level", "#9333ea", nullptr};
  Series rc{{}, "recoin", "#ea580c", nullptr};
  Series cr{{}, "cumulated recoin", "#f59e0b", "5 3"};
  for (const Sample& s : samples) {
    // The level is a big integer while the panel works in doubles, so from 1e15 on the line stays
    // flat at that value.
    lv.values.push_back(Log10(s.level) < 15 ? s.level.convert_to<double>() : 1e15);
    rc.values.push_back(s.recoin);
    cr.values.push_back(s.cumulatedRecoin);
  }
  LinearPanel(svg, level, t, samples, {lv}, 0);
  LinearPanel(svg, recoin, t, samples, {rc, cr}, 0);

  // The time axis under every panel, labelled under the last one.
  TimeGrid(svg, t, {&money, &income, &level, &recoin});

  // A lane per generator: its first unit (a dot), its manager (M) and its milestones (stars).
  svg.Text(kLeft, timeline.top - 8, "firsts: bought \u25CF  manager M  milestone \u2605n  reborn R", "class=\"label\"");
  for (size_t i = 0; i < lanes; ++i) {
    const double y = timeline.top + kLaneHeight * (static_cast<double>(i) + 0.5);
    svg.Line(kLeft, y, kLeft + kPlotWidth, y, "#e5e7eb");
    svg.Text(kLeft - 6, y + 4, rec.GeneratorNames()[i], "text-anchor=\"end\" class=\"lane\"");
  }
  for (const Marker& m : rec.Markers()) {
    const double x = t.X(m.seconds);
    // Handled before the lane is worked out: a reborn belongs to no generator, its `gen` is -1,
    // and its line crosses all panels and lanes.
    if (m.kind == Marker::Kind::reborn) {
      svg.Line(x, money.top, x, timeline.Bottom(), "#dc2626", 1, "4 3");
      std::string label = "R";
      label += std::to_string(m.number);
      svg.Text(x + 2, money.top + 12, label, "fill=\"#dc2626\" class=\"mark\"");
      continue;
    }
    // The middle of the generator's lane: number 0 lies 9 below the top of the lanes, number 1
    // lies 27 below.
    const double y = timeline.top + kLaneHeight * (m.gen + 0.5);
    switch (m.kind) {
      case Marker::Kind::generator:
        out << "<circle cx=\"" << F(x) << "\" cy=\"" << F(y) << "\" r=\"4\" fill=\"#0f766e\"><title>"
            << Escape(m.text) << "</title></circle>\n";
        break;
      case Marker::Kind::manager:
        // Svg::Text writes no title of its own, so a group around it carries the tooltip. `out` is
        // the stream `svg` writes to, which keeps the tags in order.
        out << "<g><title>" << Escape(m.text) << "</title>";
        svg.Text(x, y + 4, "M", "text-anchor=\"middle\" font-weight=\"bold\" fill=\"#7c3aed\"");
        out << "</g>\n";
        break;
      case Marker::Kind::milestone:
        out << "<g><title>" << Escape(m.text) << "</title>";
        svg.Text(x, y - 2, "\u2605" + std::to_string(m.number), "text-anchor=\"middle\" class=\"mark\" fill=\"#ca8a04\"");
        out << "</g>\n";
        break;
      case Marker::Kind::reborn: break;
    }
  }
  out << "</svg>\n";
}

void WriteHtml(std::ostream& out, const Recorder& rec, const ChartInfo& info) {
  out << "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Kilowatt pacing: "
      << Escape(info.title) << "</title>\n<style>body{font-family:sans-serif;margin:24px;color:#111827}"
      << "table{border-collapse:collapse;margin:12px 0 24px}td,th{padding:3px 12px;border-bottom:1px solid #e5e7eb;"
      << "text-align:left}td.t{text-align:right;font-variant-numeric:tabular-nums}svg{max-width:100%;height:auto}"
      << "</style>\n</head>\n<body>\n<h1>Kilowatt pacing: " << Escape(info.title) << "</h1>\n";
  for (const std::string& note : info.notes) out << "<p>" << Escape(note) << "</p>\n";
  out << "<table>\n<tr><th>reached</th><th>game time</th></tr>\n";
  for (const PacingLine& line : Pacing(rec))
    out << "<tr><td>" << Escape(line.what) << "</td><td class=\"t\">" << PlayTimeText(line.seconds) << "</td></tr>\n";
  out << "</table>\n";
  // The chart is written into the page itself, so the HTML needs no second file.
  WriteSvg(out, rec, info);
  out << "</body>\n</html>\n";
}

// --- comparison ----------------------------------------------------------------------------

namespace {

constexpr const char* kRunColors[] = {"#2563eb", "#dc2626", "#16a34a", "#9333ea", "#ea580c", "#0891b2", "#ca8a04", "#4b5563"};

// Colours repeat after eight runs: the ninth looks like the first.
const char* RunColor(size_t i) { return kRunColors[i % std::size(kRunColors)]; }

std::string TimeOr(const Marker* m) { return m ? PlayTimeText(m->seconds) : "-"; }

}  // namespace

// Builds the rows both comparison writers show. Row 0 is the header and column 0 says what was
// reached; the writers format them by position.
Table CompareTable(const std::vector<Compared>& runs) {
  Table t;
  std::vector<std::string> header{"reached"};
  for (const Compared& r : runs) header.push_back(r.name);
  t.push_back(header);
  // Adds one cell for each run, in the order of `runs`, so every row is as wide as the header.
  auto row = [&](const std::string& what, const std::function<std::string(const Recorder&)>& cell) {
    std::vector<std::string> line{what};
    for (const Compared& r : runs) line.push_back(cell(*r.rec));
    t.push_back(std::move(line));
  };
  // The first run names the rows and the others are matched by index, so the runs should have the
  // same generators in the same order. Without runs only the fixed rows appear.
  const std::vector<std::string> names = runs.empty() ? std::vector<std::string>{} : runs[0].rec->GeneratorNames();
  for (size_t i = 0; i < names.size(); ++i)
    row(names[i], [i](const Recorder& rec) { return TimeOr(rec.First(Marker::Kind::generator, static_cast<int>(i))); });
  row("first manager", [](const Recorder& rec) { return TimeOr(rec.First(Marker::Kind::manager)); });
  row("first reborn", [](const Recorder& rec) {
    const Marker* m = rec.First(Marker::Kind::reborn);
    if (!m) return std::string("-");
    char gain[48];
    std::snprintf(gain, sizeof gain, " (x%.3g)", m->gain);
    return PlayTimeText(m->seconds) + gain;
  });
  row("reborns", [](const Recorder& rec) {
    return std::to_string(std::count_if(rec.Markers().begin(), rec.Markers().end(),
                                        [](const Marker& m) { return m.kind == Marker::Kind::reborn; }));
  });
  for (double at : kIncomeCheckpoints)
    row("income per second at " + PlayTimeText(at), [at](const Recorder& rec) {
      // Comparing doubles for equality works here because the recorder stored the checkpoint
      // itself, not the clock's time. A run that ended earlier has no entry and shows "-".
      for (const IncomeAt& i : rec.IncomeCheckpoints())
        if (i.seconds == at) return CurrentyConvert::FormatBigInt(i.incomePerSecond);
      return std::string("-");
    });
  row("longest wait to buy, first 2 h", [](const Recorder& rec) { return PlayTimeText(rec.LongestOpeningWait()); });
  row("recoin at the end", [](const Recorder& rec) {
    return rec.Samples().empty() ? std::string("-") : std::to_string(rec.Samples().back().recoin);
  });
  return t;
}

void WriteMarkdown(std::ostream& out, const Table& table) {
  for (size_t r = 0; r < table.size(); ++r) {
    out << '|';
    for (const std::string& cell : table[r]) out << ' ' << cell << " |";
    out << '\n';
    // Markdown needs a line of dashes under the header, one group for each column, to take the
    // rows as a table.
    if (r == 0) {
      out << '|';
      for (size_t c = 0; c < table[r].size(); ++c) out << "---|";
      out << '\n';
    }
  }
}

void WriteCompareSvg(std::ostream& out, const std::vector<Compared>& runs, const std::string& title) {
  // The longest run sets one axis for all, so equal times stand under each other and shorter runs
  // end early.
  double total = 1;
  for (const Compared& r : runs)
    if (!r.rec->Samples().empty()) total = std::max(total, r.rec->Samples().back().seconds);
  const TimeAxis t = MakeTimeAxis(total);
  // A lane per run, its name above its line: names of any length stay in the picture.
  constexpr double kRunLane = 30;
  const Panel income{kTop + 34, 260};
  const Panel recoin{income.Bottom() + kGap, 200};
  const Panel timeline{recoin.Bottom() + kGap + 6, kRunLane * static_cast<double>(runs.size())};
  const double height = timeline.Bottom() + 52;

  Svg svg(out);
  OpenSvg(svg, height, title, "");
  svg.Text(kLeft, 50, "one line per strategy; under the panels a lane each: R a reborn, \u25CF a generator's first unit",
           "class=\"tick\"");

  std::vector<LogSeries> series;
  for (size_t i = 0; i < runs.size(); ++i) series.push_back({&runs[i].rec->Samples(), RunColor(i), runs[i].name});
  LogPanel(svg, income, t, series, LogIncome, "income per second", "#111827");
  // The names already stand above the income panel. Here the colours are enough, and the cleared
  // names leave only the label.
  for (LogSeries& s : series) s.name.clear();
  LogPanel(svg, recoin, t, series, LogRecoin, "recoin", "#111827");

  TimeGrid(svg, t, {&income, &recoin});

  for (size_t i = 0; i < runs.size(); ++i) {
    // In a lane 30 high the line lies 21 below the top and the name 8 above it, which keeps the
    // name clear of most of the marks.
    const double y = timeline.top + kRunLane * (static_cast<double>(i) + 0.7);
    const std::string fill = std::string("fill=\"") + RunColor(i) + "\"";
    svg.Line(kLeft, y, kLeft + kPlotWidth, y, "#e5e7eb");
    svg.Text(kLeft, y - 8, runs[i].name, ("class=\"lane\" " + fill).c_str());
    for (const Marker& m : runs[i].rec->Markers()) {
      const double x = t.X(m.seconds);
      if (m.kind == Marker::Kind::reborn) {
        out << "<g><title>" << Escape(m.text) << "</title>";
        svg.Text(x, y + 4, "R", ("text-anchor=\"middle\" class=\"mark\" " + fill).c_str());
        // Managers and milestones are not drawn here; with several runs only first units and
        // reborns are shown.
        out << "</g>\n";
      } else if (m.kind == Marker::Kind::generator) {
        out << "<circle cx=\"" << F(x) << "\" cy=\"" << F(y) << "\" r=\"3.5\" " << fill << "><title>"
            << Escape(m.text) << "</title></circle>\n";
      }
    }
  }
  out << "</svg>\n";
}

void WriteCompareHtml(std::ostream& out, const std::vector<Compared>& runs, const std::string& title) {
  out << "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Kilowatt pacing: "
      << Escape(title) << "</title>\n<style>body{font-family:sans-serif;margin:24px;color:#111827}"
      << "table{border-collapse:collapse;margin:12px 0 24px}td,th{padding:3px 12px;border-bottom:1px solid #e5e7eb;"
      << "text-align:left}td.t{text-align:right;font-variant-numeric:tabular-nums}svg{max-width:100%;height:auto}"
      << "</style>\n</head>\n<body>\n<h1>Kilowatt pacing: " << Escape(title) << "</h1>\n<table>\n";
  const Table table = CompareTable(runs);
  for (size_t r = 0; r < table.size(); ++r) {
    out << "<tr>";
    for (size_t c = 0; c < table[r].size(); ++c) {
      const char* tag = r == 0 ? "th" : "td";
      // The first row becomes header cells. Below it the first column keeps the left alignment,
      // and the cells of the runs get class t, which aligns them right.
      out << '<' << tag << (r && c ? " class=\"t\"" : "") << '>' << Escape(table[r][c]) << "</" << tag << '>';
    }
    out << "</tr>\n";
  }
  out << "</table>\n";
  WriteCompareSvg(out, runs, title);
  out << "</body>\n</html>\n";
}

}  // namespace kw::sim
