#include "hosts/native/sqlite_pref_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <limits>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string_view>

#include "platform/log.h"

namespace kw {

namespace {
enum Kind { kInt = 0, kFloat = 1, kText = 2 };

struct Stmt {
  sqlite3_stmt* s = nullptr;
  Stmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
  ~Stmt() { sqlite3_finalize(s); }
  explicit operator bool() const { return s != nullptr; }
};

// The file holds something, but not a database we can read (as against a file we cannot reach).
bool ContentError(int rc) {
  const int primary = rc & 0xFF;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Why a write was refused, in the words the player sees beside SQLite's own.
const char* WriteReason(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_FULL: return "the disk is full";
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN: return "writing to it is not allowed";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "another program holds it locked";
    case SQLITE_IOERR: return "the disk refused the write";
    default: return "the database refused the write";
  }
}
}  // namespace

SqlitePrefStore::SqlitePrefStore(const std::string& path, Log* log) : path_(path), log_(log) {
  if (const char* trace = std::getenv("KW_STORE_TRACE"); trace && *trace)
    traceFd_ = ::open(trace, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (!Lock(path)) {
    state_ = StoreState::InUse;
    error_ = "another kilowatt process has it open";
    return;
  }
  if (Open(path)) return;
  Close();
  values_.clear();
  if (state_ == StoreState::Foreign) return;
  // A file we cannot reach (permissions, a missing folder) is left alone: it may be fine.
  if (!unreadable_) {
    state_ = StoreState::Unreachable;
    return;
  }
  const std::string why = error_;
  // The lock belongs to the file being kept aside; the new file at the path needs its own.
  Unlock();
  if (!SetAside(path) || !Lock(path) || !Open(path)) {
    Close();
    state_ = StoreState::Unreachable;
    return;
  }
  notice_ = "The save at " + path + " could not be read (" + why + "); it was kept as " + keptAside_ +
            " and the game starts afresh";
}

SqlitePrefStore::~SqlitePrefStore() {
  Close();
  // Only after SQLite let go: closing any descriptor of the file drops the process's locks on it.
  Unlock();
  if (traceFd_ >= 0) ::close(traceFd_);
}

// An advisory lock of the whole file, beside SQLite's own byte-range locks (flock and fcntl
// locks do not meet on Linux): SQLite would let two processes take turns writing, each over
// the other's game.
bool SqlitePrefStore::Lock(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // Nothing to lock: SQLite meets the same obstacle and the store reports it.
  if (fd < 0) return true;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return errno != EWOULDBLOCK;
  }
  lockFd_ = fd;
  return true;
}

void SqlitePrefStore::Unlock() {
  if (lockFd_ >= 0) ::close(lockFd_);
  lockFd_ = -1;
}

std::string SqlitePrefStore::StateMessage() const {
  switch (state_) {
    case StoreState::Ok: return {};
    case StoreState::ReadOnly:
      return "The save at " + path_ + " can be read but not written (" + error_ +
             "); the game plays on, but nothing new is saved";
    case StoreState::Unreachable:
      return "The save at " + path_ + " could not be opened (" + error_ +
             "); the game plays a new game in memory and nothing is saved";
    case StoreState::Foreign:
      return path_ + " is not a Kilowatt save (it holds another program's tables); nothing was written to it";
    case StoreState::InUse:
      return "The save at " + path_ + " is in use by another kilowatt process; close that one first";
  }
  return {};
}

bool SqlitePrefStore::Open(const std::string& path) {
  unreadable_ = false;
  if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
    error_ = db_ ? sqlite3_errmsg(db_) : "cannot open";
    return false;
  }
  sqlite3_busy_timeout(db_, 2000);
  // Read-only checks first: a file that ends up kept aside must keep every byte it had.
  bool hasTable = false;
  if (!Readable(hasTable)) return false;
  // Full sync: a flush that returned must survive a power cut, not only a crash.
  if (Exec("PRAGMA journal_mode=WAL") && Exec("PRAGMA synchronous=FULL") &&
      Exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
           "ival INTEGER, fval REAL, sval TEXT)")) {
    if (sqlite3_db_readonly(db_, "main") == 1) {
      state_ = StoreState::ReadOnly;
      error_ = "the file is read-only";
    }
    return Load();
  }
  // A file we may read but not write still holds the player's game: play it, say so.
  if ((lastRc_ & 0xFF) != SQLITE_READONLY && sqlite3_db_readonly(db_, "main") != 1) return false;
  state_ = StoreState::ReadOnly;
  if (error_.empty()) error_ = "read-only";
  return !hasTable || Load();
}

void SqlitePrefStore::Close() {
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

// Not a database, a damaged page no query of ours would touch before a later flush fails on
// it, or a table of our name in another shape: nothing here is ours to read.
bool SqlitePrefStore::Readable(bool& hasTable) {
  auto fail = [this](int rc, bool content) {
    error_ = sqlite3_errmsg(db_);
    unreadable_ = content || ContentError(rc);
    return false;
  };
  {
    Stmt q(db_, "PRAGMA quick_check");
    const int rc = q ? sqlite3_step(q.s) : sqlite3_errcode(db_);
    if (rc != SQLITE_ROW) return fail(rc, false);
    auto* first = reinterpret_cast<const char*>(sqlite3_column_text(q.s, 0));
    if (!first || std::string_view(first) != "ok") {
      error_ = first ? first : "damaged";
      unreadable_ = true;
      return false;
    }
  }
  Stmt t(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'");
  const int rc = t ? sqlite3_step(t.s) : sqlite3_errcode(db_);
  if (rc != SQLITE_ROW) return fail(rc, false);
  hasTable = sqlite3_column_int(t.s, 0) != 0;
  if (!hasTable) {
    // Anything of its own in a file without our table: another program's, not ours to touch.
    Stmt other(db_, "SELECT count(*) FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    const int orc = other ? sqlite3_step(other.s) : sqlite3_errcode(db_);
    if (orc != SQLITE_ROW) return fail(orc, false);
    if (sqlite3_column_int(other.s, 0) != 0) {
      error_ = "it holds other tables and no prefs";
      state_ = StoreState::Foreign;
      return false;
    }
    return true;
  }
  Stmt probe(db_, "SELECT key, kind, ival, fval, sval FROM prefs LIMIT 0");
  if (!probe) return fail(sqlite3_errcode(db_), (sqlite3_errcode(db_) & 0xFF) == SQLITE_ERROR);
  return true;
}

bool SqlitePrefStore::SetAside(const std::string& path) {
  char stamp[32] = "unknown-time";
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string target = path + ".broken-" + stamp;
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(target, ec); ++n) target = path + ".broken-" + stamp + "-" + std::to_string(n);
  std::filesystem::rename(path, target, ec);
  if (ec) {
    error_ = "cannot keep the unreadable file aside: " + ec.message();
    return false;
  }
  // A journal left beside it belongs to the old file; beside a new one it would be replayed.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::error_code ignored;
    if (std::filesystem::exists(path + suffix, ignored)) std::filesystem::rename(path + suffix, target + suffix, ignored);
  }
  keptAside_ = target;
  return true;
}

bool SqlitePrefStore::Exec(const char* sql) {
  char* msg = nullptr;
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &msg);
  lastRc_ = rc;
  if (rc != SQLITE_OK) {
    error_ = msg ? msg : "sqlite error";
    sqlite3_free(msg);
    unreadable_ = ContentError(rc);
    return false;
  }
  return true;
}

bool SqlitePrefStore::Load() {
  Stmt q(db_, "SELECT key, kind, ival, fval, sval FROM prefs");
  if (!q) {
    error_ = sqlite3_errmsg(db_);
    unreadable_ = ContentError(sqlite3_errcode(db_));
    return false;
  }
  int rc;
  while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
    auto* k = reinterpret_cast<const char*>(sqlite3_column_text(q.s, 0));
    if (!k) continue;
    switch (sqlite3_column_int(q.s, 1)) {
      case kInt: {
        // Wider than the game's integers: refused rather than cut to its low 32 bits.
        const sqlite3_int64 v = sqlite3_column_int64(q.s, 2);
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
          if (log_)
            log_->Warning("The saved value of " + std::string(k) + " (" + std::to_string(v) +
                          ") is too large for it; it is left out");
          break;
        }
        values_[k] = static_cast<std::int32_t>(v);
        break;
      }
      case kFloat: values_[k] = static_cast<float>(sqlite3_column_double(q.s, 3)); break;
      case kText: {
        auto* t = reinterpret_cast<const char*>(sqlite3_column_text(q.s, 4));
        values_[k] = std::string(t ? t : "");
        break;
      }
      default: break;  // a kind we do not know is not ours to guess at
    }
  }
  if (rc != SQLITE_DONE) {
    error_ = sqlite3_errmsg(db_);
    unreadable_ = ContentError(rc);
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
  deleted_.clear();
  clearAll_ = true;
}

std::optional<PrefValue> SqlitePrefStore::Raw(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

bool SqlitePrefStore::FlushFailed(std::string why) {
  lastFlushFailed_ = true;
  if (log_) log_->Error("The game could not be saved to " + path_ + " (" + why + "); it tries again at the next save");
  return false;
}

bool SqlitePrefStore::Flush() {
  if (!db_) return FlushFailed("it could not be opened: " + error_);
  if (!clearAll_ && dirty_.empty() && deleted_.empty()) return true;
  if (!Exec("BEGIN IMMEDIATE")) return FlushFailed(std::string(WriteReason(lastRc_)) + ": " + error_);
  bool ok = true;
  if (clearAll_) ok = Exec("DELETE FROM prefs");
  {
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
      const PrefValue& v = values_.at(k);
      sqlite3_bind_text(up.s, 1, k.c_str(), -1, SQLITE_TRANSIENT);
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
  if (!ok) {
    const int rc = sqlite3_errcode(db_);
    error_ = sqlite3_errmsg(db_);
    const std::string why = std::string(WriteReason(rc)) + ": " + error_;
    Exec("ROLLBACK");
    return FlushFailed(why);
  }
  Trace();
  if (!Exec("COMMIT")) {
    const std::string why = std::string(WriteReason(lastRc_)) + ": " + error_;
    Exec("ROLLBACK");
    return FlushFailed(why);
  }
  dirty_.clear();
  deleted_.clear();
  clearAll_ = false;
  if (lastFlushFailed_ && log_) log_->Info("The game was saved to " + path_ + " again");
  lastFlushFailed_ = false;
  return true;
}

// One line: space-separated entries hex(key)=<kind letter><value>, i for int (decimal), f for
// float (its bits in hex), s for text (hex); written before the commit, so the file on disk
// holds one of the last two lines' states whenever the process dies.
void SqlitePrefStore::Trace() const {
  if (traceFd_ < 0) return;
  auto hex = [](std::string& out, std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    for (unsigned char c : bytes) {
      out += digits[c >> 4];
      out += digits[c & 15];
    }
  };
  std::string line;
  for (const auto& [key, value] : values_) {
    if (!line.empty()) line += ' ';
    hex(line, key);
    line += '=';
    if (auto* i = std::get_if<std::int32_t>(&value)) {
      line += 'i' + std::to_string(*i);
    } else if (auto* f = std::get_if<float>(&value)) {
      std::uint32_t bits;
      std::memcpy(&bits, f, sizeof bits);
      char buf[16];
      std::snprintf(buf, sizeof buf, "f%08x", static_cast<unsigned>(bits));
      line += buf;
    } else {
      line += 's';
      hex(line, std::get<std::string>(value));
    }
  }
  line += '\n';
  // One write, so a line is never torn by a kill.
  if (::write(traceFd_, line.data(), line.size()) < 0) return;
}

}  // namespace kw
