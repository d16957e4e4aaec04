/*
 * Holds the scene as a tree of owned nodes with attachments, and logs what changes in it as
 * ChangeList entries keyed by node id. Most setters compare with the stored value first, so
 * repeating a value costs no entry; positions, triggers and sound plays are logged on every call.
 * Player input takes its own path through Press and PlayerSet, which run the handlers, while the
 * plain setters never do. Copy duplicates a subtree in two passes, first the nodes and
 * attachments, then the references between them.
 */
#include "engine/ui.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kw {

UiNode::UiNode(UiTree& tree, int id, std::string name) : tree_(&tree), id_(id), name_(std::move(name)) {
  tree_->Register(this);
}

UiNode::~UiNode() {
  // Attachments first: game components may still read their node while going away.
  attachments_.clear();
  // Cleared by hand so that the children go while this node is still registered and their
  // attachments can still climb to it.
  children_.clear();
  tree_->Unregister(this);
}

bool UiNode::IsShownInHierarchy() const {
  for (const UiNode* n = this; n; n = n->parent_)
    if (!n->shown_) return false;
  return true;
}

bool UiNode::InSight() const {
  for (const UiNode* n = this; n; n = n->parent_)
    if (n->outOfSight_) return false;
  return true;
}

void UiNode::SetShown(bool shown) {
  if (shown_ == shown) return;
  // Under a hidden parent the flag changes and is recorded, but nothing really appears or
  // vanishes, so no hook runs. The hooks come later, when the ancestor is shown and
  // NotifyVisibility reaches this node through its shown_ flag.
  bool parentVisible = !parent_ || parent_->IsShownInHierarchy();
  shown_ = shown;
  tree_->Changes().Add(id_, ChangeKind::Shown, {}, shown ? 1 : 0);
  if (parentVisible) NotifyVisibility(shown);
}

void UiNode::NotifyVisibility(bool visible) {
  // Attachments may hide or show other nodes from these calls; copy what we walk.
  std::vector<Attachment*> own;
  own.reserve(attachments_.size());
  for (auto& a : attachments_) own.push_back(a.get());
  for (auto* a : own) {
    if (visible)
      a->NodeShown();
    else
      a->NodeHidden();
  }
  std::vector<UiNode*> kids;
  kids.reserve(children_.size());
  for (auto& c : children_) kids.push_back(c.get());
  // A child hidden by its own flag was invisible before and stays so, hence its whole subtree is
  // skipped.
  for (auto* c : kids)
    if (c->shown_) c->NotifyVisibility(visible);
}

void UiNode::SetLocalPosition(Position p) {
  position_ = p;
  char buf[96];
  // %g keeps six significant digits, so 123456.7 is recorded as 123457; position_ itself keeps the
  // value it was given.
  std::snprintf(buf, sizeof buf, "%g,%g,%g", p.x, p.y, p.z);
  tree_->Changes().Add(id_, ChangeKind::Position, buf);
}

UiNode& UiNode::AddChild(std::string name) {
  auto child = std::make_unique<UiNode>(*tree_, tree_->NextId(), std::move(name));
  child->parent_ = this;
  children_.push_back(std::move(child));
  // The reference stays valid when more siblings are added, since the vector moves only the owning
  // pointers and not the nodes.
  return *children_.back();
}

void UiNode::Reparent(UiNode& newParent) {
  if (!parent_ || parent_ == &newParent) return;
  auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == this; });
  if (it == siblings.end()) return;
  // Ownership is taken out before the erase, which would otherwise destroy this node in the middle
  // of its own method. The node ends up last among its new siblings.
  std::unique_ptr<UiNode> self = std::move(*it);
  siblings.erase(it);
  parent_ = &newParent;
  newParent.children_.push_back(std::move(self));
}

UiNode* UiNode::FindChild(std::string_view name) const {
  for (auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

UiNode* UiNode::FindPath(std::string_view path) const {
  // An empty path answers this node itself. Where siblings share a name, FindChild takes the first
  // and the search never goes back to try another.
  const UiNode* cur = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    cur = cur->FindChild(head);
    if (!cur) return nullptr;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<UiNode*>(cur);
}

void UiNode::Visit(const std::function<void(UiNode&)>& fn) {
  fn(*this);
  // Walks by index and rereads the size, so `fn` may add children to a node and they are visited
  // too.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->Visit(fn);
}

std::string UiNode::Path() const {
  if (!parent_) return {};
  std::string up = parent_->Path();
  return up.empty() ? name_ : up + "/" + name_;
}

void UiNode::Attach(std::unique_ptr<Attachment> a) {
  a->node_ = this;
  Attachment* raw = a.get();
  attachments_.push_back(std::move(a));
  if (tree_->onAttach) tree_->onAttach(raw);
}

UiTree::UiTree() { root_ = std::make_unique<UiNode>(*this, 0, ""); }
// The nodes must go while the tree's other members are alive, because each node's destructor calls
// Unregister on it.
UiTree::~UiTree() { root_.reset(); }

UiNode* UiTree::FindById(int id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

// Tries the path from the root first, so a direct child of the root wins even if its name occurs
// deeper as well. Otherwise a bare name must be unique in the whole tree: two matches answer null
// rather than an arbitrary one.
UiNode* UiTree::Find(std::string_view pathOrName) const {
  if (auto* n = root_->FindPath(pathOrName)) return n;
  if (pathOrName.find('/') != std::string_view::npos) {
    // A path may also start at a uniquely named node.
    auto slash = pathOrName.find('/');
    UiNode* head = Find(pathOrName.substr(0, slash));
    return head ? head->FindPath(pathOrName.substr(slash + 1)) : nullptr;
  }
  UiNode* found = nullptr;
  int count = 0;
  root_->Visit([&](UiNode& n) {
    if (n.Name() == pathOrName) {
      found = &n;
      ++count;
    }
  });
  return count == 1 ? found : nullptr;
}

int UiTree::CountNamed(std::string_view name) const {
  int count = 0;
  root_->Visit([&](UiNode& n) { count += n.Name() == name; });
  return count;
}

void UiTree::Destroy(UiNode& node) {
  UiNode* parent = node.Parent();
  if (!parent) return;
  // Recorded before the erase, which frees the node and its subtree and leaves `node` dangling.
  // The root has no parent and is never destroyed here.
  changes_.Add(node.Id(), ChangeKind::Destroyed);
  auto& siblings = parent->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == &node; });
  if (it != siblings.end()) siblings.erase(it);
}

namespace {
void CopyInto(const UiNode& src, UiNode& dst, std::vector<std::pair<const Attachment*, Attachment*>>& pairs) {
  // Set before the copy has attachments, so no visibility hook runs for it.
  dst.SetShown(src.IsShown());
  dst.SetLocalPosition(src.LocalPosition());
  for (auto& a : src.Attachments()) {
    // An attachment whose Clone answers null is left out of the copy.
    if (auto copy = a->Clone()) {
      Attachment* raw = copy.get();
      pairs.emplace_back(a.get(), raw);
      dst.AddAttachment(std::move(copy));
    }
  }
  for (auto& c : src.Children()) CopyInto(*c, dst.AddChild(c->Name()), pairs);
}
}  // namespace

UiNode& UiTree::Copy(const UiNode& source, UiNode& parent) {
  UiNode& top = parent.AddChild(source.Name());
  std::vector<std::pair<const Attachment*, Attachment*>> pairs;
  CopyInto(source, top, pairs);
  // References inside the copied subtree move to the copies, and those pointing outside stay. A
  // copied row thus uses its own label but keeps sharing a sound that lives elsewhere. This needs
  // the finished pair list, as a reference may point to an attachment copied later.
  Attachment::Remap remap = [&](const Attachment* orig) -> Attachment* {
    for (auto& [o, c] : pairs)
      if (o == orig) return c;
    return const_cast<Attachment*>(orig);
  };
  for (auto& [o, c] : pairs) c->AfterCopy(remap);
  changes_.Add(top.Id(), ChangeKind::Created);
  return top;
}

void UiHandle::Record(ChangeKind kind, std::string text, double number) const {
  Node().Tree().Changes().Add(Node().Id(), kind, std::move(text), number);
}

void UiText::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  // Passes text_ because `text` has been moved from.
  Record(ChangeKind::Text, text_);
}

void UiText::SetColor(Color c) {
  if (c == color_) return;
  color_ = c;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g,%g,%g,%g", c.r, c.g, c.b, c.a);
  Record(ChangeKind::TextColor, buf);
}

void UiImage::SetSprite(Sprite s) {
  if (s == sprite_) return;
  sprite_ = std::move(s);
  Record(ChangeKind::Sprite, sprite_);
}

namespace {
// NaN falls to 0 rather than poisoning the bar.
float ClampFill(float fill) { return fill >= 0 ? (fill <= 1 ? fill : 1.0f) : 0.0f; }
}  // namespace

void UiImage::SetFill(float fill) {
  const float f = ClampFill(fill);
  // During a run even an equal value is recorded, since the reader was last told to animate and
  // has to learn that the bar now stands still.
  if (f == fill_ && !running_) return;
  fill_ = f;
  running_ = false;
  Record(ChangeKind::Fill, {}, f);
}

bool UiImage::OnRun(float fill, float to, double seconds, double now) const {
  if (!running_ || !(seconds > 0) || ClampFill(to) != runTo_) return false;
  // A quarter of a 60 Hz frame, and a quarter of a pixel on a 250-pixel bar: float countdowns
  // drift from the game's double clock by less than this between two tellings, and a run told
  // again for less would restart the page's animation for nothing.
  constexpr double kEndSlack = 1.0 / 240, kFillSlack = 1.0 / 1024;
  if (!(std::fabs(now + seconds - runEnd_) <= kEndSlack)) return false;
  // Where the straight line of the run stands now. A run from 1 to 0 between times 10 and 14
  // stands at 0.75 at time 11, so a fill of 0.75 with 3 seconds left belongs to it, while 0.5
  // starts a new run.
  const double onLine = runTo_ + (runFrom_ - runTo_) * (runEnd_ - now) / (runEnd_ - runStart_);
  return std::fabs(ClampFill(fill) - onLine) <= kFillSlack;
}

void UiImage::RunFill(float fill, float to, double seconds, double now) {
  // Without a positive, finite duration there is nothing to animate, so the bar is simply set to
  // `fill` and `to` is ignored.
  if (!(seconds > 0) || !std::isfinite(seconds) || !std::isfinite(now)) return SetFill(fill);
  const float f = ClampFill(fill);
  if (OnRun(f, to, seconds, now)) {
    // Still the same run: only the sample is stored and nothing is recorded, so the animation
    // already told goes on undisturbed.
    fill_ = f;
    sampledAt_ = now;
    return;
  }
  const float target = ClampFill(to);
  const double end = now + seconds;
  running_ = true;
  fill_ = runFrom_ = f;
  runTo_ = target;
  runStart_ = sampledAt_ = now;
  runEnd_ = end;
  char buf[96];
  // Nine significant digits reproduce a float exactly, which %g with its six would not.
  std::snprintf(buf, sizeof buf, "%.9g,%.9g,%.9g", f, target, seconds);
  Record(ChangeKind::FillRun, buf, f);
}

void UiImage::SetColor(Color c) {
  if (c == color_) return;
  color_ = c;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g,%g,%g,%g", c.r, c.g, c.b, c.a);
  Record(ChangeKind::ImageColor, buf);
}

void UiButton::SetInteractable(bool on) {
  if (on == interactable_) return;
  interactable_ = on;
  Record(ChangeKind::Interactable, {}, on ? 1 : 0);
}

// A hidden button does not react at all. A visible but disabled one runs its refusal handler and
// still answers false, so Runtime::Click reports false for both.
bool UiButton::Press() {
  if (!Node().IsShownInHierarchy()) return false;
  if (!interactable_) {
    if (onRefused_) onRefused_();
    return false;
  }
  if (!onClick_) return false;
  onClick_();
  return true;
}

void UiToggle::SetOn(bool on) {
  if (on == on_) return;
  on_ = on;
  Record(ChangeKind::Toggle, {}, on ? 1 : 0);
}

void UiToggle::PlayerSet(bool on) {
  if (on == on_) return;
  // Stored and recorded before the handler runs, so the handler already reads the new value from
  // the toggle.
  SetOn(on);
  if (onChanged_) onChanged_(on);
}

void UiDropdown::SetValue(int index) {
  if (index == value_) return;
  value_ = index;
  Record(ChangeKind::Dropdown, {}, index);
}

void UiDropdown::SetOptions(std::vector<std::string> options) {
  if (options == options_) return;
  options_ = std::move(options);
  // The entry carries no text, so a reader has to take the list from the widget. value_ is left as
  // it was.
  Record(ChangeKind::DropdownOptions);
}

void UiAccess::SetName(std::string name) {
  if (name == name_) return;
  name_ = std::move(name);
  Record(ChangeKind::AccessName, name_);
}

void UiAccess::NamedBy(std::vector<const UiNode*> nodes) {
  namedBy_.clear();
  // Ids are kept instead of pointers, so a node destroyed later leaves nothing dangling here. Null
  // nodes are skipped.
  for (const UiNode* n : nodes)
    if (n) namedBy_.push_back(n->Id());
}

void UiDropdown::PlayerSet(int index) {
  if (index == value_) return;
  SetValue(index);
  if (onChanged_) onChanged_(index);
}

void UiAnimator::SetBool(const std::string& name, bool value) {
  auto [it, inserted] = bools_.try_emplace(name, !value);
  // The first call for a name is recorded even when it sets false, which GetBool already answered
  // for the unknown name; repeating the same value afterwards records nothing.
  if (!inserted && it->second == value) return;
  it->second = value;
  Record(ChangeKind::AnimBool, name, value ? 1 : 0);
}

bool UiAnimator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

void UiAnimator::SetTrigger(const std::string& name) {
  // A new name starts from 0. Triggers have no state to compare, so firing one twice gives two
  // entries and a count of 2.
  ++triggers_[name];
  Record(ChangeKind::AnimTrigger, name);
}

int UiAnimator::TriggerCount(const std::string& name) const {
  auto it = triggers_.find(name);
  return it == triggers_.end() ? 0 : it->second;
}

void UiSound::Play() {
  ++plays_;
  // Carries the clip and volume of this moment; a later SetVolume gets its own entry.
  Record(ChangeKind::SoundPlay, clip_, volume_);
}

void UiSound::SetVolume(float v) {
  if (v == volume_) return;
  volume_ = v;
  Record(ChangeKind::SoundVolume, clip_, v);
}

}  // namespace kw
