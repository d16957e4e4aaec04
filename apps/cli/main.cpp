// `kilowatt`: the native driver. Each subcommand gets argv from its own name on.
#include <iostream>
#include <string_view>

#include "serve.h"

#if __has_include("run_script.h")
#include "run_script.h"
// Set only when the header is found, and tested again at the table, so a build lacking this
// command still compiles and leaves it out of both help and dispatch.
#define KW_HAVE_RUN_SCRIPT 1
#endif
#if __has_include("simulate.h")
#include "simulate.h"
#define KW_HAVE_SIMULATE 1
#endif
#if __has_include("soak.h")
#include "soak.h"
#define KW_HAVE_SOAK 1
#endif

namespace {

struct Subcommand {
  const char* name;
  const char* args;
  const char* summary;
  // Receives the subcommand's own name as argv[0] and returns the exit status of the whole
  // program.
  int (*run)(int argc, char** argv);
};

// Read by both PrintHelp and main, so a new row is enough to list a command and make it runnable.
const Subcommand kSubcommands[] = {
    {"serve", "[DIR] [--host H] [--port P] [--services-db DB]",
     "serve the web build (default build/web/site) and the game services",
     &kw::cli::ServeCommand},
#ifdef KW_HAVE_RUN_SCRIPT
    {"run", "SCRIPT [--store PATH]", "play a script of taps, waits and prints headlessly",
     &RunScriptCommand},
#endif
#ifdef KW_HAVE_SIMULATE
    {"simulate", "[OPTIONS]", "simulate play to check the balance", &SimulateCommand},
#endif
#ifdef KW_HAVE_SOAK
    {"soak", "[--hours N] [--seed S] [--store PATH]", "play a simulated year and check the invariants every hour",
     &SoakCommand},
#endif
};

void PrintHelp(std::ostream& out) {
  out << "usage: kilowatt <command> [ARGS]\n\ncommands:\n";
  for (const auto& cmd : kSubcommands) {
    out << "  " << cmd.name << ' ' << cmd.args << "\n      " << cmd.summary << '\n';
  }
  out << "\n`kilowatt <command> --help` tells more.\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    PrintHelp(std::cerr);
    return 2;
  }
  const std::string_view name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    PrintHelp(std::cout);
    return 0;
  }
  for (const auto& cmd : kSubcommands) {
    // For `kilowatt run a.txt --echo-log` argc is 4; the command gets 3, with "run" at index 0 and
    // "a.txt" at index 1, where its own option loop begins.
    if (name == cmd.name) return cmd.run(argc - 1, argv + 1);
  }
  std::cerr << "kilowatt: unknown command '" << name << "'\n";
  PrintHelp(std::cerr);
  return 2;
}
