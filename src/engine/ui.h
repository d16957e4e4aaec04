// UI handles of our own retained scene graph. A node is the UiNode; the other handles are
// small components attached to a node. Every visible change is recorded in the owner's
// change list so a front end redraws only what changed.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kw {

using Sprite = std::string;  // an art id such as "gen/potato" or "star/4"

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

enum class ChangeKind {
  Created,       // a subtree appeared under `node`'s parent; front ends read it from the tree
  Destroyed,
  Shown,         // number: 1 shown, 0 hidden
  Text,
  TextColor,
  Sprite,
  Fill,
  ImageColor,
  Interactable,  // number: 1 or 0
  Toggle,        // number: 1 or 0
  Dropdown,      // number: index
  DropdownOptions,  // the option texts changed (a language change); front ends read them from the tree
  AccessName,    // text: what a screen reader calls the node
  AnimBool,      // text: parameter name, number: 1 or 0
  AnimTrigger,   // text: trigger name
  SoundPlay,
  SoundVolume,   // number: volume
  Position,      // text: "x,y,z"
  FillRun,       // text: "from,to,seconds": the fill moves from `from` now to `to` at an even pace; number: from
};

struct Change {
  int node = 0;
  ChangeKind kind = ChangeKind::Shown;
  std::string text;
  double number = 0;
};

class ChangeList {
 public:
  void Add(int node, ChangeKind kind, std::string text = {}, double number = 0) {
    changes_.push_back(Change{node, kind, std::move(text), number});
  }
  std::vector<Change> Take() { return std::exchange(changes_, {}); }
  const std::vector<Change>& Pending() const { return changes_; }
  void Clear() { changes_.clear(); }

 private:
  std::vector<Change> changes_;
};

class UiNode;

// Anything attached to a node: UI handles and game components alike.
class Attachment {
 public:
  virtual ~Attachment() = default;
  UiNode& Node() const { return *node_; }
  // Called when the node's effective visibility changes (shown in the hierarchy or not).
  virtual void NodeShown() {}
  virtual void NodeHidden() {}
  // Template copying: a copy of this attachment for a copied node, or none when it is not
  // copyable. After the whole subtree is copied, AfterCopy lets the copy point its
  // references at the copied counterparts (`remap` answers the original when outside).
  virtual std::unique_ptr<Attachment> Clone() const { return nullptr; }
  using Remap = std::function<Attachment*(const Attachment*)>;
  virtual void AfterCopy(const Remap&) {}

 private:
  friend class UiNode;
  UiNode* node_ = nullptr;
};

class UiTree;

class UiNode {
 public:
  UiNode(UiTree& tree, int id, std::string name);
  ~UiNode();
  UiNode(const UiNode&) = delete;
  UiNode& operator=(const UiNode&) = delete;

  int Id() const { return id_; }
  const std::string& Name() const { return name_; }
  UiNode* Parent() const { return parent_; }
  const std::vector<std::unique_ptr<UiNode>>& Children() const { return children_; }
  UiTree& Tree() const { return *tree_; }

  // Own flag; a node is visible when it and every ancestor are shown.
  void Show() { SetShown(true); }
  void Hide() { SetShown(false); }
  void SetShown(bool shown);
  bool IsShown() const { return shown_; }
  bool IsShownInHierarchy() const;

  // The host's word that the node is scrolled out of the player's sight, or back in. It is
  // no change to draw: a component may leave what only such a node shows for a later frame
  // (Component::NextDue), as every frame it is ticked in sets it again. A host that tells a
  // node is back ticks the next frame, as after input.
  void SetOutOfSight(bool away) { outOfSight_ = away; }
  // Neither it nor a node above it is out of sight.
  bool InSight() const;

  struct Position {
    float x = 0, y = 0, z = 0;
  };
  void SetLocalPosition(Position p);
  Position LocalPosition() const { return position_; }

  UiNode& AddChild(std::string name);
  // Moves this node under another parent (keeps its id and attachments).
  void Reparent(UiNode& newParent);
  // Finds by name path ("gen3/buyButton") below this node.
  UiNode* FindPath(std::string_view path) const;
  UiNode* FindChild(std::string_view name) const;

  template <class T, class... Args>
  T& Add(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }
  template <class T>
  T* Get() const {
    for (auto& a : attachments_)
      if (auto* p = dynamic_cast<T*>(a.get())) return p;
    return nullptr;
  }
  // First T on this node or below it, depth first, shown or hidden.
  template <class T>
  T* GetInChildren() const {
    if (auto* p = Get<T>()) return p;
    for (auto& c : children_)
      if (auto* p = c->GetInChildren<T>()) return p;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Attachment>>& Attachments() const { return attachments_; }
  void AddAttachment(std::unique_ptr<Attachment> a) { Attach(std::move(a)); }

  // Visits this node and all below it, depth first in child order.
  void Visit(const std::function<void(UiNode&)>& fn);

  // Name path from the tree root, e.g. "gen3/buyButton".
  std::string Path() const;

  bool KeepAcrossScenes() const { return keep_; }
  void SetKeepAcrossScenes(bool keep) { keep_ = keep; }

 private:
  friend class UiTree;
  void Attach(std::unique_ptr<Attachment> a);
  void NotifyVisibility(bool visible);

  UiTree* tree_;
  int id_;
  std::string name_;
  UiNode* parent_ = nullptr;
  std::vector<std::unique_ptr<UiNode>> children_;
  std::vector<std::unique_ptr<Attachment>> attachments_;
  bool shown_ = true;
  bool outOfSight_ = false;
  bool keep_ = false;
  Position position_;
};

// Owns the root node, the id counter and the change list.
class UiTree {
 public:
  UiTree();
  ~UiTree();
  UiNode& Root() { return *root_; }
  ChangeList& Changes() { return changes_; }
  int NextId() { return nextId_++; }
  UiNode* FindById(int id) const;
  // A name path from the root, or a name unique in the tree.
  UiNode* Find(std::string_view pathOrName) const;
  // Counts nodes carrying that name (to tell a unique name from an ambiguous one).
  int CountNamed(std::string_view name) const;
  void Register(UiNode* n) { byId_[n->Id()] = n; }
  void Unregister(UiNode* n) { byId_.erase(n->Id()); }
  // Destroys a node and everything below it.
  void Destroy(UiNode& node);
  // Deep copy of `source` under `parent`; attachments copy themselves (Clone/AfterCopy).
  UiNode& Copy(const UiNode& source, UiNode& parent);
  // Told of every attachment added to any node (the runtime adopts its components).
  std::function<void(Attachment*)> onAttach;

 private:
  std::unique_ptr<UiNode> root_;
  ChangeList changes_;
  std::unordered_map<int, UiNode*> byId_;
  int nextId_ = 1;
};

// Base of the UI handles: they record changes in the tree's change list.
class UiHandle : public Attachment {
 protected:
  void Record(ChangeKind kind, std::string text = {}, double number = 0) const;
};

class UiText : public UiHandle {
 public:
  std::unique_ptr<Attachment> Clone() const override { return std::make_unique<UiText>(*this); }
  explicit UiText(std::string text = {}) : text_(std::move(text)) {}
  void SetText(std::string text);
  const std::string& Text() const { return text_; }
  void SetColor(Color c);
  Color GetColor() const { return color_; }

 private:
  std::string text_;
  Color color_;
};

// For labels a scene may not have: a missing one is left alone.
inline void SetText(UiText* label, std::string text) {
  if (label) label->SetText(std::move(text));
}

class UiImage : public UiHandle {
 public:
  std::unique_ptr<Attachment> Clone() const override { return std::make_unique<UiImage>(*this); }
  explicit UiImage(Sprite sprite = {}) : sprite_(std::move(sprite)) {}
  void SetSprite(Sprite s);
  const Sprite& GetSprite() const { return sprite_; }
  // Clamped to 0..1 as an image does. Stops a run.
  void SetFill(float fill);
  // The fill as last set or told on its run.
  float Fill() const { return fill_; }
  // A fill that moves by itself: `fill` at game time `now`, reaching `to` after `seconds` at an
  // even pace, so that a front end animates it from one change. A call that keeps to the run
  // already told (the same end, the fill on its line) records nothing: callers may tell it
  // every frame, and only a start, a new speed or a jump reaches the change list.
  void RunFill(float fill, float to, double seconds, double now);
  // Whether RunFill with these would record nothing: the run told goes that way already.
  bool OnRun(float fill, float to, double seconds, double now) const;
  bool Running() const { return running_; }
  // While running: where the run goes and its seconds left as of the last call.
  float RunTarget() const { return runTo_; }
  double RunSecondsLeft() const { return running_ ? runEnd_ - sampledAt_ : 0; }
  void SetColor(Color c);
  Color GetColor() const { return color_; }

 private:
  Sprite sprite_;
  float fill_ = 1;
  Color color_;
  // The run as last recorded: from runFrom_ at runStart_ to runTo_ at runEnd_ (game times).
  bool running_ = false;
  float runFrom_ = 0, runTo_ = 0;
  double runStart_ = 0, runEnd_ = 0, sampledAt_ = 0;
};

class UiButton : public UiHandle {
 public:
  std::unique_ptr<Attachment> Clone() const override { return std::make_unique<UiButton>(*this); }
  void SetInteractable(bool on);
  bool Interactable() const { return interactable_; }
  // What the scene bound to the click, e.g. "BuyManager(3)"; shown by the driver.
  void Bind(std::string description, std::function<void()> fn) {
    binding_ = std::move(description);
    onClick_ = std::move(fn);
  }
  const std::string& Binding() const { return binding_; }
  // A button that repeats its click while held down (front ends time the repeats).
  void SetRepeats(bool on) { repeats_ = on; }
  bool Repeats() const { return repeats_; }
  // A press by the player: only an interactable button on a visible node reacts. A press on
  // a visible button that is off runs the refusal, which tells the player why.
  bool Press();
  void OnRefused(std::function<void()> fn) { onRefused_ = std::move(fn); }
  // Calls the binding whatever the state (tests).
  void Invoke() const {
    if (onClick_) onClick_();
  }

 private:
  bool interactable_ = true;
  bool repeats_ = false;
  std::string binding_;
  std::function<void()> onClick_;
  std::function<void()> onRefused_;
};

class UiToggle : public UiHandle {
 public:
  std::unique_ptr<Attachment> Clone() const override { return std::make_unique<UiToggle>(*this); }
  // Setting the state from code does not call the change handler, as the settings
  // screen reads the toggles itself.
  void SetOn(bool on);
  bool IsOn() const { return on_; }
  void OnChanged(std::function<void(bool)> fn) { onChanged_ = std::move(fn); }
  // The player flips it: the state changes and the handler runs.
  void PlayerSet(bool on);

 private:
  bool on_ = false;
  std::function<void(bool)> onChanged_;
};

class UiDropdown : public UiHandle {
 public:
  std::unique_ptr<Attachment> Clone() const override { return std::make_unique<UiDropdown>(*this); }
  explicit UiDropdown(std::vector<std::string> options = {}) : options_(std::move(options)) {}
  void SetValue(int index);
  int Value() const { return value_; }
  const std::vector<std::string>& Options() const { return options_; }
  void SetOptions(std::vector<std::string> options);
  void OnChanged(std::function<void(int)> fn) { onChanged_ = std::move(fn); }
  void PlayerSet(int index);

 private:
  std::vector<std::string> options_;
  int value_ = 0;
  std::function<void(int)> onChanged_;
};

class UiAnimator : public UiHandle {
 public:
  std::unique_ptr<Attachment> Clone() const override { return std::make_unique<UiAnimator>(*this); }
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetTrigger(const std::string& name);
  // How often a trigger fired since the start (tests read it).
  int TriggerCount(const std::string& name) const;

 private:
  std::unordered_map<std::string, bool> bools_;
  std::unordered_map<std::string, int> triggers_;
};

// What a screen reader makes of a node: its role ("group", "status", or none for what the
// node's other handles make it), its name, the nodes whose texts name it after that (in
// order, so a row reads as name, units, income, timer and price), and for a live node that
// a change of its text is announced, politely.
class UiAccess : public UiHandle {
 public:
  std::unique_ptr<Attachment> Clone() const override { return std::make_unique<UiAccess>(*this); }
  explicit UiAccess(std::string role = {}) : role_(std::move(role)) {}
  void SetName(std::string name);
  const std::string& Name() const { return name_; }
  const std::string& Role() const { return role_; }
  void NamedBy(std::vector<const UiNode*> nodes);
  const std::vector<int>& NamedByIds() const { return namedBy_; }
  void SetLive(bool on) { live_ = on; }
  bool Live() const { return live_; }

 private:
  std::string role_;
  std::string name_;
  std::vector<int> namedBy_;
  bool live_ = false;
};

class UiSound : public UiHandle {
 public:
  std::unique_ptr<Attachment> Clone() const override { return std::make_unique<UiSound>(*this); }
  explicit UiSound(std::string clip = {}) : clip_(std::move(clip)) {}
  void Play();
  int PlayCount() const { return plays_; }
  void SetVolume(float v);
  float Volume() const { return volume_; }
  const std::string& Clip() const { return clip_; }

 private:
  std::string clip_;
  int plays_ = 0;
  float volume_ = 1;
};

}  // namespace kw
