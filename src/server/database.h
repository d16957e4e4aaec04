// The SQL the services store needs, over SQLite or PostgreSQL. Statements are written once,
// with $1, $2, … placeholders (both engines read them); values always travel as parameters.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kw::server {

enum class Dialect { Sqlite, Postgres };

using SqlValue = std::variant<std::nullptr_t, std::int64_t, std::string>;

// Every column comes back as text (or none for NULL); the store knows what each one holds.
struct SqlRow {
  std::vector<std::optional<std::string>> cols;
  bool IsNull(std::size_t i) const { return !cols.at(i).has_value(); }
  const std::string& Text(std::size_t i) const;
  std::int64_t Int(std::size_t i) const;
};
using SqlRows = std::vector<SqlRow>;

// The database failed or is out of reach; the request cannot be answered from it.
class SqlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SqlConnection {
 public:
  virtual ~SqlConnection() = default;
  virtual SqlRows Query(std::string_view sql, const std::vector<SqlValue>& params = {}) = 0;
  // A write transaction: the first statement already holds what a read-then-write needs.
  virtual void BeginWrite() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
};

class Database {
 public:
  virtual ~Database() = default;
  virtual Dialect dialect() const = 0;
  // Runs `work` on a connection of its own for the call (SQLite: one shared, in turn). Called
  // again inside `work`, on the same thread, it runs on that same connection: a transaction
  // around several store operations holds them all.
  void With(const std::function<void(SqlConnection&)>& work);
  // Where the data lives, safe to print (no password).
  virtual std::string Describe() const = 0;

 protected:
  virtual void Lend(const std::function<void(SqlConnection&)>& work) = 0;
};

// The store named by a --services-db value: a postgresql:// (or postgres://) URL, else an
// SQLite file path. Throws SqlError when it cannot be opened.
std::unique_ptr<Database> OpenDatabase(const std::string& where, int pool_size = 8);
std::unique_ptr<Database> OpenSqlite(const std::string& path);
std::unique_ptr<Database> OpenPostgres(const std::string& url, int pool_size);
bool IsPostgresUrl(std::string_view where);
// The URL with any password replaced by "***", for messages.
std::string HidePassword(const std::string& url);

// Runs `work` in a write transaction; rolls back when it throws.
void InTransaction(SqlConnection& c, const std::function<void()>& work);

}  // namespace kw::server
