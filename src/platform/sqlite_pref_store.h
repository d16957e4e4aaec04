// The native preference store: an SQLite file with one table of typed values. Writes stay
// in memory until Flush, which writes them in one transaction, so a file reopened after a
// crash holds exactly the last flushed state.
//
// A file that is not a database, is damaged or holds a table we cannot read is kept aside
// under a dated name (<path>.broken-YYYYMMDD-HHMMSS) and the store starts empty on a new file;
// Notice() then says so, for the front end to log as an error.
//
// With KW_STORE_TRACE set to a file name, every flush appends the whole state it is about to
// commit to that file, one line per flush: the crash test's record of what was flushed.
#pragma once
#include <set>
#include <string>

#include "platform/pref_store.h"

struct sqlite3;

namespace kw {

class SqlitePrefStore : public PrefStore {
 public:
  // Opens or creates the file. ok() tells whether it could be read; a store that failed
  // to open keeps working in memory and reports its error.
  explicit SqlitePrefStore(const std::string& path);
  ~SqlitePrefStore() override;
  SqlitePrefStore(const SqlitePrefStore&) = delete;
  SqlitePrefStore& operator=(const SqlitePrefStore&) = delete;

  bool ok() const { return db_ != nullptr; }
  const std::string& error() const { return error_; }
  // Where an unreadable file was moved (empty when none was), and the line to log about it.
  const std::string& KeptAside() const { return keptAside_; }
  const std::string& Notice() const { return notice_; }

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
  bool Readable();
  bool SetAside(const std::string& path);
  void Trace() const;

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
