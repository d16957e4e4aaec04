// A store for the services tests: an SQLite file, or a PostgreSQL server of the test's own
// (initdb in a temporary folder, run as an unprivileged user, stopped when the test ends).
#pragma once
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/database.h"

namespace kw::test {

namespace fs = std::filesystem;

inline fs::path MakeTempDir(const char* prefix) {
  std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

class PgCluster {
 public:
  ~PgCluster() { Stop(); }

  // Empty when the server runs; else why not (the test then skips with it).
  std::string Start() {
    const fs::path bin = FindBin();
    if (bin.empty()) return "PostgreSQL is not installed here (scripts/setup.sh installs it)";
    dir_ = MakeTempDir("kw-pg-");
    if (dir_.empty()) return "no temporary folder";
    // PostgreSQL will not run as root: as root the server runs as nobody.
    const bool root = geteuid() == 0;
    if (root && chown(dir_.c_str(), kNobody, kNobody) != 0) return "cannot give the folder to nobody";
    if (Run(bin / "initdb", {"-D", (dir_ / "data").string(), "-U", "kw", "--auth=trust", "-N", "-E", "UTF8",
                             "--locale=C.UTF-8"},
            dir_ / "initdb.log") != 0)
      return "initdb failed (see " + (dir_ / "initdb.log").string() + ")";
    bin_ = bin;
    url_ = "postgresql:///postgres?host=" + dir_.string() + "&user=kw";
    return Resume();
  }

  // Stops the server and keeps its data, as a database server restarting would.
  void Pause() {
    if (pid_ > 0) {
      kill(pid_, SIGINT);  // fast shutdown
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

  // Starts the server on the data it has; empty when it answers.
  std::string Resume() {
    // Only a socket in the private folder: no port to collide with another test's server.
    // fsync is off: the data dies with the test anyway.
    pid_ = Spawn(bin_ / "postgres", {"-D", (dir_ / "data").string(), "-k", dir_.string(), "-c", "listen_addresses=",
                                     "-c", "fsync=off", "-c", "full_page_writes=off", "-c", "max_connections=200"},
                 dir_ / "postgres.log");
    if (pid_ <= 0) return "cannot start postgres";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (PQping(url_.c_str()) != PQPING_OK) {
      if (std::chrono::steady_clock::now() > until || waitpid(pid_, nullptr, WNOHANG) == pid_)
        return "postgres did not start (see " + (dir_ / "postgres.log").string() + ")";
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "";
  }

  void Stop() {
    Pause();
    if (!dir_.empty()) {
      std::error_code ec;
      fs::remove_all(dir_, ec);
      dir_.clear();
    }
  }

  const std::string& url() const { return url_; }

 private:
  static constexpr uid_t kNobody = 65534;

  static fs::path FindBin() {
    fs::path best;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/usr/lib/postgresql", ec))
      if (fs::exists(e.path() / "bin/initdb") && (best.empty() || e.path().filename() > best.parent_path().filename()))
        best = e.path() / "bin";
    return best;
  }

  static pid_t Spawn(const fs::path& program, const std::vector<std::string>& args, const fs::path& log) {
    std::vector<std::string> argv;
    if (geteuid() == 0)
      argv = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", program.string()};
    else
      argv = {program.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargs;
    for (auto& a : argv) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      FILE* out = std::fopen(log.c_str(), "w");
      if (out) {
        dup2(fileno(out), 1);
        dup2(fileno(out), 2);
      }
      execv(cargs[0], cargs.data());
      _exit(127);
    }
    return pid;
  }

  static int Run(const fs::path& program, const std::vector<std::string>& args, const fs::path& log) {
    const pid_t pid = Spawn(program, args, log);
    if (pid <= 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path bin_;
  fs::path dir_;
  pid_t pid_ = -1;
  std::string url_;
};

enum class StoreKind { Sqlite, Postgres };

inline std::string StoreName(const ::testing::TestParamInfo<StoreKind>& info) {
  return info.param == StoreKind::Sqlite ? "Sqlite" : "Postgres";
}

// The --services-db value of a fresh store of the kind: an SQLite file or the URL of a
// server started for the test. Sets `skip` when PostgreSQL cannot run here.
class FreshStore {
 public:
  explicit FreshStore(StoreKind kind) : kind_(kind) {}
  ~FreshStore() {
    pg_.Stop();
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  std::string Open(std::string& skip) {
    if (kind_ == StoreKind::Postgres) {
      skip = pg_.Start();
      return pg_.url();
    }
    dir_ = MakeTempDir("kw-services-");
    return (dir_ / "services.db").string();
  }

 private:
  StoreKind kind_;
  PgCluster pg_;
  fs::path dir_;
};

}  // namespace kw::test
