// `kilowatt soak [--hours N] [--seed S] [--store PATH]`: an automated player plays the real
// game scene for N simulated hours (a year by default) in short sessions with long gaps
// (background, clean restarts, killed runs, clock jumps), and the game's invariants are
// checked after every simulated hour.
#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace kw {
class scrGameManager;
class PrefStore;
}  // namespace kw

namespace kw::soak {

struct Options {
  double hours = 8760;
  std::uint64_t seed = 1;
  std::string storePath;  // empty: a store in memory
  int progressLines = 20;  // about this many progress lines over the run; 0 for none
};

struct Report {
  int hours = 0;  // simulated hours completed and checked
  double wallSeconds = 0;
  long long frames = 0;
  int restarts = 0, kills = 0, reborns = 0, purchases = 0, clockJumps = 0;
  int warnings = 0, errors = 0;
  std::vector<std::string> breaks;  // what broke, at the first hour that broke anything
  bool ok() const { return breaks.empty(); }
};

Report Run(const Options& options, std::ostream& progress);

// Broken invariants of a running game and its store, one line each: money or counts out of
// range, a float that is not finite, a stored value the start-up check would repair, a store
// that does not survive export and import unchanged.
std::vector<std::string> InvariantBreaks(const scrGameManager& gm, const PrefStore& store);

}  // namespace kw::soak

int SoakCommand(int argc, char** argv);
