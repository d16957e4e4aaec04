// Small scenes for the texts, panels, settings, tutorial and game-services tests: a game
// scene with the controller, its text tables, translators, panels and settings controls, and
// a tutorial scene with its walk-through, hint nodes and the tutorial row.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "controller_handles.h"
#include "core/scrGameManager.h"
#include "engine/runtime.h"
#include "generators/scrGeneratorItem.h"
#include "hosts/headless/headless_game.h"
#include "platform/log.h"
#include "platform/pref_store.h"
#include "records/game_data.h"
#include "presentation/panel_helpers.h"
#include "presentation/scrLanguageDatabase.h"
#include "presentation/scrTutarialManager.h"
#include "services/scrLeaderboard.h"

namespace kw::presentationtest {

// Ids 0 to 2 are translator labels; 100 is the bought-item label. Every other id has a
// filler text so that 100 is inside every table.
inline std::vector<LanguageDatabase> TextTables(int count = 3) {
  const std::vector<std::vector<std::string>> words = {
      {"Play", "Settings", "Shop", "SOLD"},
      {"Oyna", "Ayarlar", "Dükkan", "SATILDI"},
      {"Spielen", "Einstellungen", "Laden", "VERKAUFT"},
  };
  std::vector<LanguageDatabase> tables;
  for (int l = 0; l < count; ++l) {
    LanguageDatabase t{static_cast<LanguageEnum>(l), {}};
    for (int id = 0; id <= 100; ++id) t.text.push_back("text" + std::to_string(id));
    for (int id = 0; id < 3; ++id) t.text[static_cast<size_t>(id)] = words[static_cast<size_t>(l)][static_cast<size_t>(id)];
    t.text[100] = words[static_cast<size_t>(l)][3];
    tables.push_back(std::move(t));
  }
  return tables;
}

// The outside world shared by both scenes: no videos; game services unless a test says so.
struct World : HeadlessGame {
  World() : HeadlessGame(Options()) {}
  static HeadlessOptions Options() {
    HeadlessOptions o;
    o.ads = false;
    return o;
  }
  MemoryPrefStore& store = memory;

  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const LogLine& l : log.Lines()) out.push_back(l.text);
    return out;
  }
};

struct GameSceneOptions {
  int tables = 3;
  bool controller = true;
  bool services = true;
  // Run the first frame (every start step) at once.
  bool start = true;
};

class GameScene : public World {
 public:
  explicit GameScene(GameSceneOptions o = {}) : options_(o) {
    withServices = o.services;
    rt = &Open(1, [this](Runtime& r, int) { Build(r); });
    // The first frame runs every start step, the gathering of the translators included.
    if (o.start) rt->Tick(0.1);
  }

  scrGameManager* gm = nullptr;
  scrLanguageDatabase* lang = nullptr;
  scrLeaderboard* leaderboard = nullptr;
  scrArchievementControl* archievements = nullptr;
  UiText* title = nullptr;          // translator id 0, shown
  UiText* settingsTitle = nullptr;  // translator id 1, on a hidden panel
  scrTranslator* bare = nullptr;    // translator id 2 on a node without a label
  UiNode* menu = nullptr;
  UiNode* market = nullptr;
  UiNode* boost = nullptr;
  UiNode* settings = nullptr;  // a panel with no highlight of its own
  UiNode* managerTab = nullptr;
  UiNode* upgradeTab = nullptr;
  Runtime* rt = nullptr;

  bool Shown(const UiImage* highlight) const { return highlight->Node().IsShown(); }

 private:
  void Build(Runtime& r) {
    UiNode& root = r.Tree().Root();
    if (options_.controller) {
      UiNode& controller = root.AddChild("gameManager");
      gm = &controller.Add<scrGameManager>();
      // The balloon never rolls here.
      gm->currentSupriseTimer = 1e9f;
      leaderboard = &controller.AddChild("leaderBoard").Add<scrLeaderboard>();
      gm->leaderBoardScript = leaderboard;
    }
    archievements = &root.AddChild("archievementControl").Add<scrArchievementControl>();
    lang = &root.AddChild("languageDatabase").Add<scrLanguageDatabase>();
    lang->languageDatabase = TextTables(options_.tables);

    UiNode& canvas = root.AddChild("canvas");
    UiNode& titleNode = canvas.AddChild("title");
    title = &titleNode.Add<UiText>("scene title");
    titleNode.Add<scrTranslator>().id = 0;
    UiNode& bareNode = canvas.AddChild("bare");
    bare = &bareNode.Add<scrTranslator>();
    bare->id = 2;

    auto panel = [&](const std::string& name) {
      UiNode& p = canvas.AddChild(name);
      p.Hide();
      return &p;
    };
    menu = panel("Menu");
    market = panel("Market Panel");
    boost = panel("Boost Panel");
    settings = panel("Settings");
    UiNode& settingsTitleNode = settings->AddChild("settingsTitle");
    settingsTitle = &settingsTitleNode.Add<UiText>("settings title");
    settingsTitleNode.Add<scrTranslator>().id = 1;
    managerTab = &menu->AddChild("managerTab");
    upgradeTab = &menu->AddChild("upgradeTab");
    upgradeTab->Hide();
    if (!gm) return;

    gm->currentOpenTab = managerTab;
    gm->languageDatabase = lang;
    auto handle = [&]<class T>(T*& field, const std::string& name) {
      field = &canvas.AddChild(name).Add<T>();
      return field;
    };
    // No panel is open, so no highlight is shown.
    handle(gm->MenuButtonBack, "MenuButtonBack")->Node().Hide();
    handle(gm->MarketButtonBack, "MarketButtonBack")->Node().Hide();
    handle(gm->BoostButtonBack, "BoostButtonBack")->Node().Hide();
    test::AddSettingsHandles(*gm, canvas);
    gm->languageSelector->SetOptions({"English", "Türkçe", "Deutsch"});
    handle(gm->currentMoneyDisplayer, "currentMoneyDisplayer");
    handle(gm->levelDisplayer, "levelDisplayer");
  }

  GameSceneOptions options_;
};

// The tutorial scene; scene 1 (the game) is a single marker node here.
class TutorialScene : public World {
 public:
  TutorialScene() {
    rt = &Open(kNoScene, [this](Runtime& r, int index) {
      if (index == 0)
        Build(r);
      else
        r.Tree().Root().AddChild("gameScene");
    });
  }
  // Builds the scene and runs its first frame.
  void Start() {
    rt->LoadScene(0);
    rt->Tick(0.1);
  }
  // Frames of 0.25 s until `seconds` have passed.
  void Play(double seconds) { HeadlessGame::Play(seconds, 0.25); }
  bool InGameScene() const { return rt->SceneIndex() == 1 && rt->Tree().Find("gameScene"); }
  std::string Label(const UiButton* b) const { return b->Node().GetInChildren<UiText>()->Text(); }

  // One cycle of the tutorial row; its picture button starts it.
  static constexpr float kCycle = 2;

  Runtime* rt = nullptr;
  scrTutarialManager* tm = nullptr;
  scrGeneratorItem* row = nullptr;
  scrLanguageDatabase* lb = nullptr;
  UiNode* stageNode[10] = {};
  UiText* income = nullptr;

 private:
  void Build(Runtime& r) {
    UiNode& root = r.Tree().Root();
    tm = &root.AddChild("tutarialManager").Add<scrTutarialManager>();
    lb = &root.AddChild("languageDatabase").Add<scrLanguageDatabase>();
    // The hints' texts are the shipped ones: the walk-through shows them by their keys.
    lb->languageDatabase = ShippedData().languages;
    tm->lb = lb;
    tm->FindTexts(ShippedData());

    UiNode& canvas = root.AddChild("canvas");
    auto node = [&](UiNode& parent, const std::string& name, bool shown) {
      UiNode& n = parent.AddChild(name);
      n.SetShown(shown);
      return &n;
    };
    auto text = [&](UiNode& parent, const std::string& name, const std::string& initial) {
      return &parent.AddChild(name).Add<UiText>(initial);
    };
    tm->loadingPanel = node(canvas, "loadingPanel", true);
    tm->languageSelector = node(canvas, "languageSelector", true);
    tm->skipButton = node(canvas, "skipButton", false);
    tm->skipButton->Add<UiButton>().Bind("SkipTutarial()", [this] { tm->SkipTutarial(); });
    tm->skipTutarialText = text(*tm->skipButton, "label", "skip");
    tm->clickSound = &canvas.AddChild("clickSound").Add<UiSound>("click");
    tm->currentMoneyDisplayer = text(canvas, "currentMoneyDisplayer", "10");
    tm->RecoinDisplayer = text(canvas, "RecoinDisplayer", "0 Rc");

    UiNode& g = canvas.AddChild("tutarialGen");
    row = &g.Add<scrGeneratorItem>();
    row->isTutarial = true;
    row->genName = "Potato Farm";
    row->genBaseIncome = 1;
    row->genPriceMultiplier = 2;
    row->maxProgressTime = kCycle;
    row->currentmaxProgressTime = kCycle;
    row->anim = &g.Add<UiAnimator>();
    UiNode& buy = g.AddChild("buyButton");
    row->buyButton = &buy.Add<UiButton>();
    buy.Add<UiAnimator>();
    row->buyButton->Bind("BuyGen()", [this] { tm->BuyGen(); });
    row->genPriceText = text(buy, "genPriceText", "");
    row->genCount = text(g, "genCount", "0");
    row->genProgressBar = &g.AddChild("genProgressBar").Add<UiImage>();
    income = row->genTickValueText = text(g, "genTickValueText", "");
    row->genTimerText = text(g, "genTimerText", "");
    row->genEvolveProgressBar = &g.AddChild("genEvolveProgressBar").Add<UiImage>();
    row->genEvolveStar = &g.AddChild("genEvolveStar").Add<UiImage>();
    UiNode& closed = g.AddChild("closedGenPanel");
    row->closedGenPanel = &closed;
    closed.AddChild("openButton").Add<UiButton>().Bind("BuyGen()", [this] { tm->BuyGen(); });
    tm->tutarialGen = row;
    tm->buyButton = row->buyButton;
    tm->genAnim = &g.AddChild("genAnim").Add<UiButton>();
    tm->genAnim->Bind("Click()", [this] { row->Click(); });
    tm->genIncome = income;

    tm->managerPanel = node(canvas, "managerPanel", false);
    tm->rebornPanel = node(canvas, "rebornPanel", false);
    tm->menuPanel = node(canvas, "menuPanel", false);
    tm->MenuButton = node(canvas, "MenuButton", false);
    tm->MenuButton->Add<UiButton>().Bind("PanelToggle(managerPanel)", [this] { tm->PanelToggle(tm->managerPanel); });
    UiNode& mb = tm->managerPanel->AddChild("managerButton");
    tm->managerButton = &mb.Add<UiButton>();
    tm->managerButton->Bind("BuyManager()", [this] { tm->BuyManager(); });
    text(mb, "label", "100$");
    tm->backArrow = node(canvas, "backArrow", false);
    tm->rebornButton = node(canvas, "rebornButton", false);
    tm->rebornButton->Add<UiButton>().Bind("PanelToggle(rebornPanel)", [this] {
      tm->PanelToggle(tm->rebornPanel);
      tm->OpenStage8();
    });
    tm->rebornPanel->AddChild("doReborn").Add<UiButton>().Bind("Reborn()", [this] { tm->Reborn(); });

    UiNode** stages[] = {nullptr,     &tm->stage1, &tm->stage2, &tm->stage3, &tm->stage4,
                         &tm->stage5, &tm->stage6, &tm->stage7, &tm->stage8, &tm->stage9};
    UiText** texts[] = {nullptr,      &tm->stage1t, &tm->stage2t, &tm->stage3t, nullptr,
                        &tm->stage5t, &tm->stage6t, &tm->stage7t, &tm->stage8t, &tm->stage9t};
    for (int s = 1; s <= 9; ++s) {
      *stages[s] = stageNode[s] = node(canvas, "stage" + std::to_string(s), s == 1);
      if (texts[s]) *texts[s] = text(*stageNode[s], "text", "hint " + std::to_string(s));
    }
    UiNode& start = stageNode[9]->AddChild("startButton");
    start.Add<UiButton>().Bind("StartGame()", [this] { tm->StartGame(); });
    tm->StartGameText = text(start, "label", "start");
  }
};

}  // namespace kw::presentationtest

#include "scenes/scenes.h"

namespace kw::presentationtest {

// The shipped scenes, driven as a player would: buttons pressed by node name, frames ticked.
// Press is the player's (false when the button is hidden, off or missing).
class ShippedScenes : public World {
 public:
  ShippedScenes() { rt = &Open(kNoScene); }
  void Start(int scene) {
    rt->LoadScene(scene);
    Frame();
  }
  void Frame(double dt = 0.25) { HeadlessGame::Frame(dt); }
  void Play(double seconds) { HeadlessGame::Play(seconds, 0.25); }
  UiNode& At(const std::string& path) const { return Node(path); }

  Runtime* rt = nullptr;
};

}  // namespace kw::presentationtest
