// The headless driver as a script author meets it: steps, printing, errors with line
// numbers, and a store that outlives the run.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sqlite3.h>

namespace {

struct RunResult {
  int status;
  std::string out;
  std::string err;
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class KilowattRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("kw-cli-" + std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  RunResult Run(const std::string& script, const std::string& extra = "") {
    std::string scriptPath = (dir_ / "script.txt").string();
    std::ofstream(scriptPath) << script;
    std::string out = (dir_ / "out.txt").string(), err = (dir_ / "err.txt").string();
    std::string cmd = std::string(KW_KILOWATT_BIN) + " run " + scriptPath + " --store " + Store() +
                      " --clock '2026-03-01 09:00:00' " + extra + " >" + out + " 2>" + err;
    int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(out), Slurp(err)};
  }
  std::string Store() const { return (dir_ / "save.db").string(); }

  std::filesystem::path dir_;
};

// Past the tutorial into the game scene.
const char* kIntoGame =
    "tap lang0\n"
    "tap skipButton\n"
    "advance 2.5\n";

TEST_F(KilowattRun, PlaysTheGameAndPrintsOneLinePerPrintingStep) {
  RunResult r = Run(std::string(kIntoGame) +
                    "text currentMoneyDisplayer\n"
                    "tap gen0/buyButton\n"
                    "text gen0/genCount\n"
                    "store g0\n"
                    "shown loadingScreen\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "50\n1\n1\nhidden\n");
}

TEST_F(KilowattRun, StoreOutlivesTheRunAndRestartReadsIt) {
  RunResult first = Run(std::string(kIntoGame) + "tap gen0/buyButton\nquit\n");
  ASSERT_EQ(first.status, 0) << first.err;
  // A later run on the same store goes straight to the game with the unit kept.
  RunResult second = Run("advance 2.5\ntext gen0/genCount\nstore tutarial\n");
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.out, "1\n1\n");
}

TEST_F(KilowattRun, ErrorsNameTheScriptLineAndExitWithTwo) {
  struct Case {
    const char* script;
    const char* message;
  } cases[] = {
      {"advance 1\nfly away\n", ":2: unknown step 'fly'"},
      {"advance 1\n\n# a comment\ntap noSuchNode\n", ":4: unknown node 'noSuchNode'"},
      {"advance soon\n", ":1: 'soon' is not a number"},
      {"tap\n", ":1: 'tap' needs 1 argument(s)"},
  };
  for (const Case& c : cases) {
    RunResult r = Run(c.script);
    EXPECT_EQ(r.status, 2) << c.script;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << " gave: " << r.err;
  }
}

TEST_F(KilowattRun, BalloonAdsAndSignInAreScripted) {
  // The balloon's offer is money (draw 0 < 80): 300 with nothing owned, paid for a watched video.
  RunResult r = Run(std::string(kIntoGame) +
                    "balloon\n"
                    "random 0\n"
                    "tap suprizeBallon\n"
                    "text textDisplayer\n"
                    "ad first closed\n"
                    "tap supriseWatchButton\n"
                    "text currentMoneyDisplayer\n"
                    "ad second ready\n"
                    "ad second finished\n"
                    "balloon\n"
                    "random 0\n"
                    "tap suprizeBallon\n"
                    "tap supriseWatchButton\n"
                    "text currentMoneyDisplayer\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // The first provider's one video was closed early: nothing; the second pays the offer.
  EXPECT_EQ(r.out, "300 Dollar!\n50\n350\n");

  RunResult failed = Run("signin fail\ntap lang0\ntap skipButton\nadvance 2.5\nlog\n");
  ASSERT_EQ(failed.status, 0) << failed.err;
  EXPECT_NE(failed.out.find("Google Play Login Failed | AuthenticateUser Status: False"), std::string::npos)
      << failed.out;
}

TEST_F(KilowattRun, BackKeySendsTheGameToTheBackgroundAndSaves) {
  RunResult r = Run(std::string(kIntoGame) +
                    "tap gen0/buyButton\n"
                    "tap gen0/genButton\n"
                    "key Escape\n"
                    "advance 0.1\n"
                    "store mt0\n"
                    "sleep 30\n"
                    "resume\n"
                    "advance 0.1\n"
                    "text gen0/genCount\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::string mt, count;
  std::getline(lines, mt);
  std::getline(lines, count);
  // The pause wrote the running cycle's remaining seconds.
  EXPECT_NE(mt, "(missing)");
  EXPECT_GT(std::stoi(mt), 0);
  EXPECT_EQ(count, "1");
}

}  // namespace

// Clock tricks, each a sequence of runs with the device clock where the player set it. The
// first run plays into the game and buys a unit, so that time away earns something.
class ClockTricks : public KilowattRun {
 protected:
  void SetUp() override {
    KilowattRun::SetUp();
    ASSERT_EQ(Run(std::string(kIntoGame) + "tap gen0/buyButton\nquit\n").status, 0);
    // Only a row with a manager earns while the game is closed.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Store().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO prefs (key, kind, ival) VALUES ('m0', 0, 1)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    quitAt_ = StoredLastQuit();
  }
  // One run from `clock`: plays `seconds`, prints whether the offline panel showed, quits.
  std::string Session(const std::string& clock, int seconds) {
    RunResult r = Run("advance 0.1\nshown idlePanel\nadvance " + std::to_string(seconds) + "\nquit\n",
                      "--clock '" + clock + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  }
  std::string StoredLastQuit() { return Run("store lastQuit\n").out; }
  std::string quitAt_;
};

TEST_F(ClockTricks, PlayWithTheClockSetBackAddsNoTimeAwayOnceItIsRight) {
  ASSERT_EQ(quitAt_, "2026-03-01 09:00:02\n");
  // Two days back: nothing is paid, and the last quit does not move back.
  EXPECT_EQ(Session("2026-02-27 09:00:10", 60), "hidden\n");
  EXPECT_EQ(StoredLastQuit(), "2026-03-01 09:01:02\n");
  // Set right, a minute after the session really ended: the minute played was no time away.
  EXPECT_EQ(Session("2026-03-01 09:01:02", 1), "hidden\n");
}

TEST_F(ClockTricks, AClockSetForwardThenBackPaysTheForwardTimeOnlyOnce) {
  EXPECT_EQ(Run("advance 0.1\nshown idlePanel\ntap idleCollectButton\nquit\n", "--clock '2026-03-03 09:00:02'").out,
            "shown\n");
  EXPECT_EQ(Session("2026-03-01 10:00:00", 5), "hidden\n");
  EXPECT_EQ(StoredLastQuit(), "2026-03-03 09:00:07\n");
  // Real time catching up with the forward clock pays nothing more.
  EXPECT_EQ(Session("2026-03-03 09:00:00", 1), "hidden\n");
}

TEST_F(ClockTricks, ARealAbsenceIsPaid) {
  EXPECT_EQ(Session("2026-03-01 11:00:00", 1), "shown\n");
  EXPECT_EQ(StoredLastQuit(), "2026-03-01 11:00:01\n");
}

// The process is killed (SIGKILL) while it waits for its next step: a purchase made just
// before is on disk, and the rest of play is at most five seconds behind.
class KilledRun : public KilowattRun {
 protected:
  std::string KillAfter(const std::string& steps) {
    const std::string fifo = (dir_ / "steps").string();
    const std::string cmd = "rm -f " + fifo + "; mkfifo " + fifo + " && (" + KW_KILOWATT_BIN + " run " + fifo +
                            " --store " + Store() + " --clock '2026-03-01 09:00:00' >/dev/null 2>&1 & pid=$!; exec 3>" +
                            fifo + "; printf '" + steps + "' >&3; sleep 1; kill -9 $pid; wait $pid; exit $?)";
    const int raw = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 128 + 9) << "the run was not killed";
    RunResult after = Run("store g0\nstore lastQuit\n");
    EXPECT_EQ(after.status, 0) << after.err;
    return after.out;
  }
};

TEST_F(KilledRun, APurchaseJustBeforeTheKillIsKept) {
  EXPECT_EQ(KillAfter("tap lang0\\ntap skipButton\\nadvance 2.5\\ntap gen0/buyButton\\nadvance 14\\n"
                      "tap gen0/buyButton\\n"),
            "2\n2026-03-01 09:00:16\n");
}

TEST_F(KilledRun, PlayIsAtMostFiveSecondsBehind) {
  const std::string out = KillAfter("tap lang0\\ntap skipButton\\nadvance 2.5\\ntap gen0/buyButton\\nadvance 13.4\\n");
  // 15.9 s played: the last save came at most 5 s before.
  const std::string lastQuit = out.substr(out.find('\n') + 1);
  EXPECT_GE(lastQuit, "2026-03-01 09:00:10\n");
  EXPECT_LE(lastQuit, "2026-03-01 09:00:15\n");
}
