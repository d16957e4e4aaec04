// `kilowatt serve` under the requests that used to get past it: links out of its folder, a
// NUL in the path, other methods, and idle connections that stalled every later visitor.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      close(out[0]);
      execl(KW_KILOWATT_BIN, KW_KILOWATT_BIN, "serve", (dir_ / "site").c_str(), "--port", "0", "--services-db",
            (dir_ / "services.db").c_str(), nullptr);
      _exit(127);
    }
    close(out[1]);
    // "Kilowatt is served at http://127.0.0.1:PORT/"
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    const auto colon = line.rfind(':');
    ASSERT_NE(colon, std::string::npos) << line;
    port_ = std::stoi(line.substr(colon + 1));
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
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
  // The whole answer to one request line (the connection closes after it).
  std::string Ask(const std::string& method, const std::string& target) const {
    const int s = Connect();
    const std::string req = method + " " + target + " HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n";
    EXPECT_EQ(send(s, req.data(), req.size(), 0), static_cast<ssize_t>(req.size()));
    std::string answer;
    char buf[4096];
    for (ssize_t n; (n = recv(s, buf, sizeof buf, 0)) > 0;) answer.append(buf, static_cast<size_t>(n));
    close(s);
    return answer;
  }
  static std::string Status(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

  fs::path dir_;
  pid_t pid_ = -1;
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

}  // namespace
