// The frame batch the page reads out of the module's memory: read back here, it carries
// exactly the changes of the JSON batch; names cross once; a new scene is a flag; and a frame
// of the real game allocates nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "allocation_count.h"
#include "feed_scene.h"
#include "hosts/browser/browser_frame_batch.h"
#include "hosts/browser/browser_scene_feed.h"
#include "scene_fixture.h"
#include "scenes/scenes.h"

namespace kw {
namespace {

using browsertest::FeedScene;
using nlohmann::json;

// What the page's reader (apps/web/batch.js) does, in the JSON batch's form: the words back
// into {"n","k","t","v",...}. A sound's clip, which the page takes from its own copy of the
// node, is taken from the tree.
struct Reader {
  // The index is the slot number from the string record. It outlives a single Read, because a
  // later frame may use a name sent in an earlier one.
  std::vector<std::string> names;
  int strings = 0;  // String records seen
  int restarts = 0;

  // Rounds to four decimals and turns non-finite values into 0. A fill of 1/3 then compares as
  // 0.3333 with the JSON side, where the raw float would carry digits that the JSON text does not.
  static double Short(double v) { return std::isfinite(v) ? std::round(v * 10000.0) / 10000.0 : 0.0; }

  // Walks the batch record by record. The header holds the size in bytes, the scene version, the
  // flags and the record count, in that order. String and Restart records only update the name
  // table; the others become one JSON object each, in batch order, so the result can be compared
  // with the JSON batch as a whole.
  json Read(const FrameBatch& batch, const UiTree& tree) {
    const std::uint32_t* w = batch.Words();
    EXPECT_EQ(w[0], batch.Bytes());
    // With the tree flag set there would be no changes to read, so a caller must have taken the
    // tree first.
    EXPECT_EQ(w[2] & FrameBatch::kTree, 0u);
    auto i32 = [&](std::size_t at) { return static_cast<std::int32_t>(w[at]); };
    auto f32 = [&](std::size_t at) {
      float f;
      // Copies the bits, as the word holds a float's representation and not a number to convert.
      std::memcpy(&f, &w[at], sizeof f);
      return Short(f);
    };
    // A text is its length in bytes followed by the bytes themselves, packed from the next word
    // on. The length is needed because no terminator is relied on.
    auto text = [&](std::size_t at) {
      return std::string(reinterpret_cast<const char*>(&w[at + 1]), static_cast<std::size_t>(i32(at)));
    };
    // Returns an empty string for an unknown slot, after recording the failure, so that reading
    // can go on without an index out of range.
    auto name = [&](std::size_t at) {
      const auto slot = static_cast<std::size_t>(i32(at));
      EXPECT_LT(slot, names.size()) << "a name used before its string record";
      return slot < names.size() ? names[slot] : std::string();
    };
    json out = json::array();
    std::size_t at = FrameBatch::kHeaderWords;
    for (std::uint32_t r = 0; r < w[3]; ++r) {
      // The first word of a record packs the code into its low 8 bits and the record's length in
      // words into the rest.
      const auto code = static_cast<FrameCode>(w[at] & 255);
      const std::size_t length = w[at] >> 8;
      // Usually a node id, but for a String record it is the slot being defined.
      const int n = i32(at + 1);
      const std::size_t p = at + 2;
      json e = {{"n", n}};
      switch (code) {
        case FrameCode::String:
          if (names.size() <= static_cast<std::size_t>(n)) names.resize(static_cast<std::size_t>(n) + 1);
          names[static_cast<std::size_t>(n)] = text(p);
          ++strings;
          // A null entry marks table upkeep; it is dropped below, as the JSON batch has no
          // counterpart for it.
          e = nullptr;
          break;
        case FrameCode::Created:
          // A negative sibling id means that there is no node to insert before, which JSON
          // expresses as null. The new subtree itself travels as JSON text inside the record.
          e.update({{"k", "created"},
                    {"parent", i32(p)},
                    {"before", i32(p + 1) < 0 ? json(nullptr) : json(i32(p + 1))},
                    {"tree", json::parse(text(p + 2))}});
          break;
        case FrameCode::Destroyed: e["k"] = "destroyed"; break;
        case FrameCode::Shown: e.update({{"k", "shown"}, {"v", i32(p)}}); break;
        case FrameCode::Restart:
          // Slots from before this point are void, even those defined earlier in the same frame. A
          // later record that used one without a new string record would fail the check in name().
          names.clear();
          ++restarts;
          e = nullptr;
          break;
        case FrameCode::Text: e.update({{"k", "text"}, {"t", name(p)}}); break;
        case FrameCode::AccessName: e.update({{"k", "accessName"}, {"t", name(p)}}); break;
        case FrameCode::TextColor:
          e.update({{"k", "textColor"}, {"v", {f32(p), f32(p + 1), f32(p + 2), f32(p + 3)}}});
          break;
        case FrameCode::ImageColor:
          e.update({{"k", "imageColor"}, {"v", {f32(p), f32(p + 1), f32(p + 2), f32(p + 3)}}});
          break;
        case FrameCode::Position: e.update({{"k", "position"}, {"v", {f32(p), f32(p + 1), f32(p + 2)}}}); break;
        case FrameCode::Sprite: e.update({{"k", "sprite"}, {"t", name(p)}}); break;
        case FrameCode::AnimTrigger: e.update({{"k", "animTrigger"}, {"t", name(p)}}); break;
        case FrameCode::AnimBool: e.update({{"k", "animBool"}, {"t", name(p)}, {"v", i32(p + 1)}}); break;
        case FrameCode::Fill: e.update({{"k", "fill"}, {"v", f32(p)}}); break;
        case FrameCode::Interactable: e.update({{"k", "interactable"}, {"v", i32(p)}}); break;
        case FrameCode::Toggle: e.update({{"k", "toggle"}, {"v", i32(p)}}); break;
        case FrameCode::Dropdown: e.update({{"k", "dropdown"}, {"v", i32(p)}}); break;
        case FrameCode::Options: {
          json o = json::array();
          std::size_t t = p + 1;
          for (int i = 0; i < i32(p); ++i) {
            o.push_back(text(t));
            // One word for the length plus the bytes rounded up to whole words. "Deutsch" has 7
            // bytes and takes 1 + 2 words; "Türkisch" has 9 bytes in UTF-8 and takes 1 + 3.
            t += 1 + (static_cast<std::size_t>(i32(t)) + 3) / 4;
          }
          e.update({{"k", "options"}, {"o", o}});
          break;
        }
        case FrameCode::SoundPlay:
        case FrameCode::SoundVolume:
          // The node is looked up in the tree as it stands after the changes, so a scenario that
          // plays a sound must keep that node alive until the frame is read.
          e.update({{"k", code == FrameCode::SoundPlay ? "soundPlay" : "soundVolume"},
                    {"t", tree.FindById(n)->Get<UiSound>()->Clip()},
                    {"v", f32(p)}});
          break;
        default: ADD_FAILURE() << "unknown code " << (w[at] & 255);
      }
      if (!e.is_null()) out.push_back(std::move(e));
      // The length counts the code word and the id word too, hence at least 2; a smaller value
      // could stop the walk from advancing properly.
      EXPECT_GE(length, 2u);
      at += length;
    }
    // The walk must end exactly at the stated size, which catches a wrong record length as well as
    // words left over at the end.
    EXPECT_EQ(at * 4, batch.Bytes());
    return out;
  }
};

struct Scenario {
  const char* name;
  // Takes the scene as a parameter because the same steps are played on two separate scenes.
  std::function<void(FeedScene&)> play;
};

const Scenario kScenarios[] = {
    {"settings fold into the last, events all pass",
     [](FeedScene& s) {
       // Repeated settings are interleaved with triggers and switches, so both what gets folded
       // and the order of what remains must agree between the two batches.
       s.label->SetText("1");
       s.bar->SetFill(0.25f);
       s.label->SetText("2");
       s.anim->SetTrigger("click");
       s.bar->SetFill(0.5f);
       s.anim->SetBool("isActive", true);
       s.anim->SetBool("glow", true);
       s.anim->SetBool("isActive", false);
       s.anim->SetTrigger("click");
       s.row->Hide();
       s.row->Show();
     }},
    {"every kind of handle, texts beyond ASCII",
     [](FeedScene& s) {
       // The non-ASCII letters make the byte length differ from the character count, so a length
       // counted in characters would show here.
       s.label->SetText("Güç ş 1,5 Mn — sehr viel Strom für einen Bildschirm");
       s.label->SetColor({1, 0.5f, 0.25f, 0.75f});
       s.tree.Find("star")->Get<UiImage>()->SetColor({0.125f, 1, 0, 0.5f});
       s.bar->SetSprite("gen/potato");
       s.bar->SetFill(1.0f / 3);
       s.row->SetLocalPosition({12.5f, -3, 0});
       s.tree.Find("buyButton")->Get<UiButton>()->SetInteractable(true);
       s.tree.Find("soundToggle")->Get<UiToggle>()->SetOn(false);
       auto* dd = s.tree.Find("languageSelector")->Get<UiDropdown>();
       dd->SetOptions({"Englisch", "Türkisch", "Deutsch"});
       dd->SetValue(2);
       auto* music = s.tree.Find("bgMusic")->Get<UiSound>();
       music->SetVolume(0.5f);
       music->Play();
       s.row->Add<UiAccess>("group").SetName("Kartoffel, 5");
       // An empty text has a length of zero and no bytes, and still has to arrive as a change.
       s.label->SetText("");
       s.tree.Find("star")->Hide();
     }},
    {"copies arrive with their subtree, destroyed nodes go",
     [](FeedScene& s) {
       UiNode& list = *s.tree.Find("genList");
       UiNode& copy = s.tree.Copy(*s.row, list);
       copy.FindChild("genCount")->Get<UiText>()->SetText("9");
       // This copy is created and destroyed before a batch is taken, unlike the row destroyed at
       // the end, which was in the tree the page read.
       UiNode& gone = s.tree.Copy(*s.row, list);
       gone.FindChild("genCount")->Get<UiText>()->SetText("x");
       s.tree.Destroy(gone);
       s.label->SetText("3");
       s.tree.Destroy(*s.row);
     }},
    {"new nodes go before the first later sibling the page has",
     [](FeedScene& s) {
       UiNode& list = *s.tree.Find("genList");
       UiNode& last = list.AddChild("last");
       last.Add<UiText>("");
       // Reading the tree again makes "last" a node the page already has, while the two copies
       // made afterwards are new to it.
       s.feed.Tree();
       s.tree.Copy(*s.row, list);
       s.tree.Copy(*s.row, list);
       last.Reparent(s.tree.Root());
       last.Reparent(list);
     }},
    {"a node added without a copy is sent when it changes",
     [](FeedScene& s) {
       UiNode& extra = s.tree.Find("genList")->AddChild("note");
       extra.AddChild("label").Add<UiText>("").SetText("hello");
     }},
};

TEST(FrameBatch, CarriesExactlyTheChangesOfTheJsonBatch) {
  for (const Scenario& sc : kScenarios) {
    // Taking a batch uses up the pending changes, so each format needs a scene of its own with the
    // same history.
    FeedScene json_, words;
    // Changes are held back until the tree has been read, so both feeds do that before the
    // scenario starts.
    json_.feed.Tree();
    words.feed.Tree();
    sc.play(json_);
    sc.play(words);
    const json expected = json::parse(json_.feed.Batch())["changes"];
    // Two empty lists would compare equal and prove nothing.
    ASSERT_FALSE(expected.empty()) << sc.name;
    Reader reader;
    EXPECT_EQ(reader.Read(words.feed.Frame(), words.tree), expected) << sc.name;
    EXPECT_TRUE(words.tree.Changes().Pending().empty()) << sc.name;
  }
}

TEST(FrameBatch, ATextCrossesOnceUntilTheTableStartsAgain) {
  FeedScene s;
  s.feed.Tree();
  Reader reader;
  auto frame = [&] { return reader.Read(s.feed.Frame(), s.tree); };
  const std::string label = std::to_string(s.label->Node().Id());

  s.label->SetText("00:00:03");
  s.bar->SetSprite("gen/potato");
  s.anim->SetTrigger("click");
  frame();
  // The time, the sprite name and the trigger name: three different texts.
  EXPECT_EQ(reader.strings, 3);

  s.label->SetText("00:00:02");
  s.anim->SetTrigger("click");
  s.anim->SetBool("click", true);  // the same text, whatever it is for
  frame();
  // Just the new time is added; "click" already has its slot, and the switch shares it with the
  // trigger.
  EXPECT_EQ(reader.strings, 4);

  s.label->SetText("00:00:03");
  EXPECT_EQ(frame(), json::parse(R"([{"n":)" + label + R"(,"k":"text","t":"00:00:03"}])"));
  EXPECT_EQ(reader.strings, 4) << "a text that comes back does not cross again";

  // The page's table starts again with the tree: the text is defined again, in slot 0.
  s.feed.Tree();
  // Mirrors by hand the page dropping its table when it takes a new tree; the size of 1 below then
  // shows that numbering began at slot 0 again.
  reader.names.clear();
  s.anim->SetTrigger("click");
  EXPECT_EQ(frame()[0]["t"], "click");
  EXPECT_EQ(reader.strings, 5);
  EXPECT_EQ(reader.names.size(), 1u);
}

// More texts than the table holds, most of them within one frame: the table restarts where it
// fills, and every record still reads as the text it was given.
TEST(FrameBatch, AFullTableStartsAgainInTheMiddleOfAFrame) {
  FeedScene s;
  std::vector<UiText*> labels;
  for (int i = 0; i < 1500; ++i) labels.push_back(&s.tree.Root().AddChild("l" + std::to_string(i)).Add<UiText>(""));
  s.feed.Tree();
  Reader reader;
  for (int f = 0; f < 4; ++f) {
    // Frame and label number together make every text unique, so no slot can be reused and the
    // table has to grow.
    for (std::size_t i = 0; i < labels.size(); ++i) labels[i]->SetText(std::to_string(f) + "/" + std::to_string(i));
    const json got = reader.Read(s.feed.Frame(), s.tree);
    ASSERT_EQ(got.size(), labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i) ASSERT_EQ(got[i]["t"], labels[i]->Text()) << f << " " << i;
  }
  // Four frames of 1500 texts need 6000 slots. One restart means the table holds at least 3000 but
  // fewer than 6000, so changing its capacity can change this count.
  EXPECT_EQ(reader.restarts, 1);
  EXPECT_EQ(reader.strings, 6000);
}

TEST(FrameBatch, ANewSceneIsAFlagAndTheChangesWaitForTheTree) {
  FeedScene s;
  EXPECT_TRUE(s.feed.HasNews()) << "the first scene";
  const FrameBatch& loaded = s.feed.Frame();
  EXPECT_EQ(loaded.Words()[2], FrameBatch::kTree);
  EXPECT_EQ(loaded.Records(), 0);
  // Four header words of 4 bytes and nothing after them.
  EXPECT_EQ(loaded.Bytes(), 16u);
  EXPECT_TRUE(s.feed.HasNews()) << "nothing taken until the page reads the tree";

  s.feed.Tree();
  EXPECT_FALSE(s.feed.HasNews());
  EXPECT_EQ(s.feed.Frame().Records(), 0);
  EXPECT_EQ(s.feed.Frame().Words()[1], 1u) << "the scene's version";

  s.label->SetText("8");
  EXPECT_TRUE(s.feed.HasNews());
  // The new text first needs a String record that defines its slot, then the Text record that
  // refers to it.
  EXPECT_EQ(s.feed.Frame().Records(), 2) << "the text and its string";
  EXPECT_FALSE(s.feed.HasNews());
}

// The real game scene with every row run by its manager: a bar moves in every frame and a
// cycle ends in most.
TEST(FrameBatch, AFrameOfTheGameAllocatesNothing) {
  scenetest::SceneRuntime s(kGameScene, ShippedData(), false);
  for (int i = 0; i < 9; ++i) {
    // The saved values are written before LoadScene so that the scene starts from them.
    s.store.SetInt("g" + std::to_string(i), 100);
    s.store.SetInt("m" + std::to_string(i), 1);
  }
  s.store.SetString("money", "98765432198765432");
  s.store.SetInt("isFirstGeneratorBought", 1);
  s.store.SetInt("languageSelected", 1);
  s.store.SetInt("tutarial", 1);
  s.rt->LoadScene(kGameScene);
  SceneFeed feed(s.rt->Tree());
  feed.SceneLoaded();
  feed.Tree();
  // Past the loading cover, and every name and size the frames need seen once.
  for (int i = 0; i < 200; ++i) {
    s.Run(0.05, 0.05);
    feed.Frame();
  }

  const long before = testing::allocations;
  // No game step runs between the last warm-up frame and this one, so there is nothing to report.
  const FrameBatch& quiet = feed.Frame();
  EXPECT_EQ(testing::allocations - before, 0) << "a frame without changes";
  EXPECT_EQ(quiet.Records(), 0);

  long most = 0;
  int records = 0;
  for (int i = 0; i < 100; ++i) {
    s.Run(0.5, 0.5);
    // Counting starts after the game step, so what the game itself allocates is left out and just
    // the feed is measured.
    const long start = testing::allocations;
    records += feed.Frame().Records();
    // Keeps the worst single frame rather than a sum, so a failure tells how many allocations one
    // frame made.
    most = std::max(most, testing::allocations - start);
  }
  // Guards the zero below: more than 900 records in 100 frames means that the feed really had work
  // to do.
  EXPECT_GT(records, 100 * 9) << "the frames were busy";
  EXPECT_EQ(most, 0) << "the busiest frame";

  // The count sees allocations: the same kind of frame as JSON text makes hundreds.
  s.Run(0.5, 0.5);
  const long start = testing::allocations;
  EXPECT_FALSE(feed.Batch().empty());
  EXPECT_GT(testing::allocations - start, 50);
}

}  // namespace
}  // namespace kw
