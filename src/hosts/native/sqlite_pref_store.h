// The native preference store: an SQLite file with one table of typed values. Writes stay
// in memory until Flush, which writes them in one transaction, so a file reopened after a
// crash holds exactly the last flushed state.
//
// A file that is not a database, is damaged or holds a table we cannot read is kept aside
// under a dated name (<path>.broken-YYYYMMDD-HHMMSS) and the store starts empty on a new file;
// Notice() then says so, for the front end to log as an error.
//
// A file that cannot be reached (permissions, a missing folder) or that is read-only is left
// alone: the game plays on from what could be read, every failed flush logs the file and
// SQLite's reason, and LastFlushFailed() tells the front end to end with an error. An SQLite
// file of another program (tables of its own, no `prefs`) is never written to, and neither
// is a file another process of the game holds: both are refused, for the front end to stop.
//
// With KW_STORE_TRACE set to a file name, every flush appends the whole state it is about to
// commit to that file, one line per flush: the crash test's record of what was flushed.
#pragma once
#include <set>
#include <string>

#include "platform/pref_store.h"

struct sqlite3;

namespace kw {

class Log;

enum class StoreState {
  Ok,
  ReadOnly,     // read, but every write is refused
  Unreachable,  // could not be opened at all: the game starts afresh in memory
  Foreign,      // another program's database: refused, never written
  InUse,        // another process of the game has it open: refused
};

class SqlitePrefStore : public PrefStore {
 public:
  // Opens or creates the file. ok() tells whether it could be read; a store that failed
  // to open keeps working in memory and reports its error.
  // `log` (when given) hears of every failed flush and of stored values that were left out.
  explicit SqlitePrefStore(const std::string& path, Log* log = nullptr);
  ~SqlitePrefStore() override;
  SqlitePrefStore(const SqlitePrefStore&) = delete;
  SqlitePrefStore& operator=(const SqlitePrefStore&) = delete;

  bool ok() const { return db_ != nullptr; }
  const std::string& error() const { return error_; }
  // Where an unreadable file was moved (empty when none was), and the line to log about it.
  const std::string& KeptAside() const { return keptAside_; }
  const std::string& Notice() const { return notice_; }
  StoreState State() const { return state_; }
  // The game must not run on this store (another program's file, or one held by another process).
  bool Refused() const { return state_ == StoreState::Foreign || state_ == StoreState::InUse; }
  // The error line for a state other than Ok, naming the file.
  std::string StateMessage() const;
  // The last flush that had something to write did not write it.
  bool LastFlushFailed() const { return lastFlushFailed_; }

  void DeleteKey(const std::string& key) override;
  void DeleteAll() override;
  bool Flush() override;
  std::optional<PrefValue> Raw(const std::string& key) const override;
  std::map<std::string, PrefValue> All() const override { return values_; }

 protected:
  void Put(const std::string& key, PrefValue v) override;

 private:
  bool Open(const std::string& path);
  void Close();
  bool Exec(const char* sql);
  bool Load();
  bool Readable(bool& hasTable);
  bool SetAside(const std::string& path);
  bool Lock(const std::string& path);
  void Unlock();
  bool FlushFailed(std::string why);
  void Trace() const;

  std::string path_;
  Log* log_ = nullptr;
  StoreState state_ = StoreState::Ok;
  bool lastFlushFailed_ = false;
  int lockFd_ = -1;
  // SQLite's primary result code of the last failure, for the player-facing reason.
  int lastRc_ = 0;

  sqlite3* db_ = nullptr;
  std::string error_;
  // The last failure means the file's content cannot be read, not that it cannot be reached.
  bool unreadable_ = false;
  std::string keptAside_;
  std::string notice_;
  int traceFd_ = -1;
  std::map<std::string, PrefValue> values_;
  std::set<std::string> dirty_;
  std::set<std::string> deleted_;
  bool clearAll_ = false;
};

}  // namespace kw
