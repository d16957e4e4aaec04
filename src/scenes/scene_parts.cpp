/*
 * Adds child nodes under a given parent, puts components on them and returns the component or
 * node, so that a caller can go on wiring it. The larger pieces are put together from the small
 * ones, and new nodes all come from Node. Texts that follow the language get a scrTranslator on
 * the same node. RowParts also fills the pointers of a scrGeneratorItem while it builds, and its
 * order counts: the tutorial scene later finds the cover's price as the first UiText below the
 * cover. The game data is held by reference and must outlive the Parts object.
 */
#include "scenes/scene_parts.h"

#include "generators/scrGeneratorItem.h"
#include "presentation/panel_helpers.h"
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
  // Stays empty when the id is negative, no language is loaded or the id lies past the table: with
  // 5 texts, id 4 is read and id 5 is not. The label and its translator are made all the same.
  std::string english;
  if (id >= 0 && !data_.languages.empty() && static_cast<size_t>(id) < data_.languages[0].text.size())
    english = data_.languages[0].text[static_cast<size_t>(id)];
  UiText& text = n.Add<UiText>(english);
  n.Add<scrTranslator>().id = id;
  return text;
}

UiAccess& Parts::AccessName(UiNode& node, std::string_view key, std::vector<const UiNode*> namedBy) const {
  const int id = data_.TextId(key);
  UiAccess& access = node.Add<UiAccess>();
  // The same bounds as in LabelId; outside them no name is set, but the naming nodes and the
  // translator are still added.
  if (id >= 0 && !data_.languages.empty() && static_cast<size_t>(id) < data_.languages[0].text.size())
    access.SetName(data_.languages[0].text[static_cast<size_t>(id)]);
  access.NamedBy(std::move(namedBy));
  node.Add<scrTranslator>().id = id;
  return access;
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

UiText& Parts::GeneratorName(UiNode& parent, const GeneratorData& g, std::string name) const {
  std::string key = GeneratorNameKey(data_, g.id);
  // A name taken from the record is a plain text without a translator, since there is no text id
  // to give one.
  return key.empty() ? Text(parent, std::move(name), g.name) : Label(parent, std::move(name), key);
}

UiNode& Parts::LoadingCover(UiNode& parent, std::string name) const {
  UiNode& cover = Node(parent, std::move(name));
  Text(cover, "title", "KILOWATT");
  UiNode& spinner = Node(cover, "spinner");
  spinner.Add<UiImage>("icon/boost");
  spinner.Add<UiAnimator>();
  spinner.Add<scrLoadingAnim>();
  Label(cover, "label", "loading");
  return cover;
}

// The row must live as long as the picture button, whose handler keeps a plain pointer to it. Both
// buy buttons take their own copy of `buy`.
UiButton& Parts::RowParts(UiNode& node, scrGeneratorItem& row, const GeneratorData& g, std::string pictureName,
                          const std::string& buyBinding, const std::function<void()>& buy) const {
  UiButton& picture = Button(node, std::move(pictureName), "scrGeneratorItem.Click()", [r = &row] { r->Click(); });
  picture.Node().Add<UiImage>(g.sprite);
  row.anim = &picture.Node().Add<UiAnimator>();
  GeneratorName(node, g);
  row.genCount = &Text(node, "genCount", "0");
  UiNode& income = Node(node, "income");
  row.genTickValueText = &Text(income, "genTickValueText", "10");
  Label(income, "label", "perCycle");
  UiNode& timer = Node(node, "timer");
  row.genProgressBar = &Image(timer, "genProgressBar", "bar/progress");
  row.genProgressBar->SetFill(0);
  row.genTimerText = &Text(timer, "genTimerText", "00:00:00");
  UiNode& milestone = Node(node, "milestone");
  row.genEvolveProgressBar = &Image(milestone, "genEvolveProgressBar", "bar/milestone");
  row.genEvolveProgressBar->SetFill(0);
  // With no star sprites the image still exists with an empty sprite, so genEvolveStar is set
  // either way.
  row.genEvolveStar = &Image(milestone, "genEvolveStar", data_.stars.empty() ? Sprite{} : data_.stars[0]);
  row.buyButton = &Button(node, "buyButton", buyBinding, buy);
  row.buyButton->Node().Add<UiAnimator>();
  row.genPriceText = &Text(row.buyButton->Node(), "genPriceText");
  Label(row.buyButton->Node(), "label", "buy");
  // The cover's button is the first one inside it, and the price the first label on that button.
  row.closedGenPanel = &Node(node, "closedGenPanel");
  UiButton& unlock = Button(*row.closedGenPanel, "unlockButton", buyBinding, buy);
  Text(unlock.Node(), "price");
  Image(unlock.Node(), "icon", data_.dollarSprite);
  GeneratorName(*row.closedGenPanel, g);
  Label(*row.closedGenPanel, "locked", "locked");
  std::string info = "gen" + std::to_string(g.id) + "Info";
  // For generator 3 the key is "gen3Info"; without such a text the cover has no info node, so code
  // that looks for it must expect none.
  if (data_.TextId(info) >= 0) Label(*row.closedGenPanel, "info", info);
  Image(*row.closedGenPanel, "lock", "icon/lock");
  return picture;
}

std::string GeneratorNameKey(const GameData& data, int id) {
  std::string key = "gen" + std::to_string(id);
  return data.TextId(key) >= 0 ? key : std::string{};
}

}  // namespace kw::scene
