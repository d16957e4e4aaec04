#include "scenes/scene_parts.h"

#include "presentation/scrLanguageDatabase.h"

namespace kw::scene {

UiNode& Parts::Node(UiNode& parent, std::string name, bool shown) const {
  UiNode& n = parent.AddChild(std::move(name));
  if (!shown) n.Hide();
  return n;
}

UiText& Parts::Text(UiNode& parent, std::string name, std::string text) const {
  return Node(parent, std::move(name)).Add<UiText>(std::move(text));
}

UiImage& Parts::Image(UiNode& parent, std::string name, Sprite sprite, bool shown) const {
  return Node(parent, std::move(name), shown).Add<UiImage>(std::move(sprite));
}

UiText& Parts::Label(UiNode& parent, std::string name, std::string_view key) const {
  return LabelId(parent, std::move(name), data_.TextId(key));
}

UiText& Parts::LabelId(UiNode& parent, std::string name, int id) const {
  UiNode& n = Node(parent, std::move(name));
  std::string english;
  if (id >= 0 && !data_.languages.empty() && static_cast<size_t>(id) < data_.languages[0].text.size())
    english = data_.languages[0].text[static_cast<size_t>(id)];
  UiText& text = n.Add<UiText>(english);
  n.Add<scrTranslator>().id = id;
  return text;
}

UiButton& Parts::Button(UiNode& parent, std::string name, std::string binding, std::function<void()> fn) const {
  UiButton& b = Node(parent, std::move(name)).Add<UiButton>();
  b.Bind(std::move(binding), std::move(fn));
  return b;
}

UiButton& Parts::LabelButton(UiNode& parent, std::string name, std::string_view key, std::string binding,
                             std::function<void()> fn) const {
  UiButton& b = Button(parent, std::move(name), std::move(binding), std::move(fn));
  Label(b.Node(), "label", key);
  return b;
}

std::string GeneratorNameKey(const GameData& data, int id) {
  std::string key = "gen" + std::to_string(id);
  return data.TextId(key) >= 0 ? key : std::string{};
}

}  // namespace kw::scene
