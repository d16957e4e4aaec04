// What a simulated run writes: the samples and firsts, the CSV, the chart, and the command
// that puts them in files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/scrGameManager.h"
#include "generators/scrGeneratorItem.h"
#include "scenes/scenes.h"
#include "sim/record.h"
#include "sim/strategies.h"

namespace kw::sim {
namespace {

// Splits one CSV line, quotes and all.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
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

struct Ran {
  std::unique_ptr<SimGame> game;
  std::unique_ptr<Recorder> rec;
};

// `hours` of a strategy on `data`, sampled every `sample` seconds.
Ran RunOn(const GameData& data, const char* strategy, double hours, double sample) {
  Ran r;
  r.game = std::make_unique<SimGame>(data);
  r.rec = std::make_unique<Recorder>(*r.game, sample);
  std::unique_ptr<Player> p = MakePlayer(*ParseStrategy(strategy), r.game->Step());
  Simulate(*r.game, *p, std::llround(hours * 3600 / r.game->Step()), r.rec.get());
  r.rec->Finish(*r.game);
  return r;
}

// Names that a CSV and an SVG must take care of.
GameData AwkwardNames() {
  GameData d = ShippedData();
  d.generators[0].name = "Farm, \"big\"";
  d.generators[1].name = "Sun & <Moon>";
  return d;
}

TEST(SimRecord, SamplesComeAtTheIntervalAndAtEveryFirstWithItsState) {
  Ran r = RunOn(ShippedData(), "reborn-at-eligible", 1, 60);
  const std::vector<Sample>& samples = r.rec->Samples();
  std::set<long long> regular;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (i) {
      EXPECT_LE(samples[i - 1].seconds, samples[i].seconds);
    }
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
    auto at = std::find_if(samples.begin(), samples.end(), [&](const Sample& s) {
      return s.seconds == m.seconds && s.events.find(m.text) != std::string::npos;
    });
    ASSERT_NE(at, samples.end());
    if (m.kind == Marker::Kind::generator) {
      EXPECT_GE(at->units[static_cast<size_t>(m.gen)], 1);
    }
    if (m.kind == Marker::Kind::reborn) {
      EXPECT_EQ(at->level, m.number + 1);
    }
  }
  // A generator is first bought once, however often reborns take it away.
  std::set<int> bought;
  for (const Marker& m : r.rec->Markers())
    if (m.kind == Marker::Kind::generator) {
      EXPECT_TRUE(bought.insert(m.gen).second) << m.text;
    }

  // The pacing list: generators in the order bought, one first manager, reborns 1 to 3.
  std::vector<std::string> pacing;
  for (const PacingLine& p : Pacing(*r.rec)) pacing.push_back(p.what);
  EXPECT_EQ(std::count(pacing.begin(), pacing.end(), "reborn 1"), 1);
  EXPECT_EQ(std::count(pacing.begin(), pacing.end(), "reborn 4"), 0);
  EXPECT_EQ(std::count_if(pacing.begin(), pacing.end(), [](const std::string& s) { return s.rfind("first manager", 0) == 0; }), 1);
}

TEST(SimRecord, TheCsvHasOneRowPerSampleWithExactAmounts) {
  Ran r = RunOn(AwkwardNames(), "greedy", 0.25, 30);
  std::stringstream out;
  WriteCsv(out, *r.rec);
  std::string line;
  ASSERT_TRUE(std::getline(out, line));
  const std::vector<std::string> header = Fields(line);
  ASSERT_EQ(header.size(), 6 + 9 + 1u);
  EXPECT_EQ(header[0], "time_s");
  EXPECT_EQ(header[6], "Farm, \"big\" units");
  EXPECT_EQ(header.back(), "events");
  size_t rows = 0;
  std::vector<std::string> last;
  while (std::getline(out, line)) {
    last = Fields(line);
    ASSERT_EQ(last.size(), header.size()) << line;
    EXPECT_TRUE(IsDecimalInteger(last[1])) << line;
    ++rows;
  }
  EXPECT_EQ(rows, r.rec->Samples().size());
  // The last row is the end of the run, to the unit.
  EXPECT_EQ(last[1], ToDecimal(r.game->Gm().currentMoney));
  EXPECT_EQ(last[6], std::to_string(r.game->Gm().gens[0]->currentGenCount));
  std::stringstream all;
  WriteCsv(all, *r.rec);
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
  for (const char* part : {">money<", ">income per second<", ">level<", ">recoin<", ">cumulated recoin<", ">R1<",
                           "Sun &amp; &lt;Moon&gt;", "a note"}) {
    EXPECT_NE(s.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(s.find("<Moon>"), std::string::npos);
  EXPECT_EQ(s.find("href"), std::string::npos);  // nothing from outside
  const std::string h = html.str();
  EXPECT_EQ(h.rfind("<!doctype html>", 0), 0u);
  EXPECT_NE(h.find("<td>reborn 1</td>"), std::string::npos);
  EXPECT_NE(h.find(s), std::string::npos);
}

class SimulateCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("kw-sim-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  int Run(const std::string& args) {
    const std::string cmd = std::string(KW_KILOWATT_BIN) + " simulate " + args + " >" + (dir_ / "out.txt").string() +
                            " 2>" + (dir_ / "err.txt").string();
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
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

TEST_F(SimulateCommandTest, RefusesBadArgumentsBeforeItPlays) {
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(Run(c.args), c.status);
    EXPECT_EQ(Read("out.txt"), "");
    EXPECT_NE(Read("err.txt").find("kilowatt simulate:"), std::string::npos);
  }
}

}  // namespace
}  // namespace kw::sim
