// PostgreSQL through libpq: a small pool of connections, each with its own prepared statements.
#include <libpq-fe.h>

#include <condition_variable>
#include <map>
#include <mutex>

#include "server/database.h"

namespace kw::server {
namespace {

void IgnoreNotice(void*, const char*) {}

// One libpq connection and the names of the statements prepared on it. It has no lock of its own:
// PgDatabase lends it to one caller at a time.
class PgConnection final : public SqlConnection {
 public:
  explicit PgConnection(const std::string& url) {
    // The URL may set these itself (it comes last, so it wins): without them an unreachable
    // host or a stuck statement would hold a request for minutes.
    const char* keys[] = {"connect_timeout", "options", "dbname", nullptr};
    const char* values[] = {"5", "-c statement_timeout=10000 -c lock_timeout=5000", url.c_str(), nullptr};
    // The final 1 lets libpq expand dbname as a connection string, so host, user and options are
    // read from the URL.
    conn_ = PQconnectdbParams(keys, values, 1);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
      // The message belongs to conn_, so it is copied before PQfinish frees it. A constructor that
      // throws gets no destructor call, hence the closing here.
      std::string why = conn_ ? PQerrorMessage(conn_) : "out of memory";
      PQfinish(conn_);
      conn_ = nullptr;
      throw SqlError("cannot connect to PostgreSQL: " + Trim(why));
    }
    // "already exists, skipping" and the like are not for the server's log.
    PQsetNoticeProcessor(conn_, IgnoreNotice, nullptr);
  }
  ~PgConnection() override { PQfinish(conn_); }

  SqlRows Query(std::string_view sql, const std::vector<SqlValue>& params) override {
    Revive();
    const std::string& name = Prepare(sql, static_cast<int>(params.size()));
    std::vector<std::string> texts(params.size());
    // An entry left null is sent as SQL NULL, which covers the nullptr_t case. The others point
    // into texts and params, which outlive the call; texts has its full size from the start, so
    // its strings do not move.
    std::vector<const char*> values(params.size(), nullptr);
    for (std::size_t i = 0; i < params.size(); ++i) {
      if (const auto* n = std::get_if<std::int64_t>(&params[i])) {
        texts[i] = std::to_string(*n);
        values[i] = texts[i].c_str();
      } else if (const auto* s = std::get_if<std::string>(&params[i])) {
        values[i] = s->c_str();
      }
    }
    PGresult* res = PQexecPrepared(conn_, name.c_str(), static_cast<int>(params.size()), values.data(), nullptr,
                                   nullptr, 0);
    return Collect(res);
  }

  void BeginWrite() override { Exec("BEGIN"); }
  void Commit() override { Exec("COMMIT"); }
  void Rollback() override { Exec("ROLLBACK"); }

 private:
  static std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
  }

  // A connection the server lost (restart, network) is opened again before its next use;
  // its prepared statements went with it.
  void Revive() {
    if (PQstatus(conn_) == CONNECTION_OK) return;
    PQreset(conn_);
    prepared_.clear();
    if (PQstatus(conn_) != CONNECTION_OK) throw SqlError("PostgreSQL connection lost: " + Trim(PQerrorMessage(conn_)));
  }

  const std::string& Prepare(std::string_view sql, int nparams) {
    auto it = prepared_.find(sql);
    if (it != prepared_.end()) return it->second;
    // Entries are only added until Revive clears them all, so the size is an unused number: with
    // two statements known, the next is kw2. The name is recorded only after PQprepare succeeds,
    // so a failed statement is prepared again next time.
    std::string name = "kw" + std::to_string(prepared_.size());
    const std::string text(sql);
    Collect(PQprepare(conn_, name.c_str(), text.c_str(), nparams, nullptr));
    return prepared_.emplace(text, std::move(name)).first->second;
  }

  void Exec(const char* sql) {
    Revive();
    Collect(PQexec(conn_, sql));
  }

  // Takes over res and clears it once the rows are copied, or before throwing on a bad status. A
  // null res counts as a failure whose reason is on the connection. A command without rows gives
  // an empty SqlRows.
  SqlRows Collect(PGresult* res) {
    const ExecStatusType status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      std::string why = res ? PQresultErrorMessage(res) : PQerrorMessage(conn_);
      PQclear(res);
      throw SqlError("PostgreSQL: " + Trim(why));
    }
    SqlRows rows;
    const int n = PQntuples(res), m = PQnfields(res);
    rows.reserve(static_cast<std::size_t>(n));
    for (int r = 0; r < n; ++r) {
      SqlRow row;
      row.cols.reserve(static_cast<std::size_t>(m));
      for (int c = 0; c < m; ++c) {
        // PQgetvalue gives an empty string for NULL too, so only this test keeps the two apart.
        if (PQgetisnull(res, r, c))
          row.cols.emplace_back(std::nullopt);
        else
          row.cols.emplace_back(std::string(PQgetvalue(res, r, c), static_cast<std::size_t>(PQgetlength(res, r, c))));
      }
      rows.push_back(std::move(row));
    }
    PQclear(res);
    return rows;
  }

  PGconn* conn_ = nullptr;
  std::map<std::string, std::string, std::less<>> prepared_;
};

// The pool behind Lend. mutex_ guards idle_ and open_; open_ counts idle, lent and still opening
// connections and stays within max_.
class PgDatabase final : public Database {
 public:
  PgDatabase(std::string url, int pool_size) : url_(std::move(url)) {
    // One connection at once proves the URL; the rest open as requests need them.
    idle_.push_back(std::make_unique<PgConnection>(url_));
    open_ = 1;
    max_ = pool_size < 1 ? 1 : pool_size;
  }

  std::string Describe() const override { return "PostgreSQL " + HidePassword(url_); }
  Dialect dialect() const override { return Dialect::Postgres; }

 protected:
  void Lend(const std::function<void(SqlConnection&)>& work) override {
    std::unique_ptr<PgConnection> conn = Take();
    try {
      work(*conn);
    } catch (...) {
      // Without this a throw would destroy the connection while open_ still counted it, leaving
      // the pool one short.
      Give(std::move(conn));
      throw;
    }
    Give(std::move(conn));
  }

 private:
  std::unique_ptr<PgConnection> Take() {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (!idle_.empty()) {
        auto conn = std::move(idle_.back());
        idle_.pop_back();
        return conn;
      }
      if (open_ < max_) {
        ++open_;
        // Connecting can take seconds, so it runs outside the lock while other threads take and
        // give. Raising open_ beforehand reserves the slot, and the catch below returns it.
        lock.unlock();
        try {
          return std::make_unique<PgConnection>(url_);
        } catch (...) {
          std::lock_guard relock(mutex_);
          --open_;
          throw;
        }
      }
      // Waiting releases the mutex. The loop then looks again, since a wakeup can be spurious or
      // another thread may have been quicker.
      freed_.wait(lock);
    }
  }
  void Give(std::unique_ptr<PgConnection> conn) {
    {
      std::lock_guard lock(mutex_);
      idle_.push_back(std::move(conn));
    }
    freed_.notify_one();
  }

  std::string url_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<std::unique_ptr<PgConnection>> idle_;
  int open_ = 0;
  int max_ = 1;
};

}  // namespace

std::unique_ptr<Database> OpenPostgres(const std::string& url, int pool_size) {
  return std::make_unique<PgDatabase>(url, pool_size);
}

}  // namespace kw::server
