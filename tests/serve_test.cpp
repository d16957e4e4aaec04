// `kilowatt serve` under the requests that used to get past it: links out of its folder, a
// NUL in the path, other methods, and idle connections that stalled every later visitor;
// and the compressed copies it picks for each Accept-Encoding.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "serve_process.h"

namespace {

namespace fs = std::filesystem;

class Serve : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kw-serve-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "site/art");
    std::ofstream(dir_ / "site/index.html") << "<title>Kilowatt</title>";
    std::ofstream(dir_ / "site/art/icon.svg") << "<svg/>";
    std::ofstream(dir_ / "secret.txt") << "not for the web";
    fs::create_symlink("/etc", dir_ / "site/etc");
    fs::create_symlink(dir_ / "secret.txt", dir_ / "site/secret.txt");
    fs::create_symlink("art/icon.svg", dir_ / "site/logo.svg");
    // Copies as the build writes them, each smaller than the file; the server only picks one.
    std::ofstream(dir_ / "site/style.css") << std::string(400, 'c');
    std::ofstream(dir_ / "site/style.css.gz") << "gzip copy of style.css";
    std::ofstream(dir_ / "site/style.css.br") << "br copy";
    std::ofstream(dir_ / "site/page.js.br") << "br copy written before the file changed";
    fs::last_write_time(dir_ / "site/page.js.br", fs::file_time_type::clock::now() - std::chrono::hours(1));
    std::ofstream(dir_ / "site/page.js") << "the page as it is now";

    ASSERT_NO_FATAL_FAILURE(serve_.Start((dir_ / "site").string(), {"--services-db", (dir_ / "services.db").string()}));
    port_ = serve_.port();
  }
  void TearDown() override {
    serve_.Stop();
    fs::remove_all(dir_);
  }

  int Connect() const {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port_));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    return s;
  }
  // The whole answer to one request line (the connection closes after it); `headers` are
  // whole lines, each ending in CRLF.
  std::string Ask(const std::string& method, const std::string& target, const std::string& headers = "") const {
    const int s = Connect();
    const std::string req =
        method + " " + target + " HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n" + headers + "\r\n";
    EXPECT_EQ(send(s, req.data(), req.size(), 0), static_cast<ssize_t>(req.size()));
    std::string answer;
    char buf[4096];
    for (ssize_t n; (n = recv(s, buf, sizeof buf, 0)) > 0;) answer.append(buf, static_cast<size_t>(n));
    close(s);
    return answer;
  }
  static std::string Status(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }
  static std::string Body(const std::string& answer) { return answer.substr(answer.find("\r\n\r\n") + 4); }
  // The value of a header line of the answer; "-" when there is none.
  static std::string Header(const std::string& answer, const std::string& name) {
    const std::string head = answer.substr(0, answer.find("\r\n\r\n") + 2);
    const size_t at = head.find("\r\n" + name + ": ");
    if (at == std::string::npos) return "-";
    const size_t from = at + name.size() + 4;
    return head.substr(from, head.find("\r\n", from) - from);
  }

  fs::path dir_;
  kw::test::ServeProcess serve_;
  int port_ = 0;
};

TEST_F(Serve, NothingOutsideTheFolderByAnyPath) {
  struct Case {
    const char* target;
    const char* status;
  };
  const Case cases[] = {
      {"/", "HTTP/1.1 200 OK"},
      {"/art/icon.svg", "HTTP/1.1 200 OK"},
      {"/logo.svg", "HTTP/1.1 200 OK"},  // a link that stays inside
      {"/etc/passwd", "HTTP/1.1 404 Not Found"},
      {"/secret.txt", "HTTP/1.1 404 Not Found"},
      {"/../secret.txt", "HTTP/1.1 404 Not Found"},
      {"/%2e%2e/secret.txt", "HTTP/1.1 404 Not Found"},
      {"/art/../../secret.txt", "HTTP/1.1 404 Not Found"},
      {"/index.html%00.txt", "HTTP/1.1 400 Bad Request"},
      {"/index.html%0a", "HTTP/1.1 400 Bad Request"},
      {"/index.html%7f", "HTTP/1.1 400 Bad Request"},
  };
  for (const Case& c : cases) {
    const std::string answer = Ask("GET", c.target);
    EXPECT_EQ(Status(answer), c.status) << c.target;
    EXPECT_EQ(answer.find("root:"), std::string::npos) << c.target;
    EXPECT_EQ(answer.find("not for the web"), std::string::npos) << c.target;
  }
}

TEST_F(Serve, OtherMethodsGet405WithAllowAndEveryAnswerForbidsSniffing) {
  for (const char* method : {"POST", "PUT", "DELETE", "PATCH", "OPTIONS"}) {
    const std::string answer = Ask(method, "/index.html");
    EXPECT_EQ(Status(answer), "HTTP/1.1 405 Method Not Allowed") << method;
    EXPECT_NE(answer.find("\r\nAllow: GET, HEAD\r\n"), std::string::npos) << answer;
  }
  for (const char* target : {"/", "/nothing", "/index.html%00"})
    EXPECT_NE(Ask("GET", target).find("\r\nX-Content-Type-Options: nosniff\r\n"), std::string::npos) << target;
  const std::string head = Ask("HEAD", "/art/icon.svg");
  EXPECT_EQ(Status(head), "HTTP/1.1 200 OK");
  EXPECT_NE(head.find("Content-Type: image/svg+xml"), std::string::npos) << head;
}

TEST_F(Serve, FortyIdleConnectionsLeaveTheNextRequestAnsweredAtOnce) {
  std::vector<int> idle;
  for (int i = 0; i < 40; ++i) idle.push_back(Connect());
  // Half of them start a request and never finish it.
  for (size_t i = 0; i < idle.size(); i += 2) send(idle[i], "GET / HTTP/1.1\r\n", 16, 0);
  usleep(200 * 1000);
  EXPECT_EQ(Status(Ask("GET", "/")), "HTTP/1.1 200 OK");
  // Answered while every idle connection is still held open: the server did not have to wait
  // for one to time out and free its worker (before, each answer waited seconds for that).
  for (int s : idle) {
    pollfd p{s, POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 0), 0) << "an idle connection was closed before the answer came";
  }
  for (int s : idle) close(s);
}

TEST_F(Serve, SendsTheCompressedCopyTheRequestWantsMostAndNeverCompressesItself) {
  struct Case {
    const char* accept;  // Accept-Encoding lines, CRLF after each; "" for none
    const char* status;
    const char* coding;  // Content-Encoding, "-" for none
    const char* body;    // "=" for the file as it is
  };
  const Case cases[] = {
      {"", "HTTP/1.1 200 OK", "-", "="},
      {"Accept-Encoding: gzip, deflate, br, zstd\r\n", "HTTP/1.1 200 OK", "br", "br copy"},
      {"Accept-Encoding: gzip\r\n", "HTTP/1.1 200 OK", "gzip", "gzip copy of style.css"},
      {"Accept-Encoding: x-gzip\r\n", "HTTP/1.1 200 OK", "gzip", "gzip copy of style.css"},
      {"Accept-Encoding: GZip;Q=1, BR;q=0.9\r\n", "HTTP/1.1 200 OK", "gzip", "gzip copy of style.css"},
      {"Accept-Encoding: br;q=0, gzip\r\n", "HTTP/1.1 200 OK", "gzip", "gzip copy of style.css"},
      {"Accept-Encoding: br;q=0.5, gzip;q=0.8\r\n", "HTTP/1.1 200 OK", "gzip", "gzip copy of style.css"},
      // The file as it is, not named, comes last; named, it is weighed like the others.
      {"Accept-Encoding: gzip;q=0.001\r\n", "HTTP/1.1 200 OK", "gzip", "gzip copy of style.css"},
      {"Accept-Encoding: br;q=0.5, identity\r\n", "HTTP/1.1 200 OK", "-", "="},
      {"Accept-Encoding: identity\r\n", "HTTP/1.1 200 OK", "-", "="},
      {"Accept-Encoding: deflate\r\n", "HTTP/1.1 200 OK", "-", "="},
      {"Accept-Encoding: \r\n", "HTTP/1.1 200 OK", "-", "="},
      // Equal wants: the smaller copy.
      {"Accept-Encoding: *\r\n", "HTTP/1.1 200 OK", "br", "br copy"},
      {"Accept-Encoding: gzip\r\nAccept-Encoding: br\r\n", "HTTP/1.1 200 OK", "br", "br copy"},
      // A weight that is no weight drops its item.
      {"Accept-Encoding: br;q=1.5, gzip;q=x\r\n", "HTTP/1.1 200 OK", "-", "="},
      {"Accept-Encoding: br;level=9\r\n", "HTTP/1.1 200 OK", "-", "="},
      {"Accept-Encoding: *;q=0\r\n", "HTTP/1.1 406 Not Acceptable", "-", "406\n"},
      {"Accept-Encoding: *;q=0, gzip;q=0.1\r\n", "HTTP/1.1 200 OK", "gzip", "gzip copy of style.css"},
      {"Accept-Encoding: br;q=0, gzip;q=0, identity;q=0\r\n", "HTTP/1.1 406 Not Acceptable", "-", "406\n"},
  };
  const std::string file(400, 'c');
  std::vector<std::string> tags;
  for (const Case& c : cases) {
    const std::string answer = Ask("GET", "/style.css", c.accept);
    SCOPED_TRACE(c.accept);
    EXPECT_EQ(Status(answer), c.status);
    EXPECT_EQ(Header(answer, "Content-Encoding"), c.coding);
    EXPECT_EQ(Body(answer), std::string(c.body) == "=" ? file : c.body);
    EXPECT_EQ(Header(answer, "Vary"), "Accept-Encoding");
    EXPECT_EQ(Header(answer, "Content-Length"), std::to_string(Body(answer).size()));
    if (Status(answer) != "HTTP/1.1 200 OK") continue;
    EXPECT_EQ(Header(answer, "Cache-Control"), "no-cache");
    const std::string tag = Header(answer, "ETag");
    EXPECT_EQ(tag.front(), '"') << tag;
    if (std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.push_back(tag);
  }
  EXPECT_EQ(tags.size(), 3u) << "one tag per copy";

  // A copy older than its file is from another build: the file goes as it is.
  const std::string page = Ask("GET", "/page.js", "Accept-Encoding: br\r\n");
  EXPECT_EQ(Header(page, "Content-Encoding"), "-");
  EXPECT_EQ(Body(page), "the page as it is now");
  // A file without copies, and the answer to HEAD, which carries no body.
  EXPECT_EQ(Body(Ask("GET", "/art/icon.svg", "Accept-Encoding: gzip, br\r\n")), "<svg/>");
  const std::string head = Ask("HEAD", "/style.css", "Accept-Encoding: br\r\n");
  EXPECT_EQ(Header(head, "Content-Encoding"), "br");
  EXPECT_EQ(Header(head, "Content-Length"), "7");
  EXPECT_EQ(Body(head), "");
}

TEST_F(Serve, RevalidatesEachCopyByItsOwnTag) {
  const std::string br = Header(Ask("GET", "/style.css", "Accept-Encoding: br\r\n"), "ETag");
  const std::string gz = Header(Ask("GET", "/style.css", "Accept-Encoding: gzip\r\n"), "ETag");
  struct Case {
    std::string accept, match;
    const char* status;
  };
  const Case cases[] = {
      {"br", br, "HTTP/1.1 304 Not Modified"},
      {"br", "\"other\", W/" + br, "HTTP/1.1 304 Not Modified"},
      {"br", "*", "HTTP/1.1 304 Not Modified"},
      {"gzip", gz, "HTTP/1.1 304 Not Modified"},
      // The browser's stored copy is another variant than the one it would get now.
      {"gzip", br, "HTTP/1.1 200 OK"},
      {"identity", br, "HTTP/1.1 200 OK"},
      {"br", "\"other\"", "HTTP/1.1 200 OK"},
  };
  for (const Case& c : cases) {
    const std::string answer = Ask("GET", "/style.css", "Accept-Encoding: " + c.accept + "\r\nIf-None-Match: " + c.match + "\r\n");
    SCOPED_TRACE(c.accept + " / " + c.match);
    EXPECT_EQ(Status(answer), c.status);
    EXPECT_EQ(Header(answer, "Vary"), "Accept-Encoding");
    if (Status(answer) == "HTTP/1.1 304 Not Modified") {
      EXPECT_EQ(Header(answer, "ETag"), c.match == "*" ? br : c.accept == "br" ? br : gz);
      EXPECT_EQ(Body(answer), "");
    }
  }
}

// Read on the server's own end of a connection: its file taken over with pidfd_getfd.
TEST_F(Serve, AcceptedConnectionsSendWithoutNagleDelay) {
  const int client = Connect();
  sockaddr_in mine{};
  socklen_t len = sizeof mine;
  ASSERT_EQ(getsockname(client, reinterpret_cast<sockaddr*>(&mine), &len), 0);
  send(client, "GET / HTTP/1.1\r\n", 16, 0);  // held open, half asked
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, serve_.pid(), 0));
  if (pidfd < 0) GTEST_SKIP() << "no pidfd_open here (errno " << errno << ")";
  int nodelay = -1;
  for (int tries = 0; tries < 200 && nodelay < 0; ++tries) {
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(serve_.pid()) + "/fd")) {
      const int fd = std::stoi(entry.path().filename().string());
      const int theirs = static_cast<int>(syscall(SYS_pidfd_getfd, pidfd, fd, 0));
      if (theirs < 0 && (errno == EPERM || errno == ENOSYS)) {
        close(pidfd);
        close(client);
        GTEST_SKIP() << "pidfd_getfd refused here (errno " << errno << ")";
      }
      if (theirs < 0) continue;
      sockaddr_in peer{};
      socklen_t plen = sizeof peer;
      if (getpeername(theirs, reinterpret_cast<sockaddr*>(&peer), &plen) == 0 && peer.sin_family == AF_INET &&
          peer.sin_port == mine.sin_port) {
        int on = 0;
        socklen_t olen = sizeof on;
        if (getsockopt(theirs, IPPROTO_TCP, TCP_NODELAY, &on, &olen) == 0) nodelay = on;
      }
      close(theirs);
    }
    if (nodelay < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  close(pidfd);
  close(client);
  EXPECT_EQ(nodelay > 0, true) << "nodelay " << nodelay;
}

}  // namespace
