/*
 * Holds the parts of database access that do not depend on the engine. With borrows a connection
 * through the engine's Lend and notes it per thread, so nested calls reuse it and join an open
 * transaction. InTransaction ends work with a commit, or a rollback on a throw. OpenDatabase picks
 * the engine from the form of its argument.
 */
#include "server/database.h"

#include <charconv>

namespace kw::server {

const std::string& SqlRow::Text(std::size_t i) const {
  const auto& v = cols.at(i);
  if (!v) throw SqlError("unexpected NULL in column " + std::to_string(i));
  return *v;
}

std::int64_t SqlRow::Int(std::size_t i) const {
  const std::string& t = Text(i);
  std::int64_t out = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
  // from_chars stops at the first character it cannot use, so without the end check "12x" would
  // pass as 12; empty text and overflow set ec.
  if (ec != std::errc() || end != t.data() + t.size()) throw SqlError("not an integer in column " + std::to_string(i));
  return out;
}

namespace {
// The connection this thread holds, and whose it is.
thread_local const Database* held_by = nullptr;
thread_local SqlConnection* held = nullptr;
}  // namespace

void Database::With(const std::function<void(SqlConnection&)>& work) {
  if (held_by == this) {
    work(*held);
    return;
  }
  Lend([&](SqlConnection& c) {
    // Work on one Database may call With on another, so the outer pair is kept and put back
    // afterwards, also on a throw.
    const Database* outer_by = held_by;
    SqlConnection* outer = held;
    held_by = this;
    held = &c;
    try {
      work(c);
    } catch (...) {
      held_by = outer_by;
      held = outer;
      throw;
    }
    held_by = outer_by;
    held = outer;
  });
}

void InTransaction(SqlConnection& c, const std::function<void()>& work) {
  c.BeginWrite();
  try {
    work();
  } catch (...) {
    // A failing rollback is swallowed so that the caller sees the exception that ended the work.
    try {
      c.Rollback();
    } catch (...) {
    }
    throw;
  }
  c.Commit();
}

bool IsPostgresUrl(std::string_view where) {
  return where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0;
}

std::string HidePassword(const std::string& url) {
  const auto scheme = url.find("://");
  if (scheme == std::string::npos) return url;
  const auto at = url.find('@', scheme + 3);
  if (at == std::string::npos) return url;
  const auto colon = url.find(':', scheme + 3);
  // A colon past the '@' belongs to the port, not to a password.
  if (colon == std::string::npos || colon > at) return url;
  return url.substr(0, colon + 1) + "***" + url.substr(at);
}

std::unique_ptr<Database> OpenDatabase(const std::string& where, int pool_size) {
  if (IsPostgresUrl(where)) return OpenPostgres(where, pool_size);
  return OpenSqlite(where);
}

}  // namespace kw::server
