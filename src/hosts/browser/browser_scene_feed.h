// The scene tree and its changes for the browser page: the whole tree once per scene as JSON
// text, then one batch of changes per frame, so the page crosses into the game once a frame.
// The page reads each frame's changes as words (Frame()); the same changes as JSON (Batch())
// serve the tests and the benchmark that compares the two.
#pragma once
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/ui.h"
#include "hosts/browser/browser_frame_batch.h"

namespace kw {

class SceneFeed {
 public:
  explicit SceneFeed(UiTree& tree) : tree_(tree) {}

  // A new scene was built: the next batch carries the whole tree instead of changes.
  void SceneLoaded() { ++version_; }
  int SceneVersion() const { return version_; }

  // The whole tree below the root:
  //   {"scene":N,"tree":{"id":0,"name":"","shown":true,"kids":[...]}}
  // Each node carries only the handles it has: "text", "textColor", "image" {sprite, fill,
  // color}, "button" {on, bind}, "toggle", "dropdown" {options, value}, "anim" {bools},
  // "sound" {clip, volume, plays}, "pos" [x,y,z].
  std::string Tree();
  // The changes since the last call, oldest first, with repeated settings of the same thing
  // folded into the last one: {"scene":N,"changes":[{"n":id,"k":kind,"t":text,"v":number}]}.
  // A "created" entry carries "parent", "before" (the id of the sibling it goes
  // before, or null for last) and the new subtree as "tree". After a
  // scene load the batch is the whole tree instead (same form as Tree()).
  std::string Batch();
  // The same changes as Batch(), as the words described in browser_frame_batch.h; after a
  // scene load only the header, flagged for the page to take Tree(). Valid until the next call.
  const FrameBatch& Frame();
  // Whether the next batch has anything: pending changes or a new scene.
  bool HasNews() const { return sentVersion_ != version_ || !tree_.Changes().Pending().empty(); }

 private:
  void Absorb(const std::vector<Change>& changes);
  void Prune();
  void Fold(const std::vector<Change>& changes);
  template <class Out>
  void Walk(Out& out);

  UiTree& tree_;
  int version_ = 0;
  int sentVersion_ = -1;
  // Animator bools are not readable from the handle, so they are followed from the changes.
  std::unordered_map<int, std::map<std::string, bool>> bools_;
  // Nodes the page has: a change on any other node brings its subtree along first.
  std::unordered_set<int> known_;
  // Kept from frame to frame so that a frame allocates nothing: which changes survive the
  // folding, the open-addressing table that finds the last of each, the nodes sent whole.
  std::vector<char> keep_;
  std::vector<int> lastOf_;
  std::unordered_set<int> fresh_;
  FrameBatch frame_;
};

}  // namespace kw
