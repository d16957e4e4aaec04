// The include check of the layers, run on small trees: it must catch what it is there for.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace kw {
namespace {

namespace fs = std::filesystem;

// Runs scripts/check_layers.py as a process of its own on small source trees in the temp folder,
// and compares its exit status and its output with what each case expects. LayerTree owns one such
// tree: File fills it, Check runs the script over it and hands back a CheckRun, and the destructor
// deletes the folder. The files, the exception list among them, have to be written before Check,
// which looks at the tree as it is at that moment.
struct CheckRun {
  // Stays -1 when the command could not be started, which matches neither the 0 nor the 1 that the
  // cases expect.
  int status = -1;
  std::string output;
};

class LayerTree {
 public:
  // The process id keeps test programs running side by side apart, the counter the trees within
  // one program.
  LayerTree() : root_(fs::temp_directory_path() / ("kw-layers-" + std::to_string(::getpid()) + "-" + Next())) {
    fs::create_directories(root_ / "scripts");
  }
  ~LayerTree() { fs::remove_all(root_); }

  void File(const std::string& path, const std::string& text) {
    fs::create_directories((root_ / path).parent_path());
    // The stream is a temporary: it closes at the end of the statement, so the text is on disk
    // before Check runs.
    std::ofstream(root_ / path) << text;
  }

  CheckRun Check() const {
    // KW_SOURCE_DIR is joined to its neighbours as a string literal at compile time. Standard
    // error goes into the same pipe, so a message is found whichever stream the script prints it
    // to.
    const std::string cmd = "python3 '" KW_SOURCE_DIR "/scripts/check_layers.py' '" + root_.string() + "' 2>&1";
    CheckRun run;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return run;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) run.output += buf;
    const int raw = pclose(p);
    // pclose returns a wait status and not the exit code; a script ended by a signal has no exit
    // code and counts as -1.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
  }

 private:
  static std::string Next() {
    static int n = 0;
    return std::to_string(++n);
  }
  fs::path root_;
};

TEST(LayerCheck, EachIncludeIsJudgedByTheOrderOfTheLayers) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    std::string exceptions;
    int status;
    const char* says;
  };
  // Three cases share the same upward include from generators to core: it fails unlisted, passes
  // when listed with a reason, and fails again when the reason is left out. The host case puts
  // spaces around the #, which must not hide an include.
  const std::vector<Case> cases = {
      {"downward includes only",
       {{"src/platform/os.h", ""},
        {"src/engine/ui.h", "#include \"platform/os.h\"\n"},
        {"src/core/gm.h", "#include \"engine/ui.h\"\n#include \"generators/row.h\"\n"},
        {"src/generators/row.h", "#include \"records/bigint.h\"\n"},
        {"src/hosts/native/store.cpp", "#include \"core/gm.h\"\n"}},
       "",
       0,
       "every include of src/ follows the layers"},
      {"a subsystem reaching the controller",
       {{"src/core/gm.h", ""}, {"src/generators/row.cpp", "#include \"core/gm.h\"\n"}},
       "",
       1,
       "src/generators/row.cpp: includes core/gm.h, but core comes after generators"},
      {"one host reaching another",
       {{"src/hosts/native/store.h", ""}, {"src/hosts/headless/game.cpp", "  #  include \"hosts/native/store.h\"\n"}},
       "",
       1,
       "the hosts do not include each other"},
      {"a folder that is no layer",
       {{"src/misc/x.h", ""}},
       "",
       1,
       "src/misc/x.h: its folder is no layer"},
      {"a listed exception with its reason",
       {{"src/core/gm.h", ""}, {"src/generators/row.cpp", "#include \"core/gm.h\"\n"}},
       "generators/row.cpp core/gm.h  # reason\n",
       0,
       "1 listed exception(s)"},
      {"an exception without a reason",
       {{"src/core/gm.h", ""}, {"src/generators/row.cpp", "#include \"core/gm.h\"\n"}},
       "generators/row.cpp core/gm.h\n",
       1,
       "want 'FILE INCLUDED  # reason'"},
      {"an exception that no longer happens",
       {{"src/generators/row.cpp", ""}},
       "generators/row.cpp core/gm.h  # gone\n",
       1,
       "no longer happens; remove it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayerTree tree;
    for (const auto& [path, text] : c.files) tree.File(path, text);
    // Written only when the case has a list, so the other cases also cover a tree without the
    // file.
    if (!c.exceptions.empty()) tree.File("scripts/layer_exceptions.txt", c.exceptions);
    const CheckRun run = tree.Check();
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
}

}  // namespace
}  // namespace kw
