/*
 * Holds the whole table in a map that the constructor fills once, so reads never touch the file.
 * Put, DeleteKey and DeleteAll change the map at once and note in dirty_, deleted_ and clearAll_
 * what the file still lacks. Flush replays those notes in one transaction and drops them only
 * after the commit. A key is never in both dirty_ and deleted_.
 */
#include "platform/sqlite_pref_store.h"

#include <sqlite3.h>

namespace kw {

namespace {
// These numbers are stored in the kind column, so changing one would make existing files read
// wrongly.
enum Kind { kInt = 0, kFloat = 1, kText = 2 };

// Owns a prepared statement and finalizes it on leaving scope. It tests false when preparing
// failed; finalizing null does nothing.
struct Stmt {
  sqlite3_stmt* s = nullptr;
  Stmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
  ~Stmt() { sqlite3_finalize(s); }
  explicit operator bool() const { return s != nullptr; }
};
}  // namespace

SqlitePrefStore::SqlitePrefStore(const std::string& path) {
  if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
    error_ = db_ ? sqlite3_errmsg(db_) : "cannot open";
    // SQLite usually hands out a handle even when opening fails, and it must still be closed.
    sqlite3_close(db_);
    db_ = nullptr;
    return;
  }
  // Wait up to two seconds for another connection's lock before giving up.
  sqlite3_busy_timeout(db_, 2000);
  // Full sync: a flush that returned must survive a power cut, not only a crash.
  if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=FULL") ||
      !Exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
            "ival INTEGER, fval REAL, sval TEXT)") ||
      !Load()) {
    sqlite3_close(db_);
    db_ = nullptr;
  }
}

SqlitePrefStore::~SqlitePrefStore() {
  if (db_) sqlite3_close(db_);
}

bool SqlitePrefStore::Exec(const char* sql) {
  char* msg = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
    error_ = msg ? msg : "sqlite error";
    sqlite3_free(msg);
    return false;
  }
  return true;
}

bool SqlitePrefStore::Load() {
  Stmt q(db_, "SELECT key, kind, ival, fval, sval FROM prefs");
  if (!q) {
    error_ = sqlite3_errmsg(db_);
    return false;
  }
  int rc;
  while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
    auto* k = reinterpret_cast<const char*>(sqlite3_column_text(q.s, 0));
    if (!k) continue;
    switch (sqlite3_column_int(q.s, 1)) {
      case kInt: values_[k] = static_cast<std::int32_t>(sqlite3_column_int(q.s, 2)); break;
      case kFloat: values_[k] = static_cast<float>(sqlite3_column_double(q.s, 3)); break;
      case kText: {
        auto* t = reinterpret_cast<const char*>(sqlite3_column_text(q.s, 4));
        values_[k] = std::string(t ? t : "");
        break;
      }
      // Such a row stays in the file, because Flush touches single keys only when they were set or
      // deleted here.
      default: break;  // a kind we do not know is not ours to guess at
    }
  }
  if (rc != SQLITE_DONE) {
    error_ = sqlite3_errmsg(db_);
    return false;
  }
  return true;
}

void SqlitePrefStore::Put(const std::string& key, PrefValue v) {
  values_[key] = std::move(v);
  dirty_.insert(key);
  deleted_.erase(key);
}

void SqlitePrefStore::DeleteKey(const std::string& key) {
  values_.erase(key);
  dirty_.erase(key);
  deleted_.insert(key);
}

void SqlitePrefStore::DeleteAll() {
  values_.clear();
  dirty_.clear();
  // Single deletions are covered by clearing the table. Keys put after this go into dirty_ again
  // and survive, as Flush clears first and inserts afterwards.
  deleted_.clear();
  clearAll_ = true;
}

std::optional<PrefValue> SqlitePrefStore::Raw(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

bool SqlitePrefStore::Flush() {
  if (!db_) return false;
  if (!clearAll_ && dirty_.empty() && deleted_.empty()) return true;
  // IMMEDIATE takes the write lock now, so a competing writer makes the flush fail before any row
  // has changed.
  if (!Exec("BEGIN IMMEDIATE")) return false;
  bool ok = true;
  if (clearAll_) ok = Exec("DELETE FROM prefs");
  {
    // The inner block finalizes both statements before COMMIT or ROLLBACK runs.
    Stmt del(db_, "DELETE FROM prefs WHERE key = ?1");
    for (auto& k : deleted_) {
      if (!ok || !del) break;
      sqlite3_bind_text(del.s, 1, k.c_str(), -1, SQLITE_TRANSIENT);
      ok = sqlite3_step(del.s) == SQLITE_DONE;
      sqlite3_reset(del.s);
    }
    Stmt up(db_, "INSERT INTO prefs (key, kind, ival, fval, sval) VALUES (?1, ?2, ?3, ?4, ?5) "
                 "ON CONFLICT(key) DO UPDATE SET kind = ?2, ival = ?3, fval = ?4, sval = ?5");
    ok = ok && up;
    for (auto& k : dirty_) {
      if (!ok) break;
      // at() finds the key, because whatever removes a key from values_ also removes it from
      // dirty_.
      const PrefValue& v = values_.at(k);
      sqlite3_bind_text(up.s, 1, k.c_str(), -1, SQLITE_TRANSIENT);
      // Bindings outlive sqlite3_reset, so without these an int row following a text row would
      // also store the earlier text.
      sqlite3_bind_null(up.s, 3);
      sqlite3_bind_null(up.s, 4);
      sqlite3_bind_null(up.s, 5);
      if (auto* i = std::get_if<std::int32_t>(&v)) {
        sqlite3_bind_int(up.s, 2, kInt);
        sqlite3_bind_int(up.s, 3, *i);
      } else if (auto* f = std::get_if<float>(&v)) {
        sqlite3_bind_int(up.s, 2, kFloat);
        sqlite3_bind_double(up.s, 4, *f);
      } else {
        auto& s = std::get<std::string>(v);
        sqlite3_bind_int(up.s, 2, kText);
        sqlite3_bind_text(up.s, 5, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      }
      ok = sqlite3_step(up.s) == SQLITE_DONE;
      sqlite3_reset(up.s);
    }
  }
  // The pending sets are left alone on failure, so the next Flush tries the same changes again.
  if (!ok) {
    error_ = sqlite3_errmsg(db_);
    Exec("ROLLBACK");
    return false;
  }
  if (!Exec("COMMIT")) {
    Exec("ROLLBACK");
    return false;
  }
  dirty_.clear();
  deleted_.clear();
  clearAll_ = false;
  return true;
}

}  // namespace kw
