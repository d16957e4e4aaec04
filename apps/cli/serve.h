#pragma once

#include <string>

#include "serve_services.h"

namespace kw::cli {

struct ServeOptions {
  std::string dir = "build/web/site";
  std::string host = "127.0.0.1";
  int port = -1;  // -1: 8080 if free, else any; 0: any
  bool verbose = false;
  ServicesOptions services;
};

// Parses `serve [DIR] [--host H] [--port P] [--verbose] [services flags]`; argv[0] is "serve".
// Returns false and sets `error` on bad arguments.
bool ParseServeArgs(int argc, char** argv, ServeOptions& out, std::string& error);

// Serves the files of opts.dir until SIGINT or SIGTERM. Returns the process exit code.
int Serve(const ServeOptions& opts);

// The `kilowatt serve` subcommand.
int ServeCommand(int argc, char** argv);

}  // namespace kw::cli
