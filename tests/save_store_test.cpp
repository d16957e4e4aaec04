// The device store when its file is unreadable, and when the process dies inside a flush.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sqlite3.h>

#include "core/save_transfer.h"
#include "hosts/native/sqlite_pref_store.h"
#include "save_fixture.h"

namespace kw {
namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, PrefValue>;
using savetest::IntegrityCheck;
using savetest::ReadAll;
using savetest::TempDir;
using savetest::WriteAll;

// Builds a real save file with enough rows to span several pages.
void WriteSave(const std::string& path, int rows) {
  // The store closes when this function returns, and only then do the callers read, cut or
  // overwrite the file's bytes.
  SqlitePrefStore s(path);
  // With 300 rows the values alone come to 60,000 bytes, nearly 15 pages of 4096.
  for (int i = 0; i < rows; ++i) s.SetString("key" + std::to_string(i), std::string(200, 'x'));
  s.SetString("money", "100");
  // A failed ASSERT leaves only this function; the calling test carries on.
  ASSERT_TRUE(s.Flush()) << s.error();
}

// Runs statements on the file through SQLite itself, outside the store.
void RawSql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* msg = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &msg), SQLITE_OK) << (msg ? msg : "");
  // SQLite allocated the message, so it must be freed with its own function, which also accepts
  // the null left by a successful run.
  sqlite3_free(msg);
  sqlite3_close(db);
}

// Matches on the start of the name, so the new save file and its journal files in the same folder
// are not counted.
std::vector<fs::path> Backups(const TempDir& d, const std::string& name) {
  std::vector<fs::path> out;
  for (auto& e : fs::directory_iterator(d.dir))
    if (e.path().filename().string().rfind(name + ".broken-", 0) == 0) out.push_back(e.path());
  return out;
}

TEST(SaveStore, AnUnreadableFileIsKeptAsideAndTheGameStartsAfresh) {
  struct Broken {
    const char* what;
    std::function<void(const std::string& path)> make;
  };
  const std::vector<Broken> files{
      {"text", [](const std::string& p) { WriteAll(p, "money=12345\nlevel=3\n"); }},
      {"random bytes",
       [](const std::string& p) {
         std::string bytes;
         // Fixed arithmetic instead of a random generator, so each run sees the same bytes. The
         // largest product is 8191 * 7919, about 65 million, which fits an int, and the first byte
         // is 13, so the file does not begin like a database.
         for (int i = 0; i < 8192; ++i) bytes += static_cast<char>((i * 7919 + 13) % 251);
         WriteAll(p, bytes);
       }},
      {"database header then garbage",
       [](const std::string& p) { WriteAll(p, std::string("SQLite format 3\0", 16) + std::string(4080, '\x5a')); }},
      {"a save cut in half",
       [](const std::string& p) {
         WriteSave(p, 300);
         const std::string whole = ReadAll(p);
         // The first page survives the cut, so the file still begins as a proper database and the
         // damage lies in the pages that are gone.
         WriteAll(p, whole.substr(0, whole.size() / 2));
       }},
      {"a save with its pages scribbled over",
       [](const std::string& p) {
         WriteSave(p, 300);
         std::string whole = ReadAll(p);
         // Starts 100 bytes into the second page and repeats at the same place in each later one.
         // The first page stays intact, so the header gives no hint of the damage.
         for (size_t i = 4096 + 100; i < whole.size(); i += 4096) whole.replace(i, 64, std::string(64, '\xff'));
         WriteAll(p, whole);
       }},
      {"a database of another shape", [](const std::string& p) { RawSql(p, "CREATE TABLE prefs (name TEXT, v BLOB)"); }},
  };
  for (const Broken& b : files) {
    SCOPED_TRACE(b.what);
    // Each case gets an emptied folder, which the check for exactly one backup depends on.
    TempDir d("aside");
    const std::string path = d.File("save.db");
    b.make(path);
    // Must be read before the store opens, because opening moves the broken file away and puts a
    // new one in its place.
    const std::string original = ReadAll(path);

    {
      SqlitePrefStore s(path);
      ASSERT_TRUE(s.ok()) << s.error();
      EXPECT_TRUE(s.All().empty());
      const auto backups = Backups(d, "save.db");
      ASSERT_EQ(backups.size(), 1u);
      EXPECT_EQ(s.KeptAside(), backups[0].string());
      EXPECT_TRUE(std::regex_match(backups[0].filename().string(), std::regex(R"(save\.db\.broken-\d{8}-\d{6})")))
          << backups[0];
      // Compared inside EXPECT_TRUE so that a failure does not print thousands of binary bytes.
      EXPECT_TRUE(ReadAll(backups[0].string()) == original) << "the kept file differs from the broken one";
      EXPECT_NE(s.Notice().find(path), std::string::npos) << s.Notice();
      EXPECT_NE(s.Notice().find(s.KeptAside()), std::string::npos) << s.Notice();

      s.SetString("money", "50");
      ASSERT_TRUE(s.Flush()) << s.error();
    }
    SqlitePrefStore reopened(path);
    // The backup from the first opening is still in the folder, but this opening moved nothing and
    // so has nothing to report.
    EXPECT_TRUE(reopened.KeptAside().empty());
    EXPECT_TRUE(reopened.Notice().empty());
    EXPECT_EQ(reopened.All(), (Values{{"money", std::string("50")}}));
  }
}

// Backup names carry a time stamp that counts whole seconds, so two openings in quick succession
// could ask for the same name. The second must get another one instead of replacing the first
// backup.
TEST(SaveStore, TwoBrokenFilesInOneSecondKeepTwoBackups) {
  TempDir d("twice");
  const std::string path = d.File("save.db");
  std::vector<std::string> kept;
  for (const char* junk : {"first junk", "second junk"}) {
    WriteAll(path, std::string(junk) + std::string(5000, '#'));
    SqlitePrefStore s(path);
    ASSERT_TRUE(s.ok()) << s.error();
    kept.push_back(s.KeptAside());
  }
  ASSERT_EQ(Backups(d, "save.db").size(), 2u);
  EXPECT_NE(kept[0], kept[1]);
  EXPECT_EQ(ReadAll(kept[0]).substr(0, 10), "first junk");
  EXPECT_EQ(ReadAll(kept[1]).substr(0, 11), "second junk");
}

// The temporary folder exists but "missing-folder" inside it does not. Failing to open is no proof
// of damage, so the store reports an error, moves nothing and refuses to flush.
TEST(SaveStore, AFileThatCannotBeReachedIsNotMoved) {
  TempDir d("unreachable");
  const std::string path = d.File("missing-folder/save.db");
  SqlitePrefStore s(path);
  EXPECT_FALSE(s.ok());
  EXPECT_TRUE(s.KeptAside().empty());
  EXPECT_TRUE(s.Notice().empty());
  EXPECT_FALSE(s.Flush());
}

// A file that does not exist counts as 0 bytes, so the journal can be polled before it appears.
off_t FileSize(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

// The process dies while a flush far larger than the cache is being written: part of the
// new state is already in the journal, none of it is committed.
TEST(SaveStore, AKillInsideALongFlushLeavesThePreviousFlushExactly) {
  // The second flush changes money, deletes g0 and resets boostDuration, while the other keys
  // stay. Any part of it that came through would therefore break the final comparison.
  const Values previous{{"money", std::string("123456")}, {"lastQuit", std::string("2026-01-01 12:00:00")},
                        {"g0", std::int32_t{12}},          {"mt0", std::int32_t{3}},
                        {"boostDuration", 17.5f},          {"teslaCoin", std::int32_t{40}}};
  // How far into the flush the kill comes: bytes of new journal written.
  for (off_t into : {off_t{1} << 20, off_t{6} << 20, off_t{14} << 20}) {
    SCOPED_TRACE(into);
    TempDir d("midflush");
    const std::string path = d.File("save.db");
    int toParent[2];
    ASSERT_EQ(pipe(toParent), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // After the fork both processes hold both ends of the pipe. The child leaves by _exit on
      // every path, so it does not run the test's destructors and delete the folder the parent
      // still needs.
      close(toParent[0]);
      auto say = [&](char c) {
        if (write(toParent[1], &c, 1) != 1) _exit(3);
      };
      // Opened after the fork, since an SQLite connection must not be carried into a child
      // process.
      SqlitePrefStore s(path);
      WriteValues(s, previous);
      if (!s.Flush()) _exit(2);
      say('A');
      s.SetString("money", "999999999");
      s.DeleteKey("g0");
      s.SetFloat("boostDuration", 0);
      // 80,000 values of 300 characters make 24 million bytes, well beyond the latest kill point
      // of 14 MiB, about 14.7 million.
      for (int i = 0; i < 80000; ++i) s.SetString("filler" + std::to_string(i), std::string(300, 'a' + i % 26));
      say('B');
      s.Flush();
      // Reached only when the flush has finished; the parent takes this byte as a sign that the
      // kill came too late.
      say('D');
      _exit(0);
    }
    // Without this the parent would hold the write end open itself, and its last read would wait
    // forever instead of seeing the end of the pipe.
    close(toParent[1]);
    char c = 0;
    ASSERT_EQ(read(toParent[0], &c, 1), 1);
    ASSERT_EQ(c, 'A');
    ASSERT_EQ(read(toParent[0], &c, 1), 1);
    ASSERT_EQ(c, 'B');
    const off_t before = FileSize(path + "-wal");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (FileSize(path + "-wal") < before + into && std::chrono::steady_clock::now() < deadline) {
      // Ends the wait early if the child has already gone. The later waitpid then leaves status at
      // 0, which fails the check for a signal.
      if (waitpid(child, nullptr, WNOHANG) == child) break;
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    // SIGKILL cannot be caught, so the child gets no chance to roll back, close the database or
    // run a destructor.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the flush ended before the kill";
    ASSERT_EQ(read(toParent[0], &c, 1), 0) << "the flush ended before the kill";
    close(toParent[0]);
    EXPECT_GE(FileSize(path + "-wal"), before + into);

    EXPECT_EQ(IntegrityCheck(path), "ok");
    SqlitePrefStore reopened(path);
    ASSERT_TRUE(reopened.ok()) << reopened.error();
    EXPECT_TRUE(reopened.KeptAside().empty());
    // SQLite ignores journal entries that have no commit after them, so the old money, the deleted
    // g0 and the old boost are all back, and no filler key exists.
    EXPECT_EQ(reopened.All(), previous);
  }
}

// The driver on a save that is not a database: it plays on a new file, and the old one is kept.
TEST(SaveStore, TheDriverPlaysOnAfterAnUnreadableSave) {
  TempDir d("driver");
  const std::string path = d.File("save.db");
  const std::string junk = "this was never a database " + std::string(3000, '?');
  WriteAll(path, junk);
  const std::string script = d.File("play.script");
  std::ofstream(script) << "tap lang0\ntap skipButton\nadvance 1\ntap gen0/buyButton\npause\nstore g0\nstore money\n";
  // Error output is merged in so a failure can show it. The first two lines must still be the
  // values of g0 and money, so nothing may be printed ahead of them.
  const std::string cmd = std::string(KW_KILOWATT_BIN) + " run " + script + " --store " + path + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[256];
  while (fgets(buf, sizeof buf, p)) out += buf;
  ASSERT_EQ(pclose(p), 0) << out;
  // One potato farm bought out of the 50 of a new game.
  std::istringstream lines(out);
  std::string g0, money;
  std::getline(lines, g0);
  std::getline(lines, money);
  EXPECT_EQ(g0, "1") << out;
  EXPECT_LT(std::stoi(money), 50) << out;

  const auto backups = Backups(d, "save.db");
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_TRUE(ReadAll(backups[0].string()) == junk);
  SqlitePrefStore reopened(path);
  EXPECT_TRUE(reopened.KeptAside().empty());
  // Read from the file after the driver has ended, so the purchase was saved in the new database
  // and not only held in memory.
  EXPECT_EQ(reopened.GetInt("g0", 0), 1);
}

}  // namespace
}  // namespace kw
