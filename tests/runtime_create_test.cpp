// Creation of the components of a new scene, where a component's creation may destroy
// components of the same batch or copy a template whose components are created at once.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "hosts/headless/headless_game.h"

namespace kw {
namespace {

// Records the order in which components are created and shown while creation hooks destroy nodes
// or copy them. A case's build function adds probes under the root and gives some of them an
// onCreate hook; loading scene 0 runs the build, and each probe writes its events to the list held
// by the Scene. The finished list is compared as a whole, so a missing, extra or misplaced event
// fails the case.
struct Probe : Component {
  Probe(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
  std::unique_ptr<Attachment> Clone() const override {
    auto copy = std::make_unique<Probe>(log_, name_ + "'");
    // The copy takes the hook along, so in the last case both t' and t run the code that destroys
    // c.
    copy->onCreate = onCreate;
    return copy;
  }
  void OnCreate() override {
    // Logged before the hook runs, so whatever the hook sets off appears after this probe's own
    // create line.
    log_.push_back("create " + name_);
    if (onCreate) onCreate();
  }
  void OnShown() override { log_.push_back("shown " + name_); }
  std::function<void()> onCreate;

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

struct Scene : HeadlessGame {
  explicit Scene(std::function<void(Runtime&, Scene&)> build) {
    rt = &Open(kNoScene, [this, build](Runtime& r, int) { build(r, *this); });
  }
  Probe& Add(Runtime& r, const std::string& name) {
    return r.Tree().Root().AddChild(name).Add<Probe>(events, name);
  }
  std::vector<std::string> events;
  Runtime* rt = nullptr;
};

TEST(RuntimeCreateTest, DestroyedDuringCreationIsNeverCreatedOrShown) {
  struct Case {
    const char* name;
    std::function<void(Runtime&, Scene&)> build;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"a component destroys itself",
       [](Runtime& r, Scene& s) {
         s.Add(r, "a");
         Probe& b = s.Add(r, "b");
         b.onCreate = [&r, &b] { r.Destroy(b.Node()); };
         s.Add(r, "c");
       },
       {"create a", "shown a", "create b", "create c", "shown c"}},
      {"a component destroys later ones of its batch",
       [](Runtime& r, Scene& s) {
         Probe& a = s.Add(r, "a");
         s.Add(r, "b");
         s.Add(r, "c");
         // b goes before its turn has come, so it logs neither create nor shown, and c must still
         // follow.
         a.onCreate = [&r] { r.Destroy(*r.Tree().Find("b")); };
       },
       {"create a", "shown a", "create c", "shown c"}},
      {"a copy made during creation is created at once",
       [](Runtime& r, Scene& s) {
         Probe& a = s.Add(r, "a");
         s.Add(r, "t");
         a.onCreate = [&r] { r.Instantiate(*r.Tree().Find("t"), r.Tree().Root()); };
       },
       {"create a", "create t'", "shown t'", "shown a", "create t", "shown t"}},
      {"a copy's creation destroys a component of the outer batch",
       [](Runtime& r, Scene& s) {
         Probe& a = s.Add(r, "a");
         Probe& t = s.Add(r, "t");
         s.Add(r, "c");
         // Hidden, so neither t nor its copy logs a shown line.
         t.Node().Hide();
         a.onCreate = [&r] { r.Instantiate(*r.Tree().Find("t"), r.Tree().Root()); };
         t.onCreate = [&r] {
           // t' destroys c first; when t runs the same hook later, the lookup may find nothing.
           if (UiNode* c = r.Tree().Find("c")) r.Destroy(*c);
         };
       },
       {"create a", "create t'", "shown a", "create t"}},
  };
  for (const Case& c : cases) {
    Scene s(c.build);
    s.rt->LoadScene(0);
    EXPECT_EQ(s.events, c.events) << c.name;
  }
}

}  // namespace
}  // namespace kw
