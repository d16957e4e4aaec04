// The native preference store: an SQLite file with one table of typed values. Writes stay
// in memory until Flush, which writes them in one transaction, so a file reopened after a
// crash holds exactly the last flushed state.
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

  void DeleteKey(const std::string& key) override;
  void DeleteAll() override;
  bool Flush() override;
  std::optional<PrefValue> Raw(const std::string& key) const override;
  std::map<std::string, PrefValue> All() const override { return values_; }

 protected:
  void Put(const std::string& key, PrefValue v) override;

 private:
  bool Exec(const char* sql);
  bool Load();

  sqlite3* db_ = nullptr;
  std::string error_;
  std::map<std::string, PrefValue> values_;
  std::set<std::string> dirty_;
  std::set<std::string> deleted_;
  bool clearAll_ = false;
};

}  // namespace kw
