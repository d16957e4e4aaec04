// The controller's tests run on the real game scene, or on a small scene of their own where
// they need what the real one never has (no ad controller, no formatter, a second
// controller, balance values of their own): the controller, a database with three
// generators, their rows, and every UI handle the controller's operations reach.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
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
#include "rewards/scrChestRewardItem.h"
#include "rewards/scrSuprisePanel.h"
#include "rewards/scrTcControl.h"
#include "scenes/scenes.h"
#include "services/scrLeaderboard.h"

namespace kw::coretest {

struct SceneOptions {
  bool leaderboard = true;
  bool formatter = true;
};

// A store file of its own for one test, removed with its journal files afterwards.
struct TempDbPath {
  std::string path;
  explicit TempDbPath(const std::string& tag)
      : path((std::filesystem::temp_directory_path() /
              ("kw_core_" + tag + "_" + std::to_string(::getpid()) + ".db"))
                 .string()) {
    Remove();
  }
  ~TempDbPath() { Remove(); }
  void Remove() const {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path + suffix);
  }
};

// The outside world outlives any number of runs, so a test can restart the game on the
// same store. Only one run may be open at a time: the controller is a single instance.
// The first video provider never answers a load and the game services never answer at all,
// so only the second provider's readiness (ads.SetSecondReady) decides whether a video is
// there.
class CoreWorld : public HeadlessGame {
 public:
  CoreWorld() {
    ads.SetFirstLoadOutcome(ScriptedAdService::LoadOutcome::pending());
    services.SetAnswering(false);
  }
  PrefStore* store = &memory;
  SceneOptions options;
  // The real game scene, built from `data`, instead of the small one.
  bool gameScene = false;
  GameData data = ShippedData();

  Runtime* rt = nullptr;
  scrGameManager* gm = nullptr;
  scrDatabase* db = nullptr;
  std::vector<scrGeneratorItem*> rows;
  std::vector<scrTcControl*> gates;
  UiNode* root = nullptr;

  ~CoreWorld() { Close(); }

  // Builds the scene and runs its creation steps; nothing has started yet.
  void Open() {
    Close();
    UseStore(store);
    if (gameScene) {
      rt = &HeadlessGame::Open(kGameScene, data);
      gm = Controller();
      db = gm->dataBase;
      rows = gm->gens;
      root = &rt->Tree().Root();
      return;
    }
    rt = &HeadlessGame::Open(1, [this](Runtime& r, int index) {
      // Scene 2 holds nothing but another controller, as a later scene with its own copy would.
      if (index == 2)
        r.Tree().Root().AddChild("gameManager").Add<scrGameManager>();
      else
        Build(r);
    });
  }
  // Open, then the first frame: every start step, the start-up sequence included.
  void Start(double dt = 0) {
    Open();
    Frame(dt);
  }
  // The run ends without a quit, as a crash or a killed process would end it.
  void Close() {
    HeadlessGame::Close();
    rt = nullptr;
    gm = nullptr;
    db = nullptr;
    rows.clear();
    gates.clear();
  }
  // Plays `seconds` of foreground time in frames of `dt`.
  void Play(double seconds, double dt = 0.5) { HeadlessGame::Play(seconds, dt); }
  // The scores posted, in order.
  std::vector<std::int64_t> Scores() const {
    std::vector<std::int64_t> out;
    for (const ScriptedGameServices::Score& s : services.ScoresPosted()) out.push_back(s.score);
    return out;
  }

  // A press through the button's binding, whatever its state.
  void Press(const std::string& pathOrName) const {
    UiNode* n = Find(pathOrName);
    ASSERT_NE(n, nullptr) << pathOrName;
    ASSERT_NE(n->Get<UiButton>(), nullptr) << pathOrName;
    n->Get<UiButton>()->Invoke();
  }
  bool HasWarning(const std::string& line) const {
    for (const LogLine& l : log.Lines())
      if (l.level == LogLevel::Warning && l.text == line) return true;
    return false;
  }

  // Balance of the three generators; a test may change them before Open.
  struct GenData {
    std::string name;
    int basePrice, baseIncome, baseTimer, priceMultiplier;
    float recoinMultiplier;
    int managerPrice;
  };
  std::vector<GenData> balance = {
      {"potato", 2, 1, 20, 2, 40, 500},
      {"wind", 30, 8, 30, 3, 35, 5000},
      {"solar", 400, 60, 60, 4, 30, 50000},
  };

 private:
  template <class T>
  static T& Handle(UiNode& parent, const std::string& name) {
    return parent.AddChild(name).Add<T>();
  }
  // A button whose label is a child text, as price buttons are.
  static UiButton& LabelledButton(UiNode& parent, const std::string& name) {
    UiNode& n = parent.AddChild(name);
    n.AddChild("label").Add<UiText>();
    return n.Add<UiButton>();
  }

  void Build(Runtime& r) {
    UiNode& top = r.Tree().Root();
    root = &top;
    UiNode& gmNode = top.AddChild("gameManager");
    gm = &gmNode.Add<scrGameManager>();

    if (options.formatter) top.AddChild("currency").Add<CurrentyConvert>();

    auto& lang = top.AddChild("languageDatabase").Add<scrLanguageDatabase>();
    const char* names[] = {"en", "tr", "de"};
    for (int l = 0; l < 3; ++l) {
      LanguageDatabase table{static_cast<LanguageEnum>(l), {}};
      for (int id = 0; id < 120; ++id) table.text.push_back(std::string(names[l]) + std::to_string(id));
      lang.languageDatabase.push_back(table);
    }
    gm->languageDatabase = &lang;

    db = &top.AddChild("dataBase").Add<scrDatabase>();
    for (size_t i = 0; i < balance.size(); ++i) {
      const GenData& g = balance[i];
      Generator rec;
      rec.id = static_cast<int>(i);
      rec.genName = g.name;
      rec.basePrice = g.basePrice;
      rec.baseIncome = g.baseIncome;
      rec.baseTimer = g.baseTimer;
      rec.genPriceMultiplier = g.priceMultiplier;
      rec.recoinMultiplier = g.recoinMultiplier;
      rec.avatar = "gen/" + g.name;
      db->dbGens.push_back(rec);
      db->playerManagers.push_back(Manager{static_cast<int>(i), g.managerPrice, false});
    }
    db->upgradeList = {Upgrade{0, 10, 2, false, UpgradeType::increaseValue},
                       Upgrade{-1, 50, 0.5f, false, UpgradeType::ShorterTime}};
    db->ShopItemList = {ShopItem{5, 1000, ItemRewardType::money}, ShopItem{10, 20, ItemRewardType::recoin}};
    db->chestItems = {ChestItem{0, 10, 20}, ChestItem{1, 50, 120}};
    for (int s = 0; s < 9; ++s) db->startList.push_back("star/" + std::to_string(s));
    gm->dataBase = db;

    if (options.leaderboard) gm->leaderBoardScript = &top.AddChild("leaderBoard").Add<scrLeaderboard>();

    UiNode& canvas = top.AddChild("canvas");
    test::AddAmountHandles(*gm, canvas);
    test::AddSettingsHandles(*gm, canvas);
    gm->languageSelector->SetOptions({"English", "Turkce", "Deutsch"});
    gm->MarketButtonBack = &Handle<UiImage>(canvas, "MarketButtonBack");
    gm->MenuButtonBack = &Handle<UiImage>(canvas, "MenuButtonBack");
    gm->BoostButtonBack = &Handle<UiImage>(canvas, "BoostButtonBack");
    gm->chestClaimSfx = &Handle<UiSound>(canvas, "chestClaimSfx");
    gm->chestAnimSfx = &Handle<UiSound>(canvas, "chestAnimSfx");
    UiNode& mult = canvas.AddChild("multiplierButton");
    gm->multiplierButton = &mult.Add<UiImage>();
    mult.Add<UiAnimator>();
    mult.Add<UiButton>();
    gm->multiplierButtonSprites = {"x/1", "x/10", "x/100", "x/next"};
    gm->idleIncomeDisplayer = &Handle<UiText>(canvas, "idleIncomeDisplayer");
    gm->playerAvatar = &Handle<UiImage>(canvas, "playerAvatar");
    gm->profileAvatar = &Handle<UiImage>(canvas, "profileAvatar");
    gm->suprizeBallon = &Handle<UiAnimator>(canvas, "suprizeBallon");

    // A Tesla-coin gate on the shown canvas, then one on a hidden panel: both are gathered.
    UiNode& shopGate = canvas.AddChild("shopGate");
    shopGate.Add<UiButton>();
    gates.push_back(&shopGate.Add<scrTcControl>());
    gates.back()->tc = 5;

    auto panel = [&](const std::string& name) {
      UiNode& p = canvas.AddChild(name);
      p.Hide();
      return &p;
    };
    gm->loadingScreen = panel("loadingScreen");
    gm->resetPanel = panel("resetPanel");
    gm->idlePanel = panel("idlePanel");
    gm->aysPanel = panel("aysPanel");
    gm->rebornPanel = panel("rebornPanel");
    gm->closeOnReborn = {gm->rebornPanel, gm->aysPanel};
    gm->chestPanel = panel("chestPanel");
    gm->chestContent = &gm->chestPanel->AddChild("chestContent");
    UiNode& mold = gm->chestPanel->AddChild("chestItemMold");
    gm->chestItemMold = &mold.Add<scrChestRewardItem>();
    gm->chestItemMold->icon = &Handle<UiImage>(mold, "icon");
    gm->chestItemMold->info = &Handle<UiText>(mold, "info");
    gm->chestClaimButton = &LabelledButton(*gm->chestPanel, "chestClaimButton");
    UiNode* surprise = panel("suprisePanel");
    gm->suprisePanel = &surprise->Add<scrSuprisePanel>();
    gm->suprisePanel->imageDisplayer = &Handle<UiImage>(*surprise, "image");
    gm->suprisePanel->textDisplayer = &Handle<UiText>(*surprise, "text");
    UiNode* menu = panel("menuPanel");
    gm->currentOpenTab = &menu->AddChild("managerTab");
    UiNode& chestGate = menu->AddChild("chestGate");
    chestGate.Add<UiButton>();
    gates.push_back(&chestGate.Add<scrTcControl>());
    gates.back()->tc = 50;

    for (size_t i = 0; i < balance.size(); ++i) {
      gm->managerButtons.push_back(&LabelledButton(*gm->currentOpenTab, "manager" + std::to_string(i)));
    }
    for (size_t i = 0; i < db->upgradeList.size(); ++i)
      gm->upgradeButtons.push_back(&LabelledButton(*menu, "upgrade" + std::to_string(i)));
    for (int i = 0; i < 3; ++i)
      gm->rebornButtons.push_back(&LabelledButton(*gm->rebornPanel, "reborn" + std::to_string(i)));
    for (int i = 0; i < 3; ++i) {
      ProfilAvatar a;
      a.avatar = "avatar/" + std::to_string(i);
      a.price = i * 10;
      a.shopButton = &LabelledButton(*menu, "avatarShop" + std::to_string(i));
      a.profilButton = &menu->AddChild("avatarProfile" + std::to_string(i));
      gm->avatarList.push_back(a);
    }

    UiNode& list = canvas.AddChild("generators");
    for (size_t i = 0; i < balance.size(); ++i) {
      UiNode& n = list.AddChild("gen" + std::to_string(i));
      auto& row = n.Add<scrGeneratorItem>();
      row.anim = &n.Add<UiAnimator>();
      row.genEvolveProgressBar = &Handle<UiImage>(n, "genEvolveProgressBar");
      row.genEvolveStar = &Handle<UiImage>(n, "genEvolveStar");
      row.buyButton = &n.AddChild("buyButton").Add<UiButton>();
      row.genPriceText = &Handle<UiText>(row.buyButton->Node(), "genPriceText");
      row.genCount = &Handle<UiText>(n, "genCount");
      row.genProgressBar = &Handle<UiImage>(n, "genProgressBar");
      row.genTickValueText = &Handle<UiText>(n, "genTickValueText");
      row.genTimerText = &Handle<UiText>(n, "genTimerText");
      row.closedGenPanel = &n.AddChild("closedGenPanel");
      LabelledButton(*row.closedGenPanel, "openButton");
      rows.push_back(&row);
      gm->gens.push_back(&row);
    }
  }
};

// What the player has, as the start-up leaves it.
struct LoadedState {
  std::string money = "50";
  std::string level = "1";
  float boost = 0;
  std::int32_t recoin = 0;
  float cumulatedRecoin = 0;
  std::int32_t teslaCoin = 0;
  bool firstGeneratorBought = false;
  std::int32_t language = 0;
  bool sound = true, music = true, notification = true;
  size_t avatar = 0;  // position in the avatar list
};

inline void ExpectLoaded(const scrGameManager& gm, const LoadedState& e) {
  EXPECT_EQ(ToDecimal(gm.currentMoney), e.money);
  EXPECT_EQ(gm.currentMoneyDisplayer->Text(), CurrentyConvert::FormatBigInt(*ParseBigInt(e.money)));
  EXPECT_EQ(ToDecimal(gm.currentLevel), e.level);
  EXPECT_EQ(gm.levelDisplayer->Text(), "Lvl " + e.level);
  EXPECT_EQ(gm.currentBoostDuration, e.boost);
  EXPECT_EQ(gm.currentRecoin, e.recoin);
  EXPECT_EQ(gm.cumulatedRecoin, e.cumulatedRecoin);
  EXPECT_EQ(gm.teslaCoin, e.teslaCoin);
  EXPECT_EQ(gm.isFirstGeneratorBought, e.firstGeneratorBought);
  EXPECT_EQ(gm.languageId, e.language);
  EXPECT_EQ(gm.languageSelector->Value(), e.language);
  EXPECT_EQ(gm.isSoundOn, e.sound);
  EXPECT_EQ(gm.soundToggle->IsOn(), e.sound);
  EXPECT_EQ(gm.isMusicOn, e.music);
  EXPECT_EQ(gm.musicToggle->IsOn(), e.music);
  EXPECT_EQ(gm.isNotificationOn, e.notification);
  EXPECT_EQ(gm.notificationToggle->IsOn(), e.notification);
  ASSERT_LT(e.avatar, gm.avatarList.size());
  ASSERT_FALSE(gm.avatarList[e.avatar].avatar.empty());
  EXPECT_EQ(gm.playerAvatar->GetSprite(), gm.avatarList[e.avatar].avatar);
  EXPECT_EQ(gm.profileAvatar->GetSprite(), gm.avatarList[e.avatar].avatar);
}

}  // namespace kw::coretest
