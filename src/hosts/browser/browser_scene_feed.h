// The scene tree and its changes as JSON text for the browser page: the whole tree once per
// scene, then one batch of changes per frame, so the page crosses into the game once a frame.
#pragma once
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/ui.h"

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

 private:
  void Absorb(const std::vector<Change>& changes);
  void Prune();

  UiTree& tree_;
  int version_ = 0;
  int sentVersion_ = -1;
  // Animator bools are not readable from the handle, so they are followed from the changes.
  std::unordered_map<int, std::map<std::string, bool>> bools_;
  // Nodes the page has: a change on any other node brings its subtree along first.
  std::unordered_set<int> known_;
};

}  // namespace kw
