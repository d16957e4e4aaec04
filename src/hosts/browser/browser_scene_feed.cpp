#include "hosts/browser/browser_scene_feed.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace kw {

using nlohmann::json;

namespace {

// Four decimals are plenty for colours, fills and positions, and keep the batches short.
double Short(double v) { return std::isfinite(v) ? std::round(v * 10000.0) / 10000.0 : 0.0; }

json ColorJson(const Color& c) { return json::array({Short(c.r), Short(c.g), Short(c.b), Short(c.a)}); }

// "r,g,b,a" or "x,y,z" as recorded in the change list.
json NumberList(const std::string& text) {
  json out = json::array();
  const char* p = text.c_str();
  while (*p) {
    char* end = nullptr;
    double v = std::strtod(p, &end);
    if (end == p) break;
    out.push_back(Short(v));
    p = end;
    if (*p == ',') ++p;
  }
  return out;
}

const char* KindName(ChangeKind k) {
  switch (k) {
    case ChangeKind::Created: return "created";
    case ChangeKind::Destroyed: return "destroyed";
    case ChangeKind::Shown: return "shown";
    case ChangeKind::Text: return "text";
    case ChangeKind::TextColor: return "textColor";
    case ChangeKind::Sprite: return "sprite";
    case ChangeKind::Fill: return "fill";
    case ChangeKind::ImageColor: return "imageColor";
    case ChangeKind::Interactable: return "interactable";
    case ChangeKind::Toggle: return "toggle";
    case ChangeKind::Dropdown: return "dropdown";
    case ChangeKind::DropdownOptions: return "options";
    case ChangeKind::AccessName: return "accessName";
    case ChangeKind::AnimBool: return "animBool";
    case ChangeKind::AnimTrigger: return "animTrigger";
    case ChangeKind::SoundPlay: return "soundPlay";
    case ChangeKind::SoundVolume: return "soundVolume";
    case ChangeKind::Position: return "position";
    case ChangeKind::FillRun: return "fillRun";
  }
  return "unknown";
}

// Kinds that set a state: only the last of a batch matters. The others are events.
bool IsState(ChangeKind k) {
  return k != ChangeKind::Created && k != ChangeKind::Destroyed && k != ChangeKind::AnimTrigger &&
         k != ChangeKind::SoundPlay;
}

// A bar's fill and its run are one setting: whichever comes last holds. A cycle's end sets the
// fill to 0 and starts the next run in the same frame; the page sees only the run.
ChangeKind SettingOf(ChangeKind k) { return k == ChangeKind::FillRun ? ChangeKind::Fill : k; }

std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

namespace {

struct NodeWriter {
  const std::unordered_map<int, std::map<std::string, bool>>& bools;
  std::unordered_set<int>& known;
  std::unordered_set<int>* fresh = nullptr;  // nodes written during this batch

  json Write(const UiNode& n) const {
    known.insert(n.Id());
    if (fresh) fresh->insert(n.Id());
    json j = json::object();
    j["id"] = n.Id();
    j["name"] = n.Name();
    j["shown"] = n.IsShown();
    for (auto& a : n.Attachments()) {
      Attachment* at = a.get();
      if (auto* t = dynamic_cast<UiText*>(at)) {
        j["text"] = t->Text();
        if (!(t->GetColor() == Color{})) j["textColor"] = ColorJson(t->GetColor());
      } else if (auto* im = dynamic_cast<UiImage*>(at)) {
        json img = {{"sprite", im->GetSprite()}, {"fill", Short(im->Fill())}};
        // Seconds left as of the run's last telling: this frame's, for a running cycle.
        if (im->Running()) img["run"] = json::array({Short(im->Fill()), Short(im->RunTarget()), Short(im->RunSecondsLeft())});
        if (!(im->GetColor() == Color{})) img["color"] = ColorJson(im->GetColor());
        j["image"] = std::move(img);
      } else if (auto* b = dynamic_cast<UiButton*>(at)) {
        j["button"] = {{"on", b->Interactable()}, {"bind", b->Binding()}};
        if (b->Repeats()) j["button"]["repeat"] = true;
      } else if (auto* tg = dynamic_cast<UiToggle*>(at)) {
        j["toggle"] = tg->IsOn();
      } else if (auto* d = dynamic_cast<UiDropdown*>(at)) {
        j["dropdown"] = {{"options", d->Options()}, {"value", d->Value()}};
      } else if (dynamic_cast<UiAnimator*>(at)) {
        json anim = json::object();
        if (auto it = bools.find(n.Id()); it != bools.end())
          for (auto& [name, on] : it->second) anim[name] = on;
        j["anim"] = std::move(anim);
      } else if (auto* a = dynamic_cast<UiAccess*>(at)) {
        json access = json::object();
        if (!a->Role().empty()) access["role"] = a->Role();
        if (!a->Name().empty()) access["name"] = a->Name();
        if (!a->NamedByIds().empty()) access["by"] = a->NamedByIds();
        if (a->Live()) access["live"] = true;
        j["access"] = std::move(access);
      } else if (auto* s = dynamic_cast<UiSound*>(at)) {
        j["sound"] = {{"clip", s->Clip()}, {"volume", Short(s->Volume())}, {"plays", s->PlayCount()}};
      }
    }
    auto p = n.LocalPosition();
    if (p.x != 0 || p.y != 0 || p.z != 0) j["pos"] = json::array({Short(p.x), Short(p.y), Short(p.z)});
    if (!n.Children().empty()) {
      json kids = json::array();
      for (auto& c : n.Children()) kids.push_back(Write(*c));
      j["kids"] = std::move(kids);
    }
    return j;
  }
};

}  // namespace

void SceneFeed::Absorb(const std::vector<Change>& changes) {
  for (auto& c : changes) {
    if (c.kind == ChangeKind::AnimBool)
      bools_[c.node][c.text] = c.number != 0;
    else if (c.kind == ChangeKind::Destroyed)
      bools_.erase(c.node);
  }
}

void SceneFeed::Prune() {
  for (auto it = bools_.begin(); it != bools_.end();)
    it = tree_.FindById(it->first) ? std::next(it) : bools_.erase(it);
}

std::string SceneFeed::Tree() {
  Absorb(tree_.Changes().Pending());
  tree_.Changes().Clear();
  Prune();
  known_.clear();
  frame_.ForgetStrings();
  sentVersion_ = version_;
  NodeWriter w{bools_, known_};
  json out = {{"scene", version_}, {"tree", w.Write(tree_.Root())}};
  return Dump(out);
}

// Repeated settings fold into the last: walking back, the first of each (node, kind, name)
// is the one kept. The last of each is found in an open-addressing table at most half full,
// kept with its capacity from frame to frame.
void SceneFeed::Fold(const std::vector<Change>& changes) {
  keep_.assign(changes.size(), 1);
  std::size_t size = 16;
  while (size < changes.size() * 2) size *= 2;
  lastOf_.assign(size, -1);
  auto same = [&](const Change& a, const Change& b) {
    return a.node == b.node && SettingOf(a.kind) == SettingOf(b.kind) &&
           (a.kind != ChangeKind::AnimBool || a.text == b.text);
  };
  for (std::size_t i = changes.size(); i-- > 0;) {
    const Change& c = changes[i];
    if (!IsState(c.kind)) continue;
    const auto kind = static_cast<std::uint64_t>(SettingOf(c.kind));
    std::uint64_t h = static_cast<std::uint64_t>(c.node) * 0x9E3779B97F4A7C15ull ^ kind << 1;
    if (c.kind == ChangeKind::AnimBool) h ^= std::hash<std::string_view>{}(c.text);
    for (std::size_t slot = static_cast<std::size_t>(h >> 16) & (size - 1);; slot = (slot + 1) & (size - 1)) {
      const int at = lastOf_[slot];
      if (at < 0) {
        lastOf_[slot] = static_cast<int>(i);
        break;
      }
      if (same(changes[static_cast<std::size_t>(at)], c)) {
        keep_[i] = 0;
        break;
      }
    }
  }
}

// The one walk of a frame's changes, for either form of the batch. Out receives
// Created(node, parent, before or -1, writer), Destroyed(id) and Setting(change, node).
template <class Out>
void SceneFeed::Walk(Out& out) {
  const std::vector<Change>& changes = tree_.Changes().Pending();
  Absorb(changes);
  Fold(changes);

  // A subtree sent whole holds its final state: its earlier settings need not follow.
  fresh_.clear();
  NodeWriter w{bools_, known_, &fresh_};
  auto created = [&](const UiNode& n) {
    // Placed before the first later sibling the page already has (siblings gone or new by
    // the end of the batch are no landmark); none means last.
    int before = -1;
    if (const UiNode* p = n.Parent()) {
      bool after = false;
      for (auto& sib : p->Children()) {
        if (sib.get() == &n) {
          after = true;
        } else if (after && known_.count(sib->Id()) && !fresh_.count(sib->Id())) {
          before = sib->Id();
          break;
        }
      }
    }
    out.Created(n, n.Parent() ? n.Parent()->Id() : 0, before, w);
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    if (!keep_[i]) continue;
    const Change& c = changes[i];
    if (c.kind == ChangeKind::Destroyed) {
      known_.erase(c.node);
      out.Destroyed(c.node);
      continue;
    }
    UiNode* node = tree_.FindById(c.node);
    if (!node) continue;  // gone again within the same frame
    if (c.kind == ChangeKind::Created) {
      if (!known_.count(c.node)) created(*node);
      continue;
    }
    if (!known_.count(c.node)) {
      // A node the page never saw (added without a copy): send its topmost unseen ancestor.
      UiNode* top = node;
      while (top->Parent() && !known_.count(top->Parent()->Id())) top = top->Parent();
      if (top->Parent()) created(*top);
      continue;
    }
    if (IsState(c.kind) && fresh_.count(c.node)) continue;
    out.Setting(c, *node);
  }
  tree_.Changes().Clear();
}

namespace {

struct JsonOut {
  json list = json::array();

  void Created(const UiNode& n, int parent, int before, const NodeWriter& w) {
    json e = {{"n", n.Id()}, {"k", "created"}, {"parent", parent}};
    e["before"] = before < 0 ? json(nullptr) : json(before);
    e["tree"] = w.Write(n);
    list.push_back(std::move(e));
  }
  void Destroyed(int id) { list.push_back({{"n", id}, {"k", "destroyed"}}); }
  void Setting(const Change& c, const UiNode& node) {
    json e = {{"n", c.node}, {"k", KindName(c.kind)}};
    switch (c.kind) {
      case ChangeKind::TextColor:
      case ChangeKind::ImageColor:
      case ChangeKind::Position:
      case ChangeKind::FillRun:
        e["v"] = NumberList(c.text);
        break;
      case ChangeKind::Text:
      case ChangeKind::AccessName:
      case ChangeKind::Sprite:
      case ChangeKind::AnimTrigger:
        e["t"] = c.text;
        break;
      case ChangeKind::DropdownOptions:
        if (auto* d = node.Get<UiDropdown>()) e["o"] = d->Options();
        break;
      case ChangeKind::AnimBool:
      case ChangeKind::SoundPlay:
      case ChangeKind::SoundVolume:
        e["t"] = c.text;
        e["v"] = Short(c.number);
        break;
      default:
        e["v"] = Short(c.number);
        break;
    }
    list.push_back(std::move(e));
  }
};

// Numbers go as they are (the page rounds them as the JSON did); colours and positions are
// read from the handles, which hold the last value set, instead of from the recorded text.
struct WordsOut {
  FrameBatch& b;

  void Created(const UiNode& n, int parent, int before, const NodeWriter& w) {
    const std::string tree = Dump(w.Write(n));
    b.Open(FrameCode::Created, n.Id());
    b.I32(parent);
    b.I32(before);
    b.Text(tree);
    b.Close();
  }
  void Destroyed(int id) {
    b.Open(FrameCode::Destroyed, id);
    b.Close();
  }
  void Colour(FrameCode code, int node, Color c) {
    b.Open(code, node);
    b.F32(c.r);
    b.F32(c.g);
    b.F32(c.b);
    b.F32(c.a);
    b.Close();
  }
  void Number(FrameCode code, int node, const Change& c) {
    b.Open(code, node);
    b.F32(static_cast<float>(c.number));
    b.Close();
  }
  void Flag(FrameCode code, int node, const Change& c) {
    b.Open(code, node);
    b.I32(c.number != 0 ? 1 : 0);
    b.Close();
  }
  void Interned(FrameCode code, int node, const Change& c) {
    const int slot = b.Slot(c.text);
    b.Open(code, node);
    b.I32(slot);
    b.Close();
  }
  void Setting(const Change& c, const UiNode& node) {
    const int n = c.node;
    switch (c.kind) {
      case ChangeKind::Shown: return Flag(FrameCode::Shown, n, c);
      case ChangeKind::Interactable: return Flag(FrameCode::Interactable, n, c);
      case ChangeKind::Toggle: return Flag(FrameCode::Toggle, n, c);
      case ChangeKind::Fill: return Number(FrameCode::Fill, n, c);
      case ChangeKind::SoundPlay: return Number(FrameCode::SoundPlay, n, c);
      case ChangeKind::SoundVolume: return Number(FrameCode::SoundVolume, n, c);
      case ChangeKind::Sprite: return Interned(FrameCode::Sprite, n, c);
      case ChangeKind::AnimTrigger: return Interned(FrameCode::AnimTrigger, n, c);
      case ChangeKind::Dropdown:
        b.Open(FrameCode::Dropdown, n);
        b.I32(static_cast<std::int32_t>(c.number));
        return b.Close();
      case ChangeKind::Text: return Interned(FrameCode::Text, n, c);
      case ChangeKind::AccessName: return Interned(FrameCode::AccessName, n, c);
      case ChangeKind::AnimBool: {
        const int slot = b.Slot(c.text);
        b.Open(FrameCode::AnimBool, n);
        b.I32(slot);
        b.I32(c.number != 0 ? 1 : 0);
        return b.Close();
      }
      case ChangeKind::TextColor:
        if (auto* t = node.Get<UiText>()) Colour(FrameCode::TextColor, n, t->GetColor());
        return;
      case ChangeKind::ImageColor:
        if (auto* im = node.Get<UiImage>()) Colour(FrameCode::ImageColor, n, im->GetColor());
        return;
      case ChangeKind::Position: {
        const auto p = node.LocalPosition();
        b.Open(FrameCode::Position, n);
        b.F32(p.x);
        b.F32(p.y);
        b.F32(p.z);
        return b.Close();
      }
      case ChangeKind::FillRun: {
        float v[3] = {0, 0, 0};
        const char* p = c.text.c_str();
        for (float& x : v) {
          char* end = nullptr;
          x = std::strtof(p, &end);
          p = *end == ',' ? end + 1 : end;
        }
        b.Open(FrameCode::FillRun, n);
        for (float x : v) b.F32(x);
        return b.Close();
      }
      case ChangeKind::DropdownOptions:
        if (auto* d = node.Get<UiDropdown>()) {
          b.Open(FrameCode::Options, n);
          b.I32(static_cast<std::int32_t>(d->Options().size()));
          for (const std::string& o : d->Options()) b.Text(o);
          b.Close();
        }
        return;
      case ChangeKind::Created:
      case ChangeKind::Destroyed:
        return;  // the walk's own
    }
  }
};

}  // namespace

std::string SceneFeed::Batch() {
  if (sentVersion_ != version_) return Tree();
  JsonOut out;
  Walk(out);
  return Dump(json{{"scene", version_}, {"changes", std::move(out.list)}});
}

const FrameBatch& SceneFeed::Frame() {
  if (sentVersion_ != version_) {
    frame_.Begin(version_, FrameBatch::kTree);
  } else {
    frame_.Begin(version_, 0);
    WordsOut out{frame_};
    Walk(out);
  }
  frame_.Finish();
  return frame_;
}

}  // namespace kw
