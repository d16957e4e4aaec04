// A small game scene for the progression tests: the controller with the handles managers,
// reborn, upgrades and the idle panel touch, a database, a language table, the formatter,
// a few generator rows and, when asked, the ad controller on a scripted ad service.
// Start() runs the real start-up, so whatever the store holds before it is loaded.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "controller_handles.h"
#include "core/scrGameManager.h"
#include "engine/runtime.h"
#include "generators/scrDatabase.h"
#include "generators/scrGeneratorItem.h"
#include "hosts/headless/headless_game.h"
#include "platform/log.h"
#include "platform/pref_store.h"
#include "presentation/scrLanguageDatabase.h"
#include "records/CurrentyConvert.h"
#include "rewards/scrAdController.h"

namespace kw::test {

// Builds a playable scene in code and starts it on top of whatever the test has put in the store.
// A test sets the options and store keys first, then calls Start(), which opens scene 1, lets
// Build() wire nodes and handles, and runs one frame so that start-up reads the saved state. A
// row's position in the options serves as its generator id, manager entry, manager button and
// place in rows. After that, tests call the controller directly and check the handles, labels,
// store and log.
struct RowSpec {
  int basePrice;
  int baseIncome;
  int baseTimer;
  float recoinMultiplier;
  int managerPrice;
};

// Expected numbers in the tests rest on these defaults: one unit of row 0 pays 1 + 10 = 11 per 10
// second cycle, and its manager costs 100.
struct ProgressionOptions {
  // One unit pays baseIncome + 10 per cycle (below five units no milestone applies).
  std::vector<RowSpec> rows{{10, 1, 10, 2, 100}, {20, 2, 6, 4, 200}, {30, 3, 8, 5, 1500}};
  // Build() makes one labelled button per entry in this order, so an upgrade's index is also its
  // button's index.
  std::vector<Upgrade> upgrades{
      {-1, 10, 0.5f, false, UpgradeType::ShorterTime},
      {-1, 20, 0.5f, false, UpgradeType::ShorterTime},
      {0, 5, 2.9f, false, UpgradeType::increaseValue},
  };
  // When false, adc stays null and the video buttons have nothing to play.
  bool withAdController = false;
};

// Videos, no game services.
struct ProgressionScene : HeadlessGame {
  using Options = ProgressionOptions;

  // Text id 100 of the first table, which is in use when no language is stored.
  static constexpr const char* kBought = "Bought";
  static constexpr const char* kOffline = "Offline income";

  // Belongs to the headless game, not to the scene, so it can be filled before Start() and keeps
  // its contents when the scene is closed and started again.
  MemoryPrefStore& store = memory;
  // Read by Build(), so changes after Start() do not reach the running scene.
  Options options;
  Runtime* rt = nullptr;

  // Build() sets these handles; they are null before Start(). The node tree owns what they point
  // to.
  scrGameManager* gm = nullptr;
  scrDatabase* db = nullptr;
  scrAdController* adc = nullptr;
  std::vector<scrGeneratorItem*> rows;
  UiNode* rebornPanel = nullptr;
  UiNode* premiumPanel = nullptr;
  UiNode* freePanel = nullptr;

  // Static because it runs while the base is being constructed, before options exists.
  static HeadlessOptions World() {
    HeadlessOptions w;
    w.services = false;
    return w;
  }
  ProgressionScene() : HeadlessGame(World()) {}
  explicit ProgressionScene(Options o) : HeadlessGame(World()), options(std::move(o)) {}

  // Builds the scene and runs the start-up (the first frame, of no length).
  void Start() {
    rt = &Open(1, [this](Runtime& r, int) { Build(r); });
    // A frame of zero length runs the start steps without using up time, so a stored remainder of
    // 3 seconds still reads exactly 3.
    rt->Tick(0);
  }

  // Time passes in play: the clocks move and the frames run.
  void Play(double seconds, double step = 0.5) { HeadlessGame::Play(seconds, step); }

  // The game was last saved this many seconds before now.
  void SavedSecondsAgo(long long seconds) {
    // Call it before Start(), which reads the key. A negative value puts the save in the future,
    // as after a clock set back.
    store.SetString("lastQuit", LocalDateTime::FromSeconds(clock.LocalNow().ToSeconds() - seconds).Format());
  }

  static UiText* Label(UiButton* b) { return b->Node().GetInChildren<UiText>(); }
  std::string ManagerLabel(int i) const { return Label(gm->managerButtons[i])->Text(); }
  std::string UpgradeLabel(int i) const { return Label(gm->upgradeButtons[i])->Text(); }
  std::string Text(const std::string& key) const { return store.GetString(key, "<none>"); }
  // The fallback -99 marks a key that was never written, which a stored 0 could not show.
  int Int(const std::string& key) const { return store.GetInt(key, -99); }
  // Looks only at values that were flushed, so it proves that an amount would survive a quit. A
  // missing key and a value of another type give different markers.
  std::string FlushedText(const std::string& key) const {
    auto it = store.Flushed().find(key);
    if (it == store.Flushed().end()) return "<none>";
    const std::string* s = std::get_if<std::string>(&it->second);
    return s ? *s : "<not text>";
  }

 private:
  template <class T>
  static T* Make(UiNode& parent, const std::string& name) {
    return &parent.AddChild(name).Add<T>();
  }

  static UiButton* LabelledButton(UiNode& parent, const std::string& name) {
    UiNode& n = parent.AddChild(name);
    auto* b = &n.Add<UiButton>();
    n.AddChild("label").Add<UiText>("scene label");
    return b;
  }

  void Build(Runtime& r) {
    // A second Start() builds a new tree; without this, rows[0] would still point into the old
    // one.
    rows.clear();
    UiNode& root = r.Tree().Root();
    root.AddChild("formatter").Add<CurrentyConvert>();
    if (options.withAdController) adc = &root.AddChild("ads").Add<scrAdController>();

    UiNode& game = root.AddChild("game");
    gm = &game.Add<scrGameManager>();
    // The balloon stays out of the way.
    gm->currentSupriseTimer = 1e9f;

    auto& lang = root.AddChild("language").Add<scrLanguageDatabase>();
    for (const char* bought : {kBought, "Alindi", "Gekauft"}) {
      LanguageDatabase table;
      // The size before the push is the table's index, so the tables get languages 0, 1 and 2 in
      // order.
      table.language = static_cast<LanguageEnum>(lang.languageDatabase.size());
      // 101 entries make id 100 the last valid index.
      table.text.assign(101, "");
      table.text[98] = kOffline;
      table.text[100] = bought;
      lang.languageDatabase.push_back(table);
    }
    gm->languageDatabase = &lang;

    db = &root.AddChild("database").Add<scrDatabase>();
    for (int i = 0; i < 9; ++i) db->startList.push_back("star/" + std::to_string(i));
    db->upgradeList = options.upgrades;
    gm->dataBase = db;

    UiNode& top = game.AddChild("top");
    gm->loadingScreen = &top.AddChild("loadingScreen");
    AddAmountHandles(*gm, top);
    AddSettingsHandles(*gm, top);

    gm->idlePanel = &game.AddChild("idlePanel");
    // Hidden at first, so a test that finds it shown knows that start-up made an offer.
    gm->idlePanel->Hide();
    gm->idleIncomeDisplayer = Make<UiText>(*gm->idlePanel, "idleIncomeDisplayer");

    rebornPanel = &game.AddChild("rebornPanel");
    gm->rebornPanel = rebornPanel;
    gm->aysPanel = &rebornPanel->AddChild("aysPanel");
    premiumPanel = &rebornPanel->AddChild("PremiumReborn");
    freePanel = &rebornPanel->AddChild("FreeReborn");
    premiumPanel->Hide();
    freePanel->Hide();
    gm->closeOnReborn = {rebornPanel, premiumPanel, freePanel};
    gm->rebornButtons = {Make<UiButton>(*rebornPanel, "rebornPremium"), Make<UiButton>(*rebornPanel, "rebornFree")};

    UiNode& managers = game.AddChild("managers");
    UiNode& upgrades = game.AddChild("upgrades");
    for (size_t i = 0; i < options.upgrades.size(); ++i)
      gm->upgradeButtons.push_back(LabelledButton(upgrades, "upgrade" + std::to_string(i)));

    UiNode& list = game.AddChild("gens");
    for (size_t i = 0; i < options.rows.size(); ++i) {
      const RowSpec& s = options.rows[i];
      const int id = static_cast<int>(i);
      Generator g;
      g.id = id;
      g.genName = "Gen" + std::to_string(i);
      g.basePrice = s.basePrice;
      g.baseIncome = s.baseIncome;
      g.baseTimer = s.baseTimer;
      g.genPriceMultiplier = 107;
      g.recoinMultiplier = s.recoinMultiplier;
      g.avatar = "gen/" + std::to_string(i);
      db->dbGens.push_back(g);
      // Each manager starts as not hired; a stored "m" key turns it on during start-up.
      db->playerManagers.push_back(Manager{id, s.managerPrice, false});
      gm->managerButtons.push_back(LabelledButton(managers, "manager" + std::to_string(i)));
      rows.push_back(BuildRow(list, id));
    }
    // Set before the first frame, with the same pointers and order as rows.
    gm->gens = rows;
  }

  // Fills in only the handles; the id goes no further than the node name, and the row's numbers
  // stay in the database entry.
  static scrGeneratorItem* BuildRow(UiNode& list, int id) {
    UiNode& n = list.AddChild("gen" + std::to_string(id));
    auto* row = &n.Add<scrGeneratorItem>();
    row->anim = &n.Add<UiAnimator>();
    row->genEvolveProgressBar = Make<UiImage>(n, "genEvolveProgressBar");
    row->genEvolveStar = Make<UiImage>(n, "genEvolveStar");
    row->closedGenPanel = &n.AddChild("closedGenPanel");
    LabelledButton(*row->closedGenPanel, "buy");
    UiNode& buy = n.AddChild("buyButton");
    row->buyButton = &buy.Add<UiButton>();
    buy.Add<UiAnimator>();
    row->genPriceText = Make<UiText>(n, "genPriceText");
    row->genCount = Make<UiText>(n, "genCount");
    row->genProgressBar = Make<UiImage>(n, "genProgressBar");
    row->genTickValueText = Make<UiText>(n, "genTickValueText");
    row->genTimerText = Make<UiText>(n, "genTimerText");
    return row;
  }
};

}  // namespace kw::test
