// The tutorial scene: one potato farm row with a fake money display, a small menu with the
// manager and the reborn, and the nine hints.
//
// Which control does what, so the hints follow one another:
//   lang0/lang1/lang2     LanguageSelect(0/1/2); the selector covers stage1 until then.
//   buyButton, unlockButton  scrTutarialManager.BuyGen (stage1 -> stage2, stage3 -> stage2).
//   genAnim               the row's Click: runs a cycle (stage2 -> stage3, then -> stage4).
//   MenuButton            PanelToggle(menuPanel): opens the menu (stage4 goes).
//   menuPanel/managersButton  OpenStage5; stage5 shows managerPanel, which hides the menu
//                         while it is up.
//   managerButton         BuyManager: managerPanel goes, stage4 points at MenuButton again.
//   MenuButton            PanelToggle(menuPanel) opens the menu: stage6 ("click again").
//   MenuButton            PanelToggle(menuPanel) closes it: stage6 goes for good, stage7,
//                         and rebornButton appears inside the menu.
//   MenuButton            opens the menu again (stage7 goes).
//   menuPanel/rebornButton  OpenStage8; stage8 shows rebornPanel inside the menu.
//   rebornConfirm         Reborn: stage9 with startButton, StartGame.
//   skipButton            SkipTutarial, from the language choice on.
#include <string>
#include <vector>

#include "generators/scrGeneratorItem.h"
#include "presentation/display_settings.h"
#include "presentation/panel_helpers.h"
#include "presentation/scrLanguageDatabase.h"
#include "presentation/scrTutarialManager.h"
#include "records/CurrentyConvert.h"
#include "scenes/scene_parts.h"
#include "scenes/scenes_internal.h"

namespace kw::scene {

namespace {

class TutorialSceneBuilder {
 public:
  TutorialSceneBuilder(Runtime& rt, const GameData& data) : rt_(rt), d_(data), s_(data) {}

  void Build() {
    UiNode& root = rt_.Tree().Root();
    UiNode& node = s_.Node(root, "TutorialManager");
    tm_ = &node.Add<scrTutarialManager>();
    auto& lb = node.Add<scrLanguageDatabase>();
    lb.languageDatabase = d_.languages;
    tm_->lb = &lb;
    tm_->FindTexts(d_);
    node.Add<CurrentyConvert>();
    UiNode& sounds = s_.Node(root, "sounds");
    tm_->clickSound = &s_.Node(sounds, "clickSound").Add<UiSound>("click");

    UiNode& screen = s_.Node(root, "screen");
    // The player's display settings hold from the first screen on.
    screen.Add<scrDisplaySettings>();
    TopBar(screen);
    Row(screen);
    BottomBar(screen);
    MenuPanel(screen);
    ManagerPanel(screen);
    Hints(screen);
    LanguageChoice(screen);
    Skip(screen);
    Loading(screen);
  }

 private:
  void TopBar(UiNode& screen) {
    UiNode& bar = s_.Node(screen, "topBar");
    UiNode& money = s_.Node(bar, "money");
    s_.Image(money, "icon", d_.dollarSprite);
    // The script's money: enough for the first farm, which leaves the 20 it shows next.
    tm_->currentMoneyDisplayer = &s_.Text(money, "currentMoneyDisplayer", "40");
    UiNode& recoin = s_.Node(bar, "recoin");
    s_.Image(recoin, "icon", "icon/recoin");
    tm_->RecoinDisplayer = &s_.Text(recoin, "RecoinDisplayer", "0 Rc");
  }

  // The tutorial's own potato farm: set from the first generator record, without the
  // controller; its start step sets the base price to 10.
  void Row(UiNode& screen) {
    const GeneratorData& g = d_.generators.front();
    UiNode& list = s_.Node(screen, "genList");
    UiNode& node = s_.Node(list, "tutorialGen");
    auto& row = node.Add<scrGeneratorItem>();
    row.isTutarial = true;
    row.genId = g.id;
    row.genName = g.name;
    row.genAvatar = g.sprite;
    row.genBasePrice = BigInt(g.basePrice);
    row.genBaseIncome = BigInt(g.baseIncome);
    row.maxProgressTime = row.currentmaxProgressTime = static_cast<float>(g.baseTimer);
    row.genPriceMultiplier = g.priceMultiplier;
    row.recoinMultiplier = g.recoinDivisor;
    tm_->tutarialGen = &row;

    // Both buy buttons go to the tutorial's script, which neither tests nor spends money.
    tm_->genAnim = &s_.RowParts(node, row, g, "genAnim", "scrTutarialManager.BuyGen()", [t = tm_] { t->BuyGen(); });
    tm_->genIncome = row.genTickValueText;
    tm_->buyButton = row.buyButton;
    // With the base price of 10 the first farm costs 20.
    row.genPriceText->SetText("20");
    row.closedGenPanel->GetInChildren<UiText>()->SetText("20");
  }

  void BottomBar(UiNode& screen) {
    UiNode& bar = s_.Node(screen, "bottomBar");
    menuButton_ = &s_.Button(bar, "MenuButton", "scrTutarialManager.PanelToggle(menuPanel)", nullptr);
    menuButton_->Node().Hide();
    s_.Image(menuButton_->Node(), "icon", "icon/menu");
    s_.Label(menuButton_->Node(), "label", "menu");
    tm_->MenuButton = &menuButton_->Node();
    tm_->backArrow = &s_.Image(bar, "backArrow", "icon/back", false).Node();
  }

  void MenuPanel(UiNode& screen) {
    UiNode& menu = s_.Node(screen, "menuPanel", false);
    tm_->menuPanel = &menu;
    menuButton_->Bind("scrTutarialManager.PanelToggle(menuPanel)", [t = tm_, p = &menu] { t->PanelToggle(p); });
    s_.Label(menu, "title", "menu");
    s_.LabelButton(menu, "managersButton", "managers", "scrTutarialManager.OpenStage5()",
                   [t = tm_] { t->OpenStage5(); });
    UiButton& reborn =
        s_.LabelButton(menu, "rebornButton", "reborn", "scrTutarialManager.OpenStage8()", [t = tm_] { t->OpenStage8(); });
    reborn.Node().Hide();
    tm_->rebornButton = &reborn.Node();
    UiNode& rebornPanel = s_.Node(menu, "rebornPanel", false);
    tm_->rebornPanel = &rebornPanel;
    s_.Label(rebornPanel, "title", "rebornTitle");
    s_.Label(rebornPanel, "info", "rebornInfo");
    s_.LabelButton(rebornPanel, "rebornConfirm", "rebornNow", "scrTutarialManager.Reborn()",
                   [t = tm_] { t->Reborn(); });
  }

  void ManagerPanel(UiNode& screen) {
    UiNode& panel = s_.Node(screen, "managerPanel", false);
    tm_->managerPanel = &panel;
    // The manager list takes the menu's place while it is up.
    panel.Add<scrDisableOnEnable>().target = tm_->menuPanel;
    s_.Label(panel, "title", "managers");
    const GeneratorData& g = d_.generators.front();
    UiNode& row = s_.Node(panel, "manager0");
    s_.Image(row, "picture", g.sprite);
    s_.GeneratorName(row, g);
    s_.Label(row, "desc", "managerDesc");
    UiButton& b = s_.Button(row, "managerButton", "scrTutarialManager.BuyManager()", [t = tm_] { t->BuyManager(); });
    int price = d_.managers.empty() ? 0 : d_.managers.front().price;
    s_.Text(b.Node(), "price", CurrentyConvert::FormatFloat(static_cast<float>(price)) + "$");
    tm_->managerButton = &b;
  }

  void Hints(UiNode& screen) {
    UiNode& hints = s_.Node(screen, "hints");
    UiNode** stages[] = {&tm_->stage1, &tm_->stage2, &tm_->stage3, &tm_->stage4, &tm_->stage5,
                         &tm_->stage6, &tm_->stage7, &tm_->stage8, &tm_->stage9};
    UiText** texts[] = {&tm_->stage1t, &tm_->stage2t, &tm_->stage3t, nullptr, &tm_->stage5t,
                        &tm_->stage6t, &tm_->stage7t, &tm_->stage8t, &tm_->stage9t};
    for (int i = 0; i < 9; ++i) {
      std::string name = "stage" + std::to_string(i + 1);
      UiNode& stage = s_.Node(hints, name, i == 0);
      *stages[i] = &stage;
      // The hint texts come with the language choice.
      if (texts[i])
        *texts[i] = &s_.Text(stage, name + "t");
      else
        s_.Image(stage, "arrow", "icon/back");
    }
    tm_->stage5->Add<scrEnableOnEnable>().target = tm_->managerPanel;
    tm_->stage8->Add<scrEnableOnEnable>().target = tm_->rebornPanel;
    UiButton& start =
        s_.Button(*tm_->stage9, "startButton", "scrTutarialManager.StartGame()", [t = tm_] { t->StartGame(); });
    tm_->StartGameText = &s_.Text(start.Node(), "StartGameText");
  }

  void LanguageChoice(UiNode& screen) {
    UiNode& selector = s_.Node(screen, "languageSelector");
    tm_->languageSelector = &selector;
    s_.Label(selector, "welcome", "welcome");
    s_.Label(selector, "title", "chooseLanguage");
    // Each language is offered under its own name.
    const char* names[] = {"English", "Türkçe", "Deutsch"};
    for (int l = 0; l < 3; ++l) {
      UiButton& b = s_.Button(selector, "lang" + std::to_string(l),
                              "scrTutarialManager.LanguageSelect(" + std::to_string(l) + ")",
                              [t = tm_, l] { t->LanguageSelect(l); });
      s_.Text(b.Node(), "label", names[l]);
    }
  }

  void Skip(UiNode& screen) {
    UiButton& skip =
        s_.Button(screen, "skipButton", "scrTutarialManager.SkipTutarial()", [t = tm_] { t->SkipTutarial(); });
    skip.Node().Hide();
    tm_->skipButton = &skip.Node();
    tm_->skipTutarialText = &s_.Text(skip.Node(), "skipTutarialText");
  }

  void Loading(UiNode& screen) { tm_->loadingPanel = &s_.LoadingCover(screen, "loadingPanel"); }

  Runtime& rt_;
  const GameData& d_;
  Parts s_;
  scrTutarialManager* tm_ = nullptr;
  UiButton* menuButton_ = nullptr;
};

}  // namespace

void BuildTutorialScene(Runtime& rt, const GameData& data) { TutorialSceneBuilder(rt, data).Build(); }

}  // namespace kw::scene
