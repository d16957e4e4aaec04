#include "serve.h"

#include <httplib.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

namespace kw::cli {
namespace {

constexpr int kPreferredPort = 8080;

bool ParsePort(std::string_view text, int& port) {
  int value = -1;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > 65535) {
    return false;
  }
  port = value;
  return true;
}

std::string UrlHost(const std::string& host) {
  if (host.find(':') != std::string::npos) return "[" + host + "]";
  return host;
}

constexpr std::size_t kWorkers = 64;
constexpr time_t kReadTimeoutSeconds = 5;
constexpr time_t kKeepAliveSeconds = 2;

const char* MimeType(const std::filesystem::path& file) {
  static const std::pair<const char*, const char*> types[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".wasm", "application/wasm"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".ico", "image/x-icon"},
      {".txt", "text/plain; charset=utf-8"},
  };
  const std::string ext = file.extension().string();
  for (const auto& [e, mime] : types)
    if (ext == e) return mime;
  return "application/octet-stream";
}

bool HasControlBytes(std::string_view text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

// The file a path names, found by its real path (every link followed), or none when that is
// not a file inside the served folder.
std::optional<std::filesystem::path> Resolve(const std::filesystem::path& root, const std::string& urlPath) {
  namespace fs = std::filesystem;
  std::string rel = urlPath.size() > 1 ? urlPath.substr(1) : "";
  if (rel.empty() || rel.back() == '/') rel += "index.html";
  std::error_code ec;
  fs::path real = fs::canonical(root / fs::path(rel).relative_path(), ec);
  if (ec) return std::nullopt;
  if (fs::is_directory(real, ec)) real /= "index.html";
  auto [r, q] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
  if (r != root.end() || !fs::is_regular_file(real, ec)) return std::nullopt;
  return real;
}

// A file as sent: the file itself or a copy the build compressed beforehand.
struct Variant {
  const char* coding;  // Content-Encoding; "" for the file as it is
  const char* suffix;  // beside the file: "style.css.br"
};
constexpr Variant kVariants[] = {{"br", ".br"}, {"gzip", ".gz"}, {"", ""}};

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// How much the request wants each variant, from 0 (refused) to 1000, read from all its
// Accept-Encoding lines. No such line: the file as it is. A coding not named takes "*"'s
// weight; the file as it is, not named, is taken last, and refused only by "*;q=0".
std::array<int, std::size(kVariants)> Weights(const httplib::Request& req) {
  std::array<int, std::size(kVariants)> weights{};
  const size_t lines = req.get_header_value_count("Accept-Encoding");
  if (lines == 0) {
    weights.back() = 1000;
    return weights;
  }
  std::array<int, std::size(kVariants)> named;
  named.fill(-1);
  int any = -1;
  for (size_t l = 0; l < lines; ++l) {
    const std::string line = req.get_header_value("Accept-Encoding", l);
    std::string_view rest = line;
    while (!rest.empty()) {
      const size_t comma = rest.find(',');
      std::string_view item = rest.substr(0, comma);
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
      const size_t semi = item.find(';');
      const std::string coding = Lower(Trim(item.substr(0, semi)));
      if (coding.empty()) continue;
      int q = 1000;
      if (semi != std::string_view::npos) {
        // q=0, q=0.5, q=1.000: at most three decimals; anything else drops the item.
        const std::string param = Lower(Trim(item.substr(semi + 1)));
        if (param.size() < 3 || param.compare(0, 2, "q=") != 0) continue;
        const std::string_view v = std::string_view(param).substr(2);
        if (v[0] != '0' && v[0] != '1') continue;
        q = (v[0] - '0') * 1000;
        if (v.size() > 1) {
          if (v[1] != '.' || v.size() > 5) continue;
          int scale = 100;
          bool digits = true;
          for (char c : v.substr(2)) {
            digits = digits && c >= '0' && c <= '9';
            q += (c - '0') * scale;
            scale /= 10;
          }
          if (!digits || q > 1000) continue;
        }
      }
      if (coding == "*") {
        any = q;
        continue;
      }
      for (size_t i = 0; i < std::size(kVariants); ++i) {
        const std::string_view name = *kVariants[i].coding ? kVariants[i].coding : "identity";
        if (coding == name || (name == "gzip" && coding == "x-gzip")) named[i] = q;
      }
    }
  }
  for (size_t i = 0; i < std::size(kVariants); ++i) {
    const bool identity = !*kVariants[i].coding;
    weights[i] = named[i] >= 0 ? named[i] : !identity ? std::max(any, 0) : any == 0 ? 0 : 1;
  }
  return weights;
}

// Strong, and different for each variant of a file: each is a representation of its own.
std::string ETagOf(const Variant& v, std::uintmax_t size, std::filesystem::file_time_type written) {
  char tag[64];
  std::snprintf(tag, sizeof tag, "\"%jx-%llx%s%s\"", size,
                static_cast<unsigned long long>(written.time_since_epoch().count()), *v.coding ? "-" : "",
                v.coding);
  return tag;
}

bool NoneMatch(const httplib::Request& req, const std::string& etag) {
  for (size_t l = 0, n = req.get_header_value_count("If-None-Match"); l < n; ++l) {
    const std::string line = req.get_header_value("If-None-Match", l);
    std::string_view rest = line;
    while (!rest.empty()) {
      const size_t comma = rest.find(',');
      std::string_view tag = Trim(rest.substr(0, comma));
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
      if (tag.substr(0, 2) == "W/") tag.remove_prefix(2);  // If-None-Match compares weakly
      if (tag == "*" || tag == etag) return false;
    }
  }
  return true;
}

// The body given as a provider of known length, which the server sends as it is: one set
// with set_content it would compress for every request, whatever the request refused.
void SetBody(httplib::Response& res, std::string body, const char* type) {
  if (body.empty()) return res.set_content("", type);
  auto kept = std::make_shared<std::string>(std::move(body));
  res.set_content_provider(kept->size(), type, [kept](size_t offset, size_t length, httplib::DataSink& sink) {
    return sink.write(kept->data() + offset, std::min(length, kept->size() - offset));
  });
}

void Answer(const std::filesystem::path& root, const httplib::Request& req, httplib::Response& res) {
  namespace fs = std::filesystem;
  if (req.method != "GET" && req.method != "HEAD") {
    res.status = 405;
    res.set_header("Allow", "GET, HEAD");
    SetBody(res, "405\n", "text/plain; charset=utf-8");
    return;
  }
  if (req.path.empty() || req.path[0] != '/' || HasControlBytes(req.path)) {
    res.status = 400;
    SetBody(res, "400\n", "text/plain; charset=utf-8");
    return;
  }
  const auto file = Resolve(root, req.path);
  if (!file) {
    res.status = 404;
    SetBody(res, "404\n", "text/plain; charset=utf-8");
    return;
  }
  // The most wanted variant the build wrote, the smaller on a tie. A compressed copy older
  // than its file is left out: it was written from an earlier version.
  std::error_code ec;
  const auto written = fs::last_write_time(*file, ec);
  const auto weights = Weights(req);
  int best = -1;
  fs::path path;
  std::uintmax_t size = 0;
  fs::file_time_type time;
  for (int i = 0; i < static_cast<int>(std::size(kVariants)); ++i) {
    if (weights[i] == 0 || (best >= 0 && weights[i] < weights[best])) continue;
    const fs::path p = file->string() + kVariants[i].suffix;
    std::error_code e;
    const std::uintmax_t s = fs::file_size(p, e);
    if (e || (best >= 0 && weights[i] == weights[best] && s >= size)) continue;
    const auto t = fs::last_write_time(p, e);
    if (e || (*kVariants[i].coding && (ec || t < written))) continue;
    best = i;
    path = p;
    size = s;
    time = t;
  }
  res.set_header("Vary", "Accept-Encoding");
  if (best < 0) {
    res.status = 406;
    SetBody(res, "406\n", "text/plain; charset=utf-8");
    return;
  }
  // Browsers must not keep an old build: revalidate every file, by its tag.
  res.set_header("Cache-Control", "no-cache");
  const Variant& chosen = kVariants[best];
  const std::string etag = ETagOf(chosen, size, time);
  res.set_header("ETag", etag);
  if (!NoneMatch(req, etag)) {
    res.status = 304;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    res.status = 404;
    SetBody(res, "404\n", "text/plain; charset=utf-8");
    return;
  }
  if (*chosen.coding) res.set_header("Content-Encoding", chosen.coding);
  SetBody(res, std::string(std::istreambuf_iterator<char>(in), {}), MimeType(*file));
}

void PrintUsage(std::ostream& out) {
  out << "usage: kilowatt serve [DIR] [--host H] [--port P] [--verbose] [--services-db DB]\n"
         "                      [--player-rate N] [--address-rate N] [--signup-rate N]\n"
         "  Serves the web build (default DIR: build/web/site) on H (default 127.0.0.1).\n"
         "  Without --port it takes 8080 if free, else any free port; --port 0 takes any.\n"
         "  Beside it, under /api/v1, the game services (leaderboard, achievements), kept in\n"
         "  DB: an SQLite file (default kilowatt-services.db here) or a postgresql:// URL.\n"
         "  Requests a minute per player (default 120) and per address (600), new players an\n"
         "  hour per address (20); 0 lifts a limit.\n";
}

}  // namespace

bool ParseServeArgs(int argc, char** argv, ServeOptions& out, std::string& error) {
  bool have_dir = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    auto value = [&](std::string_view flag) -> const char* {
      if (i + 1 >= argc) {
        error = std::string(flag) + " needs a value";
        return nullptr;
      }
      return argv[++i];
    };
    if (arg == "--host") {
      const char* v = value(arg);
      if (!v) return false;
      out.host = v;
      if (out.host.empty()) {
        error = "--host needs a value";
        return false;
      }
    } else if (arg == "--port") {
      const char* v = value(arg);
      if (!v) return false;
      if (!ParsePort(v, out.port)) {
        error = std::string("bad port: ") + v;
        return false;
      }
    } else if (const int read = ParseServicesFlag(argc, argv, i, out.services, error); read != 0) {
      if (read < 0) return false;
    } else if (arg == "--verbose" || arg == "-v") {
      out.verbose = true;
    } else if (!arg.empty() && arg[0] == '-') {
      error = "unknown option: " + std::string(arg);
      return false;
    } else if (!have_dir) {
      out.dir = std::string(arg);
      have_dir = true;
    } else {
      error = "more than one folder given: " + std::string(arg);
      return false;
    }
  }
  return true;
}

int Serve(const ServeOptions& opts) {
  std::error_code ec;
  const auto root = std::filesystem::canonical(opts.dir, ec);
  if (ec || !std::filesystem::is_directory(root)) {
    std::cerr << "kilowatt serve: no such folder: " << opts.dir
              << " (build the web version first: make play)\n";
    return 1;
  }
  if (!std::filesystem::exists(root / "index.html")) {
    std::cerr << "kilowatt serve: warning: " << root.string() << " has no index.html\n";
  }

  // Block the stop signals in every thread; one thread waits for them and stops the server.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  // A browser closing a connection mid-file must not end the server.
  signal(SIGPIPE, SIG_IGN);

  std::string services_error;
  const std::unique_ptr<ServicesHost> services = ServicesHost::Open(opts.services, services_error);
  if (!services) {
    std::cerr << "kilowatt serve: the game services cannot use their database: " << services_error << "\n";
    return 1;
  }

  httplib::Server server;
  // Idle connections hold a worker each until these run out: enough workers that dozens of
  // them leave the next request answered at once, and short waits, so they cannot pile up.
  server.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
  server.set_read_timeout(kReadTimeoutSeconds, 0);
  server.set_write_timeout(kReadTimeoutSeconds, 0);
  server.set_keep_alive_timeout(kKeepAliveSeconds);
  // No browser may guess another type than the one given (a save text is never a script).
  server.set_default_headers({{"X-Content-Type-Options", "nosniff"}});
  server.set_payload_max_length(server::kMaxBodyBytes);
  // Small answers go out at once, not held back for the peer's delayed acknowledgement.
  server.set_tcp_nodelay(true);
  services->Mount(server);
  server.set_pre_routing_handler([root](const httplib::Request& req, httplib::Response& res) {
    if (ServicesHost::Claims(req)) return httplib::Server::HandlerResponse::Unhandled;
    Answer(root, req, res);
    return httplib::Server::HandlerResponse::Handled;
  });
  server.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
    if (res.body.empty() && ServicesHost::Claims(req)) {
      ServicesHost::AnswerError(res);
    } else if (res.body.empty()) {
      SetBody(res, std::to_string(res.status) + "\n", "text/plain; charset=utf-8");
    }
  });
  if (opts.verbose) {
    // One write per line: the workers log at once, and a pipe keeps a short write whole.
    server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
      const std::string line = std::to_string(res.status) + ' ' + req.method + ' ' + req.path + '\n';
      if (::write(STDERR_FILENO, line.data(), line.size()) < 0) return;
    });
  }

  // httplib's default also sets SO_REUSEPORT, which would let a second server share the port.
  socket_t listening = INVALID_SOCKET;
  server.set_socket_options([&listening](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    listening = sock;
  });

  int port = opts.port;
  if (port < 0) {
    port = server.bind_to_port(opts.host, kPreferredPort) ? kPreferredPort
                                                          : server.bind_to_any_port(opts.host);
  } else if (port == 0) {
    port = server.bind_to_any_port(opts.host);
  } else if (!server.bind_to_port(opts.host, port)) {
    port = -1;
  }
  if (port <= 0) {
    std::cerr << "kilowatt serve: cannot listen on " << opts.host;
    if (opts.port > 0) std::cerr << " port " << opts.port;
    std::cerr << "\n";
    return 1;
  }

  // httplib listens with a queue of 5: a burst of connections on a busy machine would have
  // the kernel drop the rest and the browser retry a second later. Listening again only
  // lengthens the queue.
  if (listening != INVALID_SOCKET) ::listen(listening, SOMAXCONN);

  std::atomic<bool> signalled{false};
  std::thread stopper([&server, &signalled, stop_signals] {
    int sig = 0;
    sigwait(&stop_signals, &sig);
    signalled = true;
    server.stop();
  });

  std::cout << "Kilowatt is served at http://" << UrlHost(opts.host) << ':' << port << "/"
            << std::endl;
  std::cerr << "Serving " << root.string() << " and the game services on " << services->Describe()
            << "; press Ctrl+C to stop.\n";
  const bool ok = server.listen_after_bind();

  // If the server ended by itself, wake the waiting thread so it can be joined.
  if (!signalled) pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  std::cerr << "Stopped.\n";
  return ok ? 0 : 1;
}

int ServeCommand(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      PrintUsage(std::cout);
      return 0;
    }
  }
  ServeOptions opts;
  std::string error;
  if (!ParseServeArgs(argc, argv, opts, error)) {
    std::cerr << "kilowatt serve: " << error << "\n";
    PrintUsage(std::cerr);
    return 2;
  }
  return Serve(opts);
}

}  // namespace kw::cli
