// A small game scene for the premium-currency tests: the controller with the handles the
// wallet, avatars, chests, shop, balloon and ad rewards touch (and those the start-up
// sequence draws on), a few generator rows, the database, a language table, and the ad
// controller on a scripted ad service. Start() creates the components; Begin() runs the
// first frame, and with it the real start-up sequence.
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
#include "rewards/scrAdController.h"
#include "rewards/scrChestRewardItem.h"
#include "rewards/scrSuprisePanel.h"
#include "rewards/scrTcControl.h"

namespace kw::test {

struct RewardsSceneOptions {
  int rows = 6;
  int avatars = 5;
  bool withAds = true;
  bool withAdController = true;
  Platform platform = Platform::Android;
  // Draws from a seeded generator instead of the scripted queue.
  bool seeded = false;
  unsigned seed = 1;
};

struct RewardsScene : HeadlessGame {
  using Options = RewardsSceneOptions;

  MemoryPrefStore& store = memory;
  // Balance data, copied into the scene's database when it is built.
  scrDatabase data;
  std::vector<LanguageDatabase> tables;
  Options options;
  Runtime* rt = nullptr;

  scrGameManager* gm = nullptr;
  scrDatabase* db = nullptr;
  scrLanguageDatabase* lang = nullptr;
  scrAdController* adc = nullptr;
  std::vector<scrGeneratorItem*> rows;
  UiNode* hiddenPanel = nullptr;
  scrTcControl* shownGate = nullptr;   // tc 5, on a shown panel
  scrTcControl* hiddenGate = nullptr;  // tc 10, on a hidden panel

  static std::string Name(int i) { return "Gen" + std::to_string(i); }
  static Sprite GenSprite(int i) { return "gen/" + std::to_string(i); }
  static Sprite AvatarSprite(int i) { return "avatar/" + std::to_string(i); }
  static constexpr int kAvatarPrice = 3;  // avatar i costs 3 × i
  static constexpr float kChestPause = 0.5f;

  static Options Seeded(unsigned seed) {
    Options o;
    o.seeded = true;
    o.seed = seed;
    return o;
  }

  // No game services; videos unless the options say otherwise; with `seeded`, no draws are
  // scripted and the seed's come instead.
  static HeadlessOptions World(const Options& o) {
    HeadlessOptions w;
    w.ads = o.withAds;
    w.services = false;
    if (o.seeded) w.seed = o.seed;
    return w;
  }

  explicit RewardsScene(Options o = Options()) : HeadlessGame(World(o)), options(o) {
    for (const char* t : {"Owned", "Alindi", "Gekauft"}) {
      LanguageDatabase table;
      table.language = static_cast<LanguageEnum>(tables.size());
      table.text.assign(120, "");
      table.text[100] = t;
      tables.push_back(table);
    }
    for (int i = 0; i < o.rows; ++i) {
      Generator g;
      g.id = i;
      g.genName = Name(i);
      g.basePrice = 4 + i;
      g.baseIncome = 1 + i;
      g.baseTimer = 1 + i;
      g.genPriceMultiplier = 107;
      g.recoinMultiplier = 10;
      g.avatar = GenSprite(i);
      data.dbGens.push_back(g);
      data.playerManagers.push_back(Manager{i, 100 * (i + 1), false});
    }
    for (int i = 0; i < 20; ++i) data.startList.push_back("star/" + std::to_string(i));
    data.chestItems = {{0, 10, 1}, {1, 4, 0}, {2, 20, 2}, {3, 30, 25}};
    data.ShopItemList = {{50, 1000, ItemRewardType::money},
                       {10, 10, ItemRewardType::recoin},
                       {5, 3, ItemRewardType::teslaCoin}};
  }

  // The runtime goes before the balance data it was built from.
  ~RewardsScene() { Close(); }

  // Builds the scene and creates its components; call after configuring `ads`.
  void Start() { rt = &Open(1, [this](Runtime& r, int) { Build(r); }); }

  // Runs the start step of every component (the controller gathers its gates).
  void Begin() { rt->Tick(0); }

  template <class T>
  static T* Make(UiNode& parent, const std::string& name) {
    return &parent.AddChild(name).Add<T>();
  }

  std::vector<UiNode*> ChestRows() const {
    std::vector<UiNode*> out;
    for (auto& c : gm->chestContent->Children()) out.push_back(c.get());
    return out;
  }
  // What a reward row shows, read from its own nodes.
  static std::string RowText(UiNode* row) { return row->FindChild("info")->Get<UiText>()->Text(); }
  static Sprite RowSprite(UiNode* row) { return row->FindChild("icon")->Get<UiImage>()->GetSprite(); }
  UiText* AvatarLabel(int i) const { return gm->avatarList[i].shopButton->Node().GetInChildren<UiText>(); }
  UiNode* AvatarIconNode(int i) const { return &AvatarLabel(i)->Node().GetInChildren<UiImage>()->Node(); }
  UiButton* ProfileButton(int i) const { return gm->avatarList[i].profilButton->Get<UiButton>(); }
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (auto& l : log.Lines()) out.push_back(l.text);
    return out;
  }

 private:
  void Build(Runtime& r) {
    UiNode& root = r.Tree().Root();
    UiNode& game = root.AddChild("game");
    gm = &game.Add<scrGameManager>();
    UiNode& dataNode = game.AddChild("data");
    db = &dataNode.Add<scrDatabase>();
    db->dbGens = data.dbGens;
    db->playerManagers = data.playerManagers;
    db->startList = data.startList;
    db->chestItems = data.chestItems;
    db->ShopItemList = data.ShopItemList;
    db->playerGenLevels = &db->dbGens;
    lang = &dataNode.Add<scrLanguageDatabase>();
    lang->languageDatabase = tables;
    gm->dataBase = db;
    gm->languageDatabase = lang;
    gm->playerUpgrades = &db->upgradeList;
    // The balloon stays out of the way unless a test drives it.
    gm->currentSupriseTimer = 1e9f;
    gm->chestAnimationSpeed = kChestPause;
    gm->isSoundOn = true;

    UiNode& top = game.AddChild("top");
    AddAmountHandles(*gm, top);
    AddSettingsHandles(*gm, top);
    gm->languageSelector->SetOptions({"English", "Turkce", "Deutsch"});
    gm->idleIncomeDisplayer = Make<UiText>(top, "idleIncomeDisplayer");
    gm->idlePanel = &top.AddChild("idlePanel");
    gm->idlePanel->Hide();
    gm->rebornButtons = {Make<UiButton>(top, "rebornFree"), Make<UiButton>(top, "rebornPremium")};
    gm->playerAvatar = Make<UiImage>(top, "playerAvatar");
    gm->profileAvatar = Make<UiImage>(top, "profileAvatar");
    gm->chestAnimSfx = Make<UiSound>(top, "chestAnimSfx");
    gm->chestClaimSfx = Make<UiSound>(top, "chestClaimSfx");
    gm->suprizeBallon = Make<UiAnimator>(top, "suprizeBallon");
    gm->loadingScreen = &top.AddChild("loadingScreen");
    gm->MarketButtonBack = Make<UiImage>(top, "MarketButtonBack");
    gm->MenuButtonBack = Make<UiImage>(top, "MenuButtonBack");
    gm->BoostButtonBack = Make<UiImage>(top, "BoostButtonBack");
    UiNode& multiplier = top.AddChild("multiplierButton");
    gm->multiplierButton = &multiplier.Add<UiImage>();
    multiplier.Add<UiAnimator>();
    gm->multiplierButtonSprites = {"x/1", "x/10", "x/100", "x/next"};
    gm->aysPanel = &top.AddChild("aysPanel");
    gm->rebornPanel = &top.AddChild("rebornPanel");
    gm->resetPanel = &top.AddChild("resetPanel");
    for (int i = 0; i < options.rows; ++i) {
      UiNode& m = top.AddChild("manager" + std::to_string(i));
      gm->managerButtons.push_back(&m.Add<UiButton>());
      Make<UiText>(m, "label");
    }

    // Avatar shop: button / label / coin icon, and a profile button per avatar.
    UiNode& shop = game.AddChild("avatarShop");
    UiNode& profile = game.AddChild("avatarProfile");
    for (int i = 0; i < options.avatars; ++i) {
      ProfilAvatar a;
      a.avatar = AvatarSprite(i);
      UiNode& button = shop.AddChild("avatar" + std::to_string(i));
      a.shopButton = &button.Add<UiButton>();
      UiNode& label = button.AddChild("label");
      label.Add<UiText>("scene");
      label.AddChild("icon").Add<UiImage>("tc");
      a.profilButton = &profile.AddChild("avatar" + std::to_string(i));
      a.profilButton->Add<UiButton>().SetInteractable(false);
      a.price = kAvatarPrice * i;
      gm->avatarList.push_back(a);
    }

    // Price gates, one of them on a panel that is not open.
    UiNode& market = game.AddChild("market");
    UiNode& shownGateNode = market.AddChild("gate5");
    shownGateNode.Add<UiButton>();
    shownGate = &shownGateNode.Add<scrTcControl>();
    shownGate->tc = 5;
    hiddenPanel = &game.AddChild("hiddenPanel");
    hiddenPanel->Hide();
    UiNode& hiddenGateNode = hiddenPanel->AddChild("gate10");
    hiddenGateNode.Add<UiButton>();
    hiddenGate = &hiddenGateNode.Add<scrTcControl>();
    hiddenGate->tc = 10;

    // Chest panel, its list and the row template (kept hidden, outside the list).
    gm->chestPanel = &game.AddChild("chestPanel");
    gm->chestPanel->Hide();
    gm->chestContent = &gm->chestPanel->AddChild("chestContent");
    gm->chestClaimButton = Make<UiButton>(*gm->chestPanel, "chestClaimButton");
    UiNode& mold = game.AddChild("chestItemMold");
    mold.Hide();
    gm->chestItemMold = &mold.Add<scrChestRewardItem>();
    gm->chestItemMold->icon = Make<UiImage>(mold, "icon");
    gm->chestItemMold->info = Make<UiText>(mold, "info");

    // Surprise panel.
    UiNode& panel = game.AddChild("suprisePanel");
    panel.Hide();
    gm->suprisePanel = &panel.Add<scrSuprisePanel>();
    gm->suprisePanel->imageDisplayer = Make<UiImage>(panel, "image");
    gm->suprisePanel->textDisplayer = Make<UiText>(panel, "text");
    gm->suprisePanel->tcSprite = "icon/tc";
    gm->suprisePanel->dollarSprite = "icon/dollar";

    // Generator rows with every handle a row draws on.
    UiNode& list = game.AddChild("gens");
    for (int i = 0; i < options.rows; ++i) {
      UiNode& n = list.AddChild("gen" + std::to_string(i));
      auto& row = n.Add<scrGeneratorItem>();
      row.genId = i;
      row.genName = Name(i);
      row.genAvatar = GenSprite(i);
      const Generator& g = data.dbGens[i];
      row.genBasePrice = g.basePrice;
      row.genBaseIncome = g.baseIncome;
      row.genPriceMultiplier = g.genPriceMultiplier;
      row.recoinMultiplier = g.recoinMultiplier;
      row.maxProgressTime = row.currentmaxProgressTime = static_cast<float>(g.baseTimer);
      row.genEvolveProgressBar = Make<UiImage>(n, "genEvolveProgressBar");
      row.genEvolveStar = Make<UiImage>(n, "genEvolveStar");
      row.anim = &n.Add<UiAnimator>();
      row.closedGenPanel = &n.AddChild("closedGenPanel");
      UiNode& closedButton = row.closedGenPanel->AddChild("button");
      closedButton.Add<UiButton>();
      Make<UiText>(closedButton, "price");
      UiNode& buy = n.AddChild("buyButton");
      row.buyButton = &buy.Add<UiButton>();
      buy.Add<UiAnimator>();
      row.genPriceText = Make<UiText>(n, "genPriceText");
      row.genCount = Make<UiText>(n, "genCount");
      row.genProgressBar = Make<UiImage>(n, "genProgressBar");
      row.genTickValueText = Make<UiText>(n, "genTickValueText");
      row.genTimerText = Make<UiText>(n, "genTimerText");
      gm->gens.push_back(&row);
    }
    rows = gm->gens;

    if (options.withAdController) {
      UiNode& adsNode = root.AddChild("adController");
      adc = &adsNode.Add<scrAdController>();
      adc->currentPlatform = options.platform;
    }
  }
};

}  // namespace kw::test
