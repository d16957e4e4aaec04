// Small builders shared by the two scenes: nodes with one handle, fixed labels with their
// translator, buttons with their binding.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime.h"
#include "records/game_data.h"

namespace kw {
class scrGeneratorItem;
}

namespace kw::scene {

class Parts {
 public:
  explicit Parts(const GameData& data) : data_(data) {}
  const GameData& Data() const { return data_; }

  UiNode& Node(UiNode& parent, std::string name, bool shown = true) const;
  UiText& Text(UiNode& parent, std::string name, std::string text = {}) const;
  UiImage& Image(UiNode& parent, std::string name, Sprite sprite, bool shown = true) const;
  // A fixed label: the English text now, its translation at every language change. An
  // unknown key gives the translator id -1, which the data tests report.
  UiText& Label(UiNode& parent, std::string name, std::string_view key) const;
  UiButton& Button(UiNode& parent, std::string name, std::string binding, std::function<void()> fn) const;
  // A button with one translated label under it, named "label".
  UiButton& LabelButton(UiNode& parent, std::string name, std::string_view key, std::string binding,
                        std::function<void()> fn) const;
  // A screen reader's name for a control without a label of its own, translated as labels
  // are; the texts of `namedBy` follow it.
  UiAccess& AccessName(UiNode& node, std::string_view key, std::vector<const UiNode*> namedBy = {}) const;
  // A fixed label with a text id chosen by the caller.
  UiText& LabelId(UiNode& parent, std::string name, int id) const;
  // A generator's name: translated when the tables name it, its record name otherwise.
  UiText& GeneratorName(UiNode& parent, const GeneratorData& g, std::string name = "name") const;

  // A cover over the whole screen with the game's name and a spinning loading animation.
  UiNode& LoadingCover(UiNode& parent, std::string name) const;

  // The parts of a generator row below its node, with the row's fields pointing at them:
  // the picture `pictureName` (a tap runs a cycle), name, count, income, timer, milestone,
  // the buy button, and the cover of a generator not bought yet, whose button buys as the
  // buy button does. Returns the picture.
  UiButton& RowParts(UiNode& node, scrGeneratorItem& row, const GeneratorData& g, std::string pictureName,
                     const std::string& buyBinding, const std::function<void()>& buy) const;

 private:
  const GameData& data_;
};

// The text key of generator `id`'s name ("gen3"), or none when the tables have none.
std::string GeneratorNameKey(const GameData& data, int id);

}  // namespace kw::scene
