// The real driver killed at random moments while it plays and saves, again and again on the
// same save: each time the file reopens sound and holds exactly what the last flush wrote,
// or the one before when the kill came inside the last one. Never a mix of two.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hosts/native/sqlite_pref_store.h"
#include "save_fixture.h"

namespace kw {
namespace {

using Values = std::map<std::string, PrefValue>;

std::string Unhex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

// One line of the store's flush trace back into the state it was about to commit.
Values ParseTraceLine(const std::string& line) {
  Values v;
  std::istringstream in(line);
  std::string entry;
  while (in >> entry) {
    const size_t eq = entry.find('=');
    const std::string key = Unhex(entry.substr(0, eq));
    const char kind = entry[eq + 1];
    const std::string rest = entry.substr(eq + 2);
    if (kind == 'i') {
      v[key] = static_cast<std::int32_t>(std::stol(rest));
    } else if (kind == 'f') {
      const auto bits = static_cast<std::uint32_t>(std::stoul(rest, nullptr, 16));
      float f;
      std::memcpy(&f, &bits, sizeof f);
      v[key] = f;
    } else {
      v[key] = Unhex(rest);
    }
  }
  return v;
}

std::vector<Values> ReadTrace(const std::string& path) {
  std::vector<Values> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) out.push_back(ParseTraceLine(line));
  return out;
}

std::string Describe(const Values& v) {
  std::string out;
  for (const auto& [key, value] : v) {
    out += key + "=";
    if (auto* i = std::get_if<std::int32_t>(&value))
      out += std::to_string(*i);
    else if (auto* f = std::get_if<float>(&value))
      out += std::to_string(*f);
    else
      out += "\"" + std::get<std::string>(value) + "\"";
    out += " ";
  }
  return out;
}

// Plays and saves all the time: purchases, taps, cycles paying out, pauses and the back key
// (both flush), a restart now and then. Far longer than any run lasts before its kill.
std::string Script() {
  std::string s = "tap lang0\ntap skipButton\nadvance 0.5\n";
  for (int i = 0; i < 20000; ++i) {
    const std::string row = "gen" + std::to_string(i % 3);
    s += "tap " + row + "/buyButton\ntap gen0/buyButton\ntap " + row + "/genButton\ntap gen0/genButton\n";
    s += "advance 1.5 0.25\n";
    s += i % 2 ? "pause\nsleep 30\nresume\n" : "key Escape\nadvance 0.1\nresume\n";
    if (i % 25 == 24) s += "restart\nadvance 0.5\n";
  }
  return s;
}

struct Round {
  bool killed = false;
  int flushes = 0;
};

// Starts the driver on the store, lets it run `ms` milliseconds, kills it.
Round PlayAndKill(const std::string& scriptPath, const std::string& store, const std::string& trace, int ms) {
  std::filesystem::remove(trace);
  const pid_t child = fork();
  if (child == 0) {
    const int in = open(scriptPath.c_str(), O_RDONLY);
    const int null = open("/dev/null", O_WRONLY);
    if (in < 0 || null < 0) _exit(126);
    dup2(in, 0);
    dup2(null, 1);
    dup2(null, 2);
    setenv("KW_STORE_TRACE", trace.c_str(), 1);
    execl(KW_KILOWATT_BIN, KW_KILOWATT_BIN, "run", "-", "--store", store.c_str(), "--clock", "2026-05-01 08:00:00",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  Round r;
  if (child < 0) return r;
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  r.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  return r;
}

TEST(Crash, KilledAtRandomMomentsTheSaveHoldsTheLastFlushedState) {
  const savetest::TempDir dir("crash");
  const std::string store = dir.File("save.db");
  const std::string trace = dir.File("flushes.trace");
  const std::string script = dir.File("play.script");
  std::ofstream(script) << Script();

  constexpr int kKills = 40;
  std::mt19937 rng(20260501);
  std::uniform_int_distribution<int> delay(5, 450);
  Values before;  // what the previous kill left: empty for a new save
  int flushes = 0, midFlushKills = 0;
  for (int k = 0; k < kKills; ++k) {
    SCOPED_TRACE("kill " + std::to_string(k + 1));
    const Round r = PlayAndKill(script, store, trace, delay(rng));
    ASSERT_TRUE(r.killed) << "the driver ended before its kill";
    const std::vector<Values> flushed = ReadTrace(trace);
    flushes += static_cast<int>(flushed.size());

    ASSERT_EQ(savetest::IntegrityCheck(store), "ok");
    SqlitePrefStore reopened(store);
    ASSERT_TRUE(reopened.ok()) << reopened.error();
    ASSERT_TRUE(reopened.KeptAside().empty()) << reopened.Notice();
    const Values now = reopened.All();
    // The last flush either committed, or died inside its commit and left the one before.
    const Values& last = flushed.empty() ? before : flushed.back();
    const Values& previous = flushed.size() >= 2 ? flushed[flushed.size() - 2] : before;
    if (now != last) {
      ASSERT_EQ(now, previous) << "the save is neither the last flushed state nor the one before:\n  now:  "
                               << Describe(now) << "\n  last: " << Describe(last) << "\n  previous: " << Describe(previous);
      ++midFlushKills;
    }
    before = now;
  }
  // The kills came while the game was saving, not only before its first save.
  EXPECT_GT(flushes, kKills);
  EXPECT_FALSE(before.empty());
  std::cout << "[ crash    ] " << kKills << " kills survived; " << flushes << " flushes traced, " << midFlushKills
            << " kills inside a flush\n";
}

}  // namespace
}  // namespace kw
