#include "hosts/browser/browser_scene_feed.h"

#include <cmath>
#include <cstdlib>
#include <set>
#include <tuple>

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
  }
  return "unknown";
}

// Kinds that set a state: only the last of a batch matters. The others are events.
bool IsState(ChangeKind k) {
  return k != ChangeKind::Created && k != ChangeKind::Destroyed && k != ChangeKind::AnimTrigger &&
         k != ChangeKind::SoundPlay;
}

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
  Absorb(tree_.Changes().Take());
  Prune();
  known_.clear();
  sentVersion_ = version_;
  NodeWriter w{bools_, known_};
  json out = {{"scene", version_}, {"tree", w.Write(tree_.Root())}};
  return Dump(out);
}

std::string SceneFeed::Batch() {
  if (sentVersion_ != version_) return Tree();
  std::vector<Change> changes = tree_.Changes().Take();
  Absorb(changes);

  // Fold repeated settings: walking back, the first of each (node, kind, name) is the last.
  std::vector<bool> keep(changes.size(), true);
  std::set<std::tuple<int, int, std::string>> seen;
  for (size_t i = changes.size(); i-- > 0;) {
    const Change& c = changes[i];
    if (!IsState(c.kind)) continue;
    std::string name = c.kind == ChangeKind::AnimBool ? c.text : std::string();
    if (!seen.emplace(c.node, static_cast<int>(c.kind), std::move(name)).second) keep[i] = false;
  }

  // A subtree sent whole holds its final state: its earlier settings need not follow.
  std::unordered_set<int> fresh;
  NodeWriter w{bools_, known_, &fresh};
  json list = json::array();
  auto created = [&](const UiNode& n) {
    json e = {{"n", n.Id()}, {"k", "created"}, {"parent", n.Parent() ? n.Parent()->Id() : 0}};
    // Placed before the first later sibling the page already has (siblings gone or new by
    // the end of the batch are no landmark); none means last.
    e["before"] = nullptr;
    if (const UiNode* p = n.Parent()) {
      bool after = false;
      for (auto& sib : p->Children()) {
        if (sib.get() == &n) {
          after = true;
        } else if (after && known_.count(sib->Id()) && !fresh.count(sib->Id())) {
          e["before"] = sib->Id();
          break;
        }
      }
    }
    e["tree"] = w.Write(n);
    list.push_back(std::move(e));
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    if (!keep[i]) continue;
    const Change& c = changes[i];
    if (c.kind == ChangeKind::Destroyed) {
      known_.erase(c.node);
      list.push_back({{"n", c.node}, {"k", "destroyed"}});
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
    if (IsState(c.kind) && fresh.count(c.node)) continue;
    json e = {{"n", c.node}, {"k", KindName(c.kind)}};
    switch (c.kind) {
      case ChangeKind::TextColor:
      case ChangeKind::ImageColor:
      case ChangeKind::Position:
        e["v"] = NumberList(c.text);
        break;
      case ChangeKind::Text:
      case ChangeKind::AccessName:
      case ChangeKind::Sprite:
      case ChangeKind::AnimTrigger:
        e["t"] = c.text;
        break;
      case ChangeKind::DropdownOptions:
        if (auto* d = node->Get<UiDropdown>()) e["o"] = d->Options();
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
  return Dump(json{{"scene", version_}, {"changes", std::move(list)}});
}

}  // namespace kw
