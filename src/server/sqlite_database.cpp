// SQLite: one connection, taken in turn; WAL so readers of other processes are not blocked.
#include <sqlite3.h>

#include <map>
#include <mutex>

#include "server/database.h"

namespace kw::server {
namespace {

class SqliteConnection final : public SqlConnection {
 public:
  // The handle is borrowed: whoever passes it in closes it, and only after this object is gone,
  // because the destructor must finalize the cached statements first.
  explicit SqliteConnection(sqlite3* db) : db_(db) {}
  ~SqliteConnection() override {
    for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
  }

  // Runs a statement from the cache and returns its rows as text, with NULL as nullopt. Numbers
  // too are read through sqlite3_column_text, so 42 arrives as "42".
  SqlRows Query(std::string_view sql, const std::vector<SqlValue>& params) override {
    sqlite3_stmt* stmt = Prepare(sql);
    // A cached statement still holds its last run. SQLite refuses to bind to one that has not been
    // reset, and clearing the bindings makes a parameter left out this time NULL, not the value of
    // the call before.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    for (std::size_t i = 0; i < params.size(); ++i) {
      // Values are matched by name, not by order in the text: params[0] goes to $1 and params[1]
      // to $2, wherever and however often these appear.
      const std::string name = "$" + std::to_string(i + 1);
      const int index = sqlite3_bind_parameter_index(stmt, name.c_str());
      if (index == 0) continue;  // a value the statement does not use
      const SqlValue& v = params[i];
      int rc = SQLITE_OK;
      if (std::holds_alternative<std::nullptr_t>(v)) {
        rc = sqlite3_bind_null(stmt, index);
      } else if (const auto* n = std::get_if<std::int64_t>(&v)) {
        rc = sqlite3_bind_int64(stmt, index, *n);
      } else {
        const std::string& s = std::get<std::string>(v);
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the cached statement never points
        // into the caller's strings.
        rc = sqlite3_bind_text(stmt, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      }
      if (rc != SQLITE_OK) Fail("bind");
    }
    SqlRows rows;
    const int n = sqlite3_column_count(stmt);
    for (;;) {
      const int rc = sqlite3_step(stmt);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) {
        // Ends the failed run so that the statement does not stay active in the cache. The reset
        // returns the same error again, so Fail still finds its message.
        sqlite3_reset(stmt);
        Fail("step");
      }
      SqlRow row;
      row.cols.reserve(static_cast<std::size_t>(n));
      for (int c = 0; c < n; ++c) {
        if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
          row.cols.emplace_back(std::nullopt);
        } else {
          // The text is fetched before its length, since sqlite3_column_bytes then counts the
          // converted UTF-8 form. Giving the length keeps zero bytes inside the value.
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
          row.cols.emplace_back(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, c))));
        }
      }
      rows.push_back(std::move(row));
    }
    sqlite3_reset(stmt);
    return rows;
  }

  // IMMEDIATE takes the write lock at once: two writers that both read first would otherwise
  // meet a deadlock SQLite can only answer with "busy".
  void BeginWrite() override { Exec("BEGIN IMMEDIATE"); }
  void Commit() override { Exec("COMMIT"); }
  void Rollback() override { Exec("ROLLBACK"); }

 private:
  sqlite3_stmt* Prepare(std::string_view sql) {
    auto it = cache_.find(std::string(sql));
    if (it != cache_.end()) return it->second;
    sqlite3_stmt* stmt = nullptr;
    // The persistent flag tells SQLite that the statement will be kept for long. A failure throws
    // before the insert, so the cache holds only statements that compiled.
    if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                           nullptr) != SQLITE_OK)
      Fail("prepare");
    cache_.emplace(std::string(sql), stmt);
    return stmt;
  }
  void Exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(sql);
  }
  [[noreturn]] void Fail(const char* what) {
    throw SqlError(std::string("SQLite ") + what + ": " + sqlite3_errmsg(db_));
  }

  sqlite3* db_;
  std::map<std::string, sqlite3_stmt*, std::less<>> cache_;
};

class SqliteDatabase final : public Database {
 public:
  explicit SqliteDatabase(std::string path) : path_(std::move(path)) {
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      // SQLite usually leaves a handle even when opening fails: it carries the message and still
      // has to be closed. A throwing constructor gets no destructor call, so both error paths
      // close it by hand.
      std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw SqlError("cannot open " + path_ + ": " + why);
    }
    // Several servers may share the file: wait for another's write instead of failing.
    sqlite3_busy_timeout(db_, 5000);
    // These run after the timeout is set, so a switch to WAL that meets another process's lock can
    // wait too. Foreign keys are off by default in SQLite and are set per connection.
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA foreign_keys=ON"}) {
      char* err = nullptr;
      if (sqlite3_exec(db_, pragma, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string why = err ? err : sqlite3_errmsg(db_);
        sqlite3_free(err);
        sqlite3_close(db_);
        throw SqlError("cannot use " + path_ + ": " + why);
      }
    }
    conn_ = std::make_unique<SqliteConnection>(db_);
  }
  ~SqliteDatabase() override {
    // Statements go before the handle: sqlite3_close refuses to close a connection that still has
    // unfinalized ones.
    conn_.reset();
    sqlite3_close(db_);
  }

  std::string Describe() const override { return "SQLite " + path_; }
  Dialect dialect() const override { return Dialect::Sqlite; }
 protected:
  void Lend(const std::function<void(SqlConnection&)>& work) override {
    // The connection is opened without SQLite's own locking, so this lock alone keeps threads
    // apart. It is held for the whole of `work` and is not recursive: `work` must not enter Lend
    // again.
    std::lock_guard lock(mutex_);
    work(*conn_);
  }

 private:
  std::string path_;
  sqlite3* db_ = nullptr;
  std::mutex mutex_;
  std::unique_ptr<SqliteConnection> conn_;
};

}  // namespace

std::unique_ptr<Database> OpenSqlite(const std::string& path) { return std::make_unique<SqliteDatabase>(path); }

}  // namespace kw::server
