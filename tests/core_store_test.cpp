// The device store under the saved game: what survives an interrupted run, and keys and
// values that would break a query built from text.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core_fixture.h"
#include "hosts/native/sqlite_pref_store.h"

namespace kw::coretest {
namespace {

using Values = std::map<std::string, PrefValue>;

// Commits exactly the four entries of kFlushed, so the two must be changed together: both
// interruption tests compare the whole store with that map. The entries cover text, whole numbers
// and a fraction, the three kinds that a PrefValue is read back as in these tests.
void WriteFlushed(PrefStore& s) {
  s.SetString("money", "100");
  s.SetInt("g0", 3);
  s.SetFloat("boostDuration", 2.5f);
  s.SetInt("g5", 1);
  s.Flush();
}

// Writes after the flush that must not survive.
void WriteUnflushed(PrefStore& s) {
  // Each write would show differently if it reached the file: money as 999, an extra g1, a missing
  // g0. DeleteAll comes last, so if all of them got through the store would be empty.
  s.SetString("money", "999");
  s.SetInt("g1", 4);
  s.DeleteKey("g0");
  s.DeleteAll();
}

// The explicit std::string and std::int32_t choose the variant's alternative, which the comparison
// checks along with the value. 2.5 is exact in binary, so comparing floats for equality is sound
// here.
const Values kFlushed{{"money", std::string("100")},
                      {"g0", std::int32_t{3}},
                      {"boostDuration", 2.5f},
                      {"g5", std::int32_t{1}}};

TEST(CoreStore, ReopenedAfterAnInterruptedRunHoldsTheLastFlush) {
  TempDbPath db("interrupted");
  {
    SqlitePrefStore s(db.path);
    ASSERT_TRUE(s.ok()) << s.error();
    WriteFlushed(s);
    // Still pending when the block ends: the destructor closes the store with no second flush.
    WriteUnflushed(s);
  }
  SqlitePrefStore reopened(db.path);
  ASSERT_TRUE(reopened.ok()) << reopened.error();
  EXPECT_EQ(reopened.All(), kFlushed);
}

// Here no destructor runs, unlike in the test above. The pipe orders the two processes: the parent
// kills only after the child reports that its writes are done.
TEST(CoreStore, ProcessKilledBetweenWrites) {
  TempDbPath db("killed");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    // Opened after the fork, because an SQLite connection must not be carried from one process
    // into another.
    SqlitePrefStore s(db.path);
    WriteFlushed(s);
    s.SetString("money", "999");
    s.SetInt("g1", 4);
    char done = 1;
    // _exit skips the exit handlers inherited from the test program. The parent then reads 0 bytes
    // and fails its check.
    if (write(ready[1], &done, 1) != 1) _exit(2);
    // Keeps the store open with its writes pending. pause returns after a handled signal, hence
    // the loop.
    for (;;) pause();
  }
  // While the parent held a write end, its read would block forever if the child died early; now
  // it gets end of file.
  close(ready[1]);
  char done = 0;
  ASSERT_EQ(read(ready[0], &done, 1), 1);
  close(ready[0]);
  kill(child, SIGKILL);
  int status = 0;
  // Waits until the child is really gone, and its locks on the file with it, before the file is
  // reopened.
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  SqlitePrefStore reopened(db.path);
  ASSERT_TRUE(reopened.ok()) << reopened.error();
  EXPECT_EQ(reopened.All(), kFlushed);
}

TEST(CoreStore, KeysAndValuesAreDataNotQueryText) {
  const Values odd{
      {"it's", std::string("a'b")},
      {"\"; DROP TABLE prefs; --", std::string("'); DELETE FROM prefs; --")},
      {"semi;colon", std::int32_t{-7}},
      {"quote\"d", 0.125f},
      {"money", std::string("1'0\"0;")},
      {"", std::string("empty key")},
  };
  TempDbPath db("quoting");
  {
    SqlitePrefStore s(db.path);
    ASSERT_TRUE(s.ok()) << s.error();
    // Each value goes through the setter of its own type, so the reopened map must match in type
    // as well as in value.
    for (auto& [k, v] : odd) {
      if (auto* i = std::get_if<std::int32_t>(&v)) s.SetInt(k, *i);
      else if (auto* f = std::get_if<float>(&v)) s.SetFloat(k, *f);
      else s.SetString(k, std::get<std::string>(v));
    }
    ASSERT_TRUE(s.Flush()) << s.error();
  }
  {
    SqlitePrefStore reopened(db.path);
    ASSERT_TRUE(reopened.ok()) << reopened.error();
    EXPECT_EQ(reopened.All(), odd);
    reopened.DeleteKey("it's");
    ASSERT_TRUE(reopened.Flush());
  }
  SqlitePrefStore again(db.path);
  // Exactly one entry may go: six become five. A delete whose key was read as query text could
  // remove none or several.
  EXPECT_EQ(again.All().size(), odd.size() - 1);
  EXPECT_FALSE(again.HasKey("it's"));
}

}  // namespace
}  // namespace kw::coretest
