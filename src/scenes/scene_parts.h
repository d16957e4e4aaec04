// Small builders shared by the two scenes: nodes with one handle, fixed labels with their
// translator, buttons with their binding.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "core/game_data.h"
#include "host/runtime.h"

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
  // A fixed label with a text id chosen by the caller.
  UiText& LabelId(UiNode& parent, std::string name, int id) const;

 private:
  const GameData& data_;
};

// The text key of generator `id`'s name ("gen3"), or none when the tables have none.
std::string GeneratorNameKey(const GameData& data, int id);

}  // namespace kw::scene
