// What a simulated run writes: the samples and firsts, the CSV, the chart, and the command
// that puts them in files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/scrGameManager.h"
#include "generators/scrGeneratorItem.h"
#include "presentation/statistics.h"
#include "records/CurrentyConvert.h"
#include "scenes/scenes.h"
#include "sim/record.h"
#include "sim/strategies.h"

namespace kw::sim {
namespace {

// Splits one CSV line, quotes and all.
std::vector<std::string> Fields(const std::string& line) {
  // One empty field exists from the start, so back() is valid at the first character. An empty
  // line therefore gives one empty field, and a line that ends in a comma gives an empty last one.
  std::vector<std::string> out(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // Inside quotes a doubled quote stands for one quote character. This has to be tested before
    // the plain quote below, which would otherwise close and reopen the field and lose the
    // character. The field "Farm, ""big""" thus reads as Farm, "big" with its comma kept.
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      out.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

// Both parts sit behind pointers, so the game keeps its address when a Ran is returned or moved.
// Members are destroyed in reverse order, which takes the recorder down before the game it was
// built on.
struct Ran {
  std::unique_ptr<SimGame> game;
  std::unique_ptr<Recorder> rec;
};

// `hours` of a strategy on `data`, sampled every `sample` seconds.
Ran RunOn(const GameData& data, const char* strategy, double hours, double sample) {
  Ran r;
  r.game = std::make_unique<SimGame>(data);
  r.rec = std::make_unique<Recorder>(*r.game, sample);
  // The strategy name must be one that ParseStrategy accepts, because the result is dereferenced
  // without a check.
  std::unique_ptr<Player> p = MakePlayer(*ParseStrategy(strategy), r.game->Step());
  // The play length is counted in frames: with a step of 1/64 s, one hour is 3600 × 64 = 230400
  // frames. Rounding keeps a fraction such as 0.1 hours from losing a frame to floating-point
  // error.
  Simulate(*r.game, *p, std::llround(hours * 3600 / r.game->Step()), r.rec.get());
  // Finish needs the game in its end state, so it comes after the whole play. The tests below rely
  // on the last sample being the end of the run.
  r.rec->Finish(*r.game);
  return r;
}

// Names that a CSV and an SVG must take care of.
GameData AwkwardNames() {
  GameData d = ShippedData();
  // The comma and the quotes force quoting in the CSV, while the ampersand and angle brackets of
  // the next name force escaping in the markup.
  d.generators[0].name = "Farm, \"big\"";
  d.generators[1].name = "Sun & <Moon>";
  return d;
}

TEST(SimRecord, SamplesComeAtTheIntervalAndAtEveryFirstWithItsState) {
  Ran r = RunOn(ShippedData(), "reborn-at-eligible", 1, 60);
  const std::vector<Sample>& samples = r.rec->Samples();
  std::set<long long> regular;
  for (size_t i = 0; i < samples.size(); ++i) {
    // Times may repeat but never go back, since a first can fall on the same moment as a regular
    // sample.
    if (i) {
      EXPECT_LE(samples[i - 1].seconds, samples[i].seconds);
    }
    // A sample without events is a regular one. A first never stands in for it: the farm bought at
    // 0 s has its own sample, and the loop below still wants a regular one at 0.
    if (samples[i].events.empty()) regular.insert(std::llround(samples[i].seconds));
  }
  for (long long t = 0; t < 3600; t += 60) {
    EXPECT_TRUE(regular.count(t)) << t;
  }
  EXPECT_EQ(samples.back().seconds, 3600);

  // Each first has a sample of its moment that shows it.
  ASSERT_TRUE(r.rec->First(Marker::Kind::reborn));
  for (const Marker& m : r.rec->Markers()) {
    SCOPED_TRACE(m.text);
    // A sample's events can name more than one first, hence the search within the text. The times
    // are compared exactly, because marker and sample must come from the same moment.
    auto at = std::find_if(samples.begin(), samples.end(), [&](const Sample& s) {
      return s.seconds == m.seconds && s.events.find(m.text) != std::string::npos;
    });
    ASSERT_NE(at, samples.end());
    // The sample has to be taken after the purchase, or the count would still be 0. More than one
    // unit may have been bought in the same turn.
    if (m.kind == Marker::Kind::generator) {
      EXPECT_GE(at->units[static_cast<size_t>(m.gen)], 1);
    }
    if (m.kind == Marker::Kind::reborn) {
      // Play starts at level 1 and each reborn adds one, so the sample of reborn 1 must already
      // show level 2.
      EXPECT_EQ(at->level, m.number + 1);
    }
  }
  // A generator is first bought once, however often reborns take it away.
  std::set<int> bought;
  for (const Marker& m : r.rec->Markers())
    if (m.kind == Marker::Kind::generator) {
      EXPECT_TRUE(bought.insert(m.gen).second) << m.text;
    }

  // The pacing list: generators in the order bought, one first manager, every reborn with the
  // recoin it collected and what that did to the income factor.
  std::vector<std::string> pacing;
  for (const PacingLine& p : Pacing(*r.rec)) pacing.push_back(p.what);
  // Searching backwards from position 0 can only match at the very start, which makes this a test
  // for a prefix.
  EXPECT_EQ(std::count_if(pacing.begin(), pacing.end(), [](const std::string& s) { return s.rfind("first manager", 0) == 0; }), 1);
  const std::vector<RebornTaken>& taken = r.game->Reborns();
  ASSERT_EQ(static_cast<size_t>(std::count_if(pacing.begin(), pacing.end(), [](const std::string& s) { return s.rfind("reborn ", 0) == 0; })),
            taken.size());
  for (size_t i = 0; i < taken.size(); ++i) {
    SCOPED_TRACE(i);
    // Each reborn collects what the level before it needed at least, and recoin only grows by reborns here.
    EXPECT_GE(taken[i].collected, 10 * static_cast<std::int32_t>(i + 1));
    if (i) {
      // This is an upper bound and not an equality, because recoin may have been spent on upgrades
      // between two reborns.
      EXPECT_LE(taken[i].recoinBefore, taken[i - 1].recoinBefore + taken[i - 1].collected);
    }
    // Each recoin adds a ten-thousandth to the income factor, which starts at 1. With 5000 before
    // and 15000 collected, the factor goes from 1.5 to 3, a gain of 2. Dividing by 10000.0 keeps
    // the fraction that integer division would drop.
    const double gain = (1 + (taken[i].recoinBefore + taken[i].collected) / 10000.0) / (1 + taken[i].recoinBefore / 10000.0);
    char text[96];
    std::snprintf(text, sizeof text, "reborn %zu (+%d recoin, income x%.3g)", i + 1, taken[i].collected, gain);
    EXPECT_EQ(std::count(pacing.begin(), pacing.end(), text), 1) << text;
  }
}

// A player who looks at the game three times and buys one farm at each look.
class Looker : public Player {
 public:
  // The frame is checked here as well as in NextLook, so a turn taken in any other frame buys
  // nothing and cannot shorten a wait.
  void Act(SimGame& g) override {
    if (g.Frame() == 0 || g.Frame() == kLooks[0] || g.Frame() == kLooks[1]) g.BuyUnit(0);
  }
  // The comparison is strict, so a look that is due now returns the one after it. After the last
  // look the player asks for no further turn.
  std::optional<long long> NextLook(long long frame) const override {
    for (long long at : kLooks)
      if (frame < at) return at;
    return std::nullopt;
  }
  // These are seconds times 64 frames, so they fit only a game with a step of 1/64 s. They must
  // stay in ascending order, because NextLook returns the first one that lies ahead.
  static constexpr long long kLooks[] = {600LL * 64, 3000LL * 64};
};

TEST(SimRecord, TheLongestWaitToBuyIsTakenInTheOpeningOnly) {
  struct Case {
    double hours;
    double longest;  // seconds
  };
  // Purchases at 0, 600 and 3000 s; after that only the end of the opening (7200 s) or the run.
  const std::vector<Case> cases = {{0.5, 1200}, {1, 2400}, {3, 4200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hours);
    // With a million in hand no purchase waits for money, so the waits measured come from the
    // looks alone.
    SimGame g(ShippedData(), kDefaultStep, 1, {{"money", std::string("1000000")}});
    Recorder rec(g, 600);
    Looker p;
    Simulate(g, p, std::llround(c.hours * 3600 / g.Step()), &rec);
    rec.Finish(g);
    // Half an hour ends 1200 s after the purchase at 600 s. In one hour the gap from 600 to 3000 s
    // is the longest, 2400 s. In three hours the wait from 3000 s is cut at 7200 s, which gives
    // 4200 and not 7800.
    EXPECT_EQ(rec.LongestOpeningWait(), c.longest);
  }
}

TEST(SimRecord, TheIncomeIsNotedAtEachCheckpointReached) {
  Ran r = RunOn(ShippedData(), "greedy", 2, 60);
  ASSERT_EQ(r.rec->IncomeCheckpoints().size(), 1u);  // a day and 200 hours are not reached
  EXPECT_EQ(r.rec->IncomeCheckpoints()[0].seconds, 3600);
  // The sample without events is the regular one at one hour; a first at the same moment would
  // have a sample of its own.
  auto at = std::find_if(r.rec->Samples().begin(), r.rec->Samples().end(),
                         [](const Sample& s) { return s.seconds == 3600 && s.events.empty(); });
  ASSERT_NE(at, r.rec->Samples().end());
  EXPECT_EQ(r.rec->IncomeCheckpoints()[0].incomePerSecond, at->incomePerSecond);
  // A run that ends on a checkpoint notes it with the end's income.
  Ran hour = RunOn(ShippedData(), "greedy", 1, 60);
  // A checkpoint that falls exactly on the end of the run counts as reached.
  ASSERT_EQ(hour.rec->IncomeCheckpoints().size(), 1u);
  EXPECT_EQ(hour.rec->IncomeCheckpoints()[0].incomePerSecond, IncomePerSecond(hour.game->Gm()));
}

TEST(SimRecord, TheComparisonPutsTheRunsSideBySide) {
  Ran greedy = RunOn(AwkwardNames(), "greedy", 1, 60);
  // The comparison has to work from the recorder alone, so the greedy game is destroyed before the
  // table and the charts are made.
  greedy.game.reset();
  Ran reborn = RunOn(AwkwardNames(), "reborn-at-eligible", 1, 60);
  // The second label looks like a tag, to show which writers escape it. The entries only point at
  // the recorders, which must outlive them.
  const std::vector<Compared> runs = {{"greedy", greedy.rec.get()}, {"a <b>", reborn.rec.get()}};
  const Table t = CompareTable(runs);
  ASSERT_EQ(t[0], (std::vector<std::string>{"reached", "greedy", "a <b>"}));
  auto rowOf = [&](const std::string& what) {
    auto it = std::find_if(t.begin(), t.end(), [&](const std::vector<std::string>& row) { return row[0] == what; });
    return it == t.end() ? std::vector<std::string>{} : *it;
  };
  // The starting money buys the first farm in frame 0. The Dyson Hearth stays out of reach for the
  // whole hour and shows a dash.
  EXPECT_EQ(rowOf("Farm, \"big\"")[1], "0:00:00");
  EXPECT_EQ(rowOf("Dyson Hearth")[1], "-");
  const Marker* first = reborn.rec->First(Marker::Kind::reborn);
  ASSERT_TRUE(first);
  EXPECT_EQ(rowOf("first reborn")[1], "-");
  // Only the start of the cell is compared: the time of the reborn, followed by the opening of its
  // income factor.
  EXPECT_EQ(rowOf("first reborn")[2].rfind(PlayTimeText(first->seconds) + " (x", 0), 0u);
  EXPECT_EQ(rowOf("reborns")[2], std::to_string(reborn.game->Reborns().size()));
  EXPECT_EQ(rowOf("income per second at 1:00:00")[2], CurrentyConvert::FormatBigInt(IncomePerSecond(reborn.game->Gm())));
  EXPECT_EQ(rowOf("income per second at 24:00:00")[1], "-");
  EXPECT_EQ(rowOf("longest wait to buy, first 2 h")[1], PlayTimeText(greedy.rec->LongestOpeningWait()));
  // Every row, header included, has its label and one cell per run, 1 + 2 = 3, even where a run
  // reached nothing.
  for (const std::vector<std::string>& row : t) EXPECT_EQ(row.size(), 3u) << row[0];

  std::stringstream md, svg, html;
  WriteMarkdown(md, t);
  // Markdown takes the label as it is, whereas the SVG and HTML checks below expect it escaped.
  EXPECT_EQ(md.str().rfind("| reached | greedy | a <b> |\n|---|---|---|\n", 0), 0u) << md.str();
  WriteCompareSvg(svg, runs, "two runs");
  const std::string s = svg.str();
  EXPECT_EQ(s.rfind("<svg", 0), 0u);
  for (const char* part : {">income per second<", ">recoin<", ">greedy<", ">a &lt;b&gt;<", "Sun &amp; &lt;Moon&gt; bought"})
    EXPECT_NE(s.find(part), std::string::npos) << part;
  EXPECT_EQ(s.find("<b>"), std::string::npos);
  WriteCompareHtml(html, runs, "two runs");
  EXPECT_NE(html.str().find("<th>a &lt;b&gt;</th>"), std::string::npos);
  // The page carries the same SVG character for character, so a change to one writer that the
  // other does not share fails here.
  EXPECT_NE(html.str().find(s), std::string::npos);
}

TEST(SimRecord, TheCsvHasOneRowPerSampleWithExactAmounts) {
  Ran r = RunOn(AwkwardNames(), "greedy", 0.25, 30);
  std::stringstream out;
  WriteCsv(out, *r.rec);
  std::string line;
  ASSERT_TRUE(std::getline(out, line));
  const std::vector<std::string> header = Fields(line);
  // Six columns describe the whole game, nine hold the units of the generators and the last one
  // the events, 16 in all. The generator columns therefore begin at index 6.
  ASSERT_EQ(header.size(), 6 + 9 + 1u);
  EXPECT_EQ(header[0], "time_s");
  EXPECT_EQ(header[6], "Farm, \"big\" units");
  EXPECT_EQ(header.back(), "events");
  size_t rows = 0;
  std::vector<std::string> last;
  while (std::getline(out, line)) {
    last = Fields(line);
    // A name written without its quotes would split at its comma and give the row an extra field.
    ASSERT_EQ(last.size(), header.size()) << line;
    // Money is written as a whole decimal number, not in the shortened form shown to players, so
    // the amounts can be compared to the unit.
    EXPECT_TRUE(IsDecimalInteger(last[1])) << line;
    ++rows;
  }
  EXPECT_EQ(rows, r.rec->Samples().size());
  // The last row is the end of the run, to the unit.
  EXPECT_EQ(last[1], ToDecimal(r.game->Gm().currentMoney));
  EXPECT_EQ(last[6], std::to_string(r.game->Gm().gens[0]->currentGenCount));
  std::stringstream all;
  WriteCsv(all, *r.rec);
  // Fields has already undone the quoting in the rows above, so the raw text is searched here: the
  // whole event in quotes, with the quotes inside it doubled.
  EXPECT_NE(all.str().find("\"Farm, \"\"big\"\" bought\""), std::string::npos);
}

TEST(SimRecord, TheChartIsOneSvgWithEveryPanelAndEscapedNames) {
  Ran r = RunOn(AwkwardNames(), "reborn-at-eligible", 1, 60);
  ChartInfo info{"test run", {"a note"}};
  std::stringstream svg, html;
  WriteSvg(svg, *r.rec, info);
  WriteHtml(html, *r.rec, info);
  const std::string s = svg.str();
  EXPECT_EQ(s.rfind("<svg", 0), 0u);
  EXPECT_NE(s.find("</svg>\n"), std::string::npos);
  // The brackets around a label make it match only as the complete text of an element, not as part
  // of a longer one.
  for (const char* part : {">money<", ">income per second<", ">level<", ">recoin<", ">cumulated recoin<", ">R1<",
                           "Sun &amp; &lt;Moon&gt;", "a note"}) {
    EXPECT_NE(s.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(s.find("<Moon>"), std::string::npos);
  EXPECT_EQ(s.find("href"), std::string::npos);  // nothing from outside
  const std::string h = html.str();
  EXPECT_EQ(h.rfind("<!doctype html>", 0), 0u);
  // The pacing list goes into the page as table cells next to the chart.
  EXPECT_NE(h.find("<td>reborn 1 (+"), std::string::npos);
  EXPECT_NE(h.find(s), std::string::npos);
}

class SimulateCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's files.
    dir_ = std::filesystem::temp_directory_path() / ("kw-sim-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Each run truncates both output files, so Read afterwards sees the last run only.
  int Run(const std::string& args) {
    const std::string cmd = std::string(KW_KILOWATT_BIN) + " simulate " + args + " >" + (dir_ / "out.txt").string() +
                            " 2>" + (dir_ / "err.txt").string();
    const int raw = std::system(cmd.c_str());
    // The raw value is a wait status, which has to be unpacked to get the exit code. A command
    // ended by a signal gives -1, which matches no expected status.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  // A file that does not exist reads as an empty string, the same as an empty file.
  std::string Read(const char* name) const {
    std::ifstream in(dir_ / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path dir_;
};

TEST_F(SimulateCommandTest, WritesTheCsvAndTheChartAndReportsTheRun) {
  const std::string csv = (dir_ / "run.csv").string(), chart = (dir_ / "run.html").string();
  ASSERT_EQ(Run("--hours 0.5 --strategy reborn-at-multiple:2 --sample 60 --csv " + csv + " --chart " + chart), 0)
      << Read("err.txt");
  EXPECT_EQ(Read("run.csv").rfind("time_s,money,income_per_s,level,recoin,cumulated_recoin,", 0), 0u);
  EXPECT_NE(Read("run.html").find("<svg"), std::string::npos);
  const std::string out = Read("out.txt");
  EXPECT_NE(out.find("reborn-at-multiple:2, 0:30:00 of game time"), std::string::npos) << out;
  EXPECT_NE(out.find("game hours per wall second"), std::string::npos);
  // Not a terminal: no progress bar.
  EXPECT_EQ(Read("err.txt"), "");
}

TEST_F(SimulateCommandTest, ComparesStrategiesAndFindsTheBestGain) {
  const std::string chart = (dir_ / "compare.svg").string();
  ASSERT_EQ(Run("--hours 0.25 --compare greedy,reborn-at-gain:2 --chart " + chart), 0) << Read("err.txt");
  const std::string out = Read("out.txt");
  EXPECT_NE(out.find("| reached | greedy | reborn-at-gain:2 |"), std::string::npos) << out;
  EXPECT_NE(out.find("| longest wait to buy, first 2 h |"), std::string::npos) << out;
  EXPECT_NE(Read("compare.svg").find(">reborn-at-gain:2<"), std::string::npos);

  ASSERT_EQ(Run("--hours 0.1 --strategy best"), 0) << Read("err.txt");
  const std::string best = Read("out.txt");
  for (double gain : kBestGains) {
    char name[48];
    // The space after the number ends the match, so a gain of 2 cannot be satisfied by the line
    // for a gain of 2.5.
    std::snprintf(name, sizeof name, "best: reborn-at-gain:%g ", gain);
    EXPECT_NE(best.find(name), std::string::npos) << name << best;
  }
  EXPECT_NE(best.find("simulate: reborn-at-gain:"), std::string::npos) << best;  // the kept run's report

  // Another balance file: a missing or broken one is refused before any play.
  std::ofstream(dir_ / "broken.json") << "{\"generators\": 3}";
  EXPECT_EQ(Run("--balance " + (dir_ / "broken.json").string()), 1);
  EXPECT_NE(Read("err.txt").find("broken.json"), std::string::npos);
  EXPECT_EQ(Read("out.txt"), "");
}

TEST_F(SimulateCommandTest, RefusesBadArgumentsBeforeItPlays) {
  // Status 2 means the command line itself is wrong; status 1 means it reads well but names a file
  // that cannot be used.
  struct Case {
    std::string args;
    int status;
  };
  const std::vector<Case> cases = {
      {"--strategy hoard", 2},
      {"--hours -1", 2},
      {"--hours", 2},
      {"--chart out.png", 2},
      {"--sample 0", 2},
      {"--frobnicate", 2},
      {"--csv " + (dir_ / "no/such/dir/run.csv").string(), 1},
      {"--strategy reborn-at-gain:1", 2},
      {"--compare greedy,hoard", 2},
      {"--compare greedy,best --csv run.csv", 2},
      {"--balance " + (dir_ / "no/such/balance.json").string(), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(Run(c.args), c.status);
    // Empty output shows that the refusal came before any play, even where, as with the missing
    // directory, the strategy itself was fine.
    EXPECT_EQ(Read("out.txt"), "");
    EXPECT_NE(Read("err.txt").find("kilowatt simulate:"), std::string::npos);
  }
}

}  // namespace
}  // namespace kw::sim
