#include "serve.h"

#include <httplib.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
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

void PrintUsage(std::ostream& out) {
  out << "usage: kilowatt serve [DIR] [--host H] [--port P] [--verbose]\n"
         "  Serves the web build (default DIR: build/web/site) on H (default 127.0.0.1).\n"
         "  Without --port it takes 8080 if free, else any free port; --port 0 takes any.\n";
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

  httplib::Server server;
  // Browsers must not keep an old build: revalidate every file.
  if (!server.set_mount_point("/", root.string(), {{"Cache-Control", "no-cache"}})) {
    std::cerr << "kilowatt serve: cannot serve " << root.string() << "\n";
    return 1;
  }
  const std::pair<const char*, const char*> types[] = {
      {"html", "text/html; charset=utf-8"},
      {"js", "text/javascript; charset=utf-8"},
      {"mjs", "text/javascript; charset=utf-8"},
      {"css", "text/css; charset=utf-8"},
      {"json", "application/json"},
      {"webmanifest", "application/manifest+json"},
      {"wasm", "application/wasm"},
      {"svg", "image/svg+xml"},
      {"png", "image/png"},
      {"ico", "image/x-icon"},
      {"txt", "text/plain; charset=utf-8"},
  };
  for (const auto& [ext, mime] : types) server.set_file_extension_and_mimetype_mapping(ext, mime);
  server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.body.empty()) {
      res.set_content(std::to_string(res.status) + "\n", "text/plain; charset=utf-8");
    }
  });
  if (opts.verbose) {
    server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
      std::cerr << res.status << ' ' << req.method << ' ' << req.path << '\n';
    });
  }

  // httplib's default also sets SO_REUSEPORT, which would let a second server share the port.
  server.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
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

  std::atomic<bool> signalled{false};
  std::thread stopper([&server, &signalled, stop_signals] {
    int sig = 0;
    sigwait(&stop_signals, &sig);
    signalled = true;
    server.stop();
  });

  std::cout << "Kilowatt is served at http://" << UrlHost(opts.host) << ':' << port << "/"
            << std::endl;
  std::cerr << "Serving " << root.string() << "; press Ctrl+C to stop.\n";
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
