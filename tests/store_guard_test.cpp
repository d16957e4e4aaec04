// The device store against the files and processes that used to lose a game without a word:
// another program's database, a second process on the same save, a value wider than the
// game's integers, a read-only file and a disk that fills during play.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sqlite3.h>

#include "hosts/native/sqlite_pref_store.h"
#include "platform/log.h"
#include "save_fixture.h"

namespace kw {
namespace {

namespace fs = std::filesystem;
using savetest::ReadAll;
using savetest::TempDir;

void Sql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

struct RunResult {
  int status;
  std::string err;
};

// `kilowatt run` on `store` with the script, behind `prefix` (a command that runs it as
// another user, or in another mount namespace).
RunResult Kilowatt(const TempDir& d, const std::string& store, const std::string& script, const std::string& prefix = "") {
  const std::string scriptPath = d.File("script.txt"), err = d.File("err.txt");
  std::ofstream(scriptPath) << script;
  const std::string cmd = prefix + std::string(KW_KILOWATT_BIN) + " run " + scriptPath + " --store " + store +
                          " --clock '2026-03-01 09:00:00' >/dev/null 2>" + err;
  const int raw = std::system(cmd.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadAll(err)};
}

const char* kIntoGameAndBuy = "tap lang0\ntap skipButton\nadvance 2.5\ntap gen0/buyButton\nadvance 1\nquit\n";

TEST(StoreGuard, AnotherProgramsDatabaseIsRefusedAndNeverWritten) {
  TempDir d("foreign");
  const std::string path = d.File("notes.db");
  Sql(path, "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes (body) VALUES ('keep me')");
  const std::string before = ReadAll(path);
  {
    SqlitePrefStore s(path);
    EXPECT_EQ(s.State(), StoreState::Foreign);
    EXPECT_TRUE(s.Refused());
    EXPECT_NE(s.StateMessage().find("is not a Kilowatt save"), std::string::npos) << s.StateMessage();
    s.SetString("money", "50");
    EXPECT_FALSE(s.Flush());
  }
  const RunResult r = Kilowatt(d, path, kIntoGameAndBuy);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(path + " is not a Kilowatt save"), std::string::npos) << r.err;
  EXPECT_TRUE(ReadAll(path) == before) << "the other program's file was changed";
  for (const char* suffix : {"-wal", "-shm", "-journal"}) EXPECT_FALSE(fs::exists(path + suffix)) << suffix;
}

TEST(StoreGuard, ASecondStoreOnTheSameFileIsRefusedUntilTheFirstCloses) {
  TempDir d("twice");
  const std::string path = d.File("save.db");
  {
    SqlitePrefStore first(path);
    ASSERT_EQ(first.State(), StoreState::Ok) << first.error();
    first.SetString("money", "777");
    ASSERT_TRUE(first.Flush());
    SqlitePrefStore second(path);
    EXPECT_EQ(second.State(), StoreState::InUse);
    EXPECT_TRUE(second.All().empty());
    // The other process of the game is the case that matters: SQLite alone would let it in.
    const RunResult r = Kilowatt(d, path, kIntoGameAndBuy);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("is in use by another kilowatt process"), std::string::npos) << r.err;
  }
  SqlitePrefStore after(path);
  EXPECT_EQ(after.State(), StoreState::Ok);
  EXPECT_EQ(after.GetString("money", ""), "777");
}

TEST(StoreGuard, AnIntegerWiderThanTheGamesIsLeftOutNotCut) {
  TempDir d("wide");
  const std::string path = d.File("save.db");
  { SqlitePrefStore make(path); make.SetInt("teslaCoin", 5); ASSERT_TRUE(make.Flush()); }
  // 2^32 + 7 would read back as 7 if cut to its low 32 bits.
  Sql(path, "UPDATE prefs SET ival = 4294967303 WHERE key = 'teslaCoin'");
  CapturingLog log;
  SqlitePrefStore s(path, &log);
  EXPECT_FALSE(s.HasKey("teslaCoin"));
  EXPECT_TRUE(log.Contains("The saved value of teslaCoin (4294967303) is too large for it; it is left out"));
}

// A save that cannot be opened is told apart from one that cannot be read: nothing is kept
// aside, and every save that fails says where and why.
TEST(StoreGuard, AStoreThatCannotBeOpenedIsNotCalledUnreadable) {
  TempDir d("unreachable");
  const std::string path = d.File("no-such-folder/save.db");
  CapturingLog log;
  SqlitePrefStore s(path, &log);
  EXPECT_EQ(s.State(), StoreState::Unreachable);
  EXPECT_EQ(s.StateMessage().find("could not be read"), std::string::npos) << s.StateMessage();
  EXPECT_NE(s.StateMessage().find("The save at " + path + " could not be opened"), std::string::npos)
      << s.StateMessage();
  s.SetString("money", "50");
  EXPECT_FALSE(s.Flush());
  EXPECT_TRUE(s.LastFlushFailed());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
  EXPECT_NE(log.Lines()[0].text.find("The game could not be saved to " + path + " (it could not be opened"),
            std::string::npos)
      << log.Lines()[0].text;
}

// Another program holds a write lock past the busy timeout: the flush fails with the reason,
// keeps every change, and the next one after the lock goes writes them all.
TEST(StoreGuard, AFlushBehindAnotherProgramsLockFailsAndTheNextOneWritesEverything) {
  TempDir d("locked");
  const std::string path = d.File("save.db");
  {
    CapturingLog log;
    SqlitePrefStore s(path, &log);
    s.SetString("money", "10");
    ASSERT_TRUE(s.Flush());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    s.SetString("money", "20");
    s.SetInt("g0", 3);
    EXPECT_FALSE(s.Flush());
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_NE(log.Lines().back().text.find("The game could not be saved to " + path +
                                           " (another program holds it locked"),
              std::string::npos)
        << log.Lines().back().text;
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(s.Flush());
    EXPECT_FALSE(s.LastFlushFailed());
    EXPECT_TRUE(log.Contains("The game was saved to " + path + " again"));
  }
  SqlitePrefStore reopened(path);
  EXPECT_EQ(reopened.GetString("money", ""), "20");
  EXPECT_EQ(reopened.GetInt("g0", 0), 3);
}

bool Root() { return ::geteuid() == 0; }

// Root writes to any file, so the read-only save is tried as the unprivileged user.
TEST(StoreGuard, AReadOnlySaveIsPlayedAndEveryFailedSaveIsReported) {
  if (!Root() || std::system("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "needs root and setpriv";
  TempDir d("readonly");
  ::chmod(d.dir.c_str(), 0777);
  const std::string path = d.File("save.db");
  ASSERT_EQ(Kilowatt(d, path, kIntoGameAndBuy).status, 0);
  const std::string before = ReadAll(path);
  const RunResult r = Kilowatt(d, path, "advance 2.5\ntap gen0/buyButton\nadvance 1\nquit\n",
                         "setpriv --reuid=65534 --regid=65534 --clear-groups ");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("the last save to " + path + " failed: The game could not be saved to " + path +
                       " (writing to it is not allowed"),
            std::string::npos)
      << r.err;
  EXPECT_TRUE(ReadAll(path) == before);
}

// A disk of 200 KiB in a mount namespace of its own, filled while the game plays.
TEST(StoreGuard, ADiskThatFillsDuringPlayEndsTheRunWithAnError) {
  if (!Root() || std::system("unshare -m true 2>/dev/null") != 0) GTEST_SKIP() << "needs a mount namespace";
  TempDir d("full");
  const std::string mnt = d.File("disk");
  fs::create_directories(mnt);
  const std::string path = mnt + "/save.db";
  // One run: it plays into the game on the small disk, the disk is filled (the script's
  // steps arrive on standard input only after), then a purchase and a few seconds of play.
  const std::string script = d.File("inner.sh");
  std::ofstream(script) << "mount -t tmpfs -o size=200k tmpfs " << mnt << " || exit 99\n"
                        << "( printf 'tap lang0\\ntap skipButton\\nadvance 2.5\\n'; sleep 1; dd if=/dev/zero of=" << mnt
                        << "/filler bs=4k 2>/dev/null; printf 'tap gen0/buyButton\\nadvance 6\\nquit\\n' ) | "
                        << KW_KILOWATT_BIN << " run - --store " << path << " --clock '2026-03-01 09:00:00' >/dev/null\n";
  const std::string err = d.File("err.txt");
  const int raw = std::system(("unshare -m sh " + script + " 2>" + err).c_str());
  const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  if (status == 99) GTEST_SKIP() << "no tmpfs here";
  const std::string text = ReadAll(err);
  EXPECT_EQ(status, 1) << text;
  EXPECT_NE(text.find("The game could not be saved to " + path + " (the disk is full"), std::string::npos) << text;
}

}  // namespace
}  // namespace kw
