// The game scene: the controller with its data components, the top bar, the nine
// generator rows, the bottom bar with the three panel buttons, the panels and the pop-ups.
//
// Panels: "Menu", "Market Panel" and "Boost Panel" open from the bottom bar, and
// rebornPanel from the menu's reborn page; all four go through PanelToggle, so only one is
// open at a time, and each shows the shared shade while it is open. A panel also drops its
// own highlight when something else hides it (a reborn hides the menu), and opens on its
// first page: currentOpenTab is one field for both tabbed panels, so a tab switch in one
// may hide the page the other one shows, and every page hides its sibling pages when shown.
// idlePanel, chestPanel, suprisePanel and resetPanel are shown by the game itself and
// carry their own backdrop.
#include <string>
#include <vector>

#include "core/scrGameManager.h"
#include "generators/scrDatabase.h"
#include "generators/scrGeneratorItem.h"
#include "presentation/announcer.h"
#include "presentation/display_settings.h"
#include "presentation/feedback.h"
#include "presentation/hotkeys.h"
#include "presentation/panel_helpers.h"
#include "presentation/scrLanguageDatabase.h"
#include "presentation/statistics.h"
#include "records/CurrentyConvert.h"
#include "rewards/scrAdController.h"
#include "rewards/scrChestRewardItem.h"
#include "rewards/scrSuprisePanel.h"
#include "rewards/scrTcControl.h"
#include "scenes/scene_parts.h"
#include "scenes/scenes_internal.h"
#include "services/scrLeaderboard.h"

namespace kw::scene {

namespace {

// Given to LabelId as a number, while the other labels look their text up by key. The language
// tables must keep the bought label at this id.
constexpr int kBoughtTextId = 100;
// Wire hands both colours to the game manager. ManagersPage also paints each price with the
// not-sold one, so a fresh row already looks unsold before the manager touches it.
const Color kManagerSold{0.60f, 0.64f, 0.70f, 1};
const Color kManagerNotSold{1.00f, 0.84f, 0.25f, 1};

// Arg("BuyManager", 3) gives "BuyManager(3)". The string only describes the action; the callback
// beside it captures the number itself, so the two have to be built from the same index.
std::string Arg(const std::string& op, int i) { return op + "(" + std::to_string(i) + ")"; }

// Builds the node tree once and fills in the pointers that the game manager, the feedback and the
// other components work with. The builder is a temporary that is gone when Build returns, while
// the callbacks stay on the buttons. For that reason they capture component and node pointers by
// value and never the builder; a lambda that captured this would dangle after the scene is built.
class GameSceneBuilder {
 public:
  GameSceneBuilder(Runtime& rt, const GameData& data) : rt_(rt), d_(data), s_(data) {}

  // The order of the steps matters, because later ones dereference pointers set by earlier ones.
  // Controller sets gm_, which nearly every step uses; Feedback sets fb_, which Sounds, the top
  // bar and the panels fill in; display_ has to exist before the settings page inside Menu.
  void Build() {
    UiNode& root = rt_.Tree().Root();
    Controller(root);
    Feedback(root);
    Sounds(root);
    UiNode& screen = s_.Node(root, "screen");
    // With the screen, not the controller: they go with the nodes they use.
    screen.Add<scrHotkeys>();
    display_ = &screen.Add<scrDisplaySettings>();
    auto& announcer = screen.Add<scrAnnouncer>();
    announcer.announcer = &s_.Text(screen, "announcer");
    announcer.announcer->Node().Add<UiAccess>().SetLive(true);
    // Only the ids are passed on, not the keys, so the position in this list is what tells the
    // announcements apart. Add or reorder entries together with the code that reads textIds.
    for (const char* key : {"announcePaid", "announceMilestone", "announceCoins", "announceBoost", "announceLevel"})
      announcer.textIds.push_back(d_.TextId(key));
    TopBar(screen);
    GeneratorList(screen);
    // Comes before the panels: it creates the highlight images, and each tabbed panel and the
    // boost panel link to theirs while they are being built. With the order reversed they would be
    // handed a null highlight and skip the link.
    BottomBar(screen);
    UiNode& sky = s_.Node(screen, "sky");
    Balloon(sky);
    UiNode& panels = s_.Node(screen, "panels");
    // Starts hidden and is shared. ToggledPanel copies this pointer into its show and hide links,
    // so the shade must exist before the first panel is built.
    shade_ = &s_.Node(panels, "shade", false);
    // First of the panels because three later steps lean on it: Market reads the avatar buttons
    // made on the profile page, RebornPanel needs the menu, its reborn page and the open button,
    // and StatsPanel looks up the profile page to put its own button there.
    Menu(panels);
    Market(panels);
    BoostPanel(panels);
    RebornPanel(panels);
    IdlePanel(panels);
    ChestPanel(panels);
    SurprisePanel(panels);
    ResetPanel(panels);
    StatsPanel(panels);
    Templates(screen);
    Toasts(screen);
    LoadingScreen(screen);
    // Last, since it dereferences the panel pointers that the steps above fill in.
    Wire();
  }

 private:
  // --- the controller and its data --------------------------------------------------------
  void Controller(UiNode& root) {
    UiNode& node = s_.Node(root, "GameManager");
    // Set before anything else, as the callbacks built later copy this pointer when they are
    // created. A callback made while it was still null would keep the null for good.
    gm_ = &node.Add<scrGameManager>();
    // The table comes first so that it gathers the translators before the start-up sets
    // the language.
    auto& lang = node.Add<scrLanguageDatabase>();
    lang.languageDatabase = d_.languages;
    node.Add<CurrentyConvert>();
    auto& db = node.Add<scrDatabase>();
    db.dbGens = d_.GeneratorRecords();
    db.playerManagers = d_.managers;
    db.upgradeList = d_.upgrades;
    db.ShopItemList = d_.shopItems;
    db.chestItems = d_.chests;
    db.startList = d_.stars;
    // The manager gets plain pointers to two components on its own node, so all three share one
    // lifetime.
    gm_->languageDatabase = &lang;
    gm_->dataBase = &db;

    s_.Node(root, "AdController").Add<scrAdController>();
    UiNode& services = s_.Node(root, "GameServices");
    gm_->leaderBoardScript = &services.Add<scrLeaderboard>();
    // Kept in the builder as well, because the sign-in button on the profile page calls this
    // component directly instead of going through the game manager.
    archievements_ = &services.Add<scrArchievementControl>();
  }

  void Feedback(UiNode& root) {
    fb_ = &s_.Node(root, "Feedback").Add<scrFeedback>();
    scrFeedback::TextIds& ids = fb_->ids;
    // Each entry pairs the address of an id field with its text key, and the loop writes the
    // looked-up id through that address. The first entry names std::pair so the compiler can
    // deduce the list's type; the other braces convert to it, which works only while the id fields
    // share one type. A new id needs its field and an entry here.
    for (auto [id, key] : {std::pair{&ids.perSecond, "perSecondUnit"}, {&ids.affordIn, "affordIn"},
                           {&ids.timeUnits, "timeUnits"}, {&ids.needMore, "needMore"},
                           {&ids.teslaCoins, "teslaCoinsUnit"}, {&ids.milestoneIncome, "milestoneIncome"},
                           {&ids.milestoneFaster, "milestoneFaster"}, {&ids.units, "units"},
                           {&ids.nextUnlock, "nextUnlock"}, {&ids.nextStar, "nextStar"},
                           {&ids.rebornGain, "rebornGain"}, {&ids.rebornGainVideo, "rebornGainVideo"},
                           {&ids.awayFor, "awayFor"}, {&ids.awayCapped, "awayCapped"},
                           {&ids.offlineEarned, "offlineEarned"}, {&ids.owned, "owned"},
                           {&ids.needGenerator, "needGenerator"}, {&ids.signedIn, "signedIn"},
                           {&ids.signIn, "signIn"}})
      *id = d_.TextId(key);
  }

  void Toasts(UiNode& screen) {
    UiNode& toasts = s_.Node(screen, "toasts");
    fb_->toast = &s_.Text(toasts, "toast");
    // Hides the label's own node and leaves the container shown, so showing the label is enough to
    // make a toast appear.
    fb_->toast->Node().Hide();
  }

  void Sounds(UiNode& root) {
    UiNode& sounds = s_.Node(root, "sounds");
    gm_->clickSound = &s_.Node(sounds, "clickSound").Add<UiSound>("click");
    gm_->bgMusic = &s_.Node(sounds, "bgMusic").Add<UiSound>("music");
    gm_->chestClaimSfx = &s_.Node(sounds, "chestClaimSfx").Add<UiSound>("claim");
    gm_->chestAnimSfx = &s_.Node(sounds, "chestAnimSfx").Add<UiSound>("chest");
    // The one sound here that belongs to the feedback and not to the game manager, which is why
    // Feedback must run before Sounds.
    fb_->milestoneSfx = &s_.Node(sounds, "milestoneSfx").Add<UiSound>("milestone");
    // The scene starts the music; the settings only change its volume.
    gm_->bgMusic->Play();
  }

  // --- main screen ---------------------------------------------------------------------------
  void TopBar(UiNode& screen) {
    UiNode& bar = s_.Node(screen, "topBar");
    // The first avatar stands in until another is set; with an empty avatar table AvatarSprite
    // returns an empty sprite instead of reading past the end.
    gm_->playerAvatar = &s_.Image(bar, "playerAvatar", AvatarSprite(0));
    gm_->levelDisplayer = &s_.Text(bar, "levelDisplayer", "Lvl 1");
    UiNode& money = s_.Node(bar, "money");
    s_.Image(money, "icon", d_.dollarSprite);
    gm_->currentMoneyDisplayer = &s_.Text(money, "currentMoneyDisplayer", "50");
    gm_->currentMoneyDisplayer->Node().Add<UiAnimator>();
    // A second label in the same place as currentMoneyDisplayer, with its own animator. It starts
    // hidden so that the two amounts do not show side by side.
    fb_->moneyCounter = &s_.Text(money, "moneyCounter");
    fb_->moneyCounter->Node().Add<UiAnimator>();
    fb_->moneyCounter->Node().Hide();
    fb_->moneyGain = &s_.Text(money, "moneyGain");
    fb_->moneyGain->Node().Add<UiAnimator>();
    UiNode& recoin = s_.Node(bar, "recoin");
    s_.Image(recoin, "icon", "icon/recoin");
    gm_->topPanelRecoinDisplayer = &s_.Text(recoin, "topPanelRecoinDisplayer", "0");
    UiNode& tc = s_.Node(bar, "teslaCoins");
    s_.Image(tc, "icon", d_.teslaCoinSprite);
    gm_->currentTeslaCoinDisplayer = &s_.Text(tc, "currentTeslaCoinDisplayer", "0");
    UiButton& mult = s_.Button(bar, "multiplierButton", "MultiplierButton()", [gm = gm_] { gm->MultiplierButton(); });
    // Picture and text both come from the first quantity sprite, so they agree from the start.
    // With an empty list the image gets an empty sprite and the text stays blank, as reading
    // element 0 would be out of bounds.
    gm_->multiplierButton = &mult.Node().Add<UiImage>(d_.quantitySprites.empty() ? Sprite{} : d_.quantitySprites[0]);
    gm_->multiplierButtonText = &s_.Text(
        mult.Node(), "quantity", d_.quantitySprites.empty() ? "" : scrGameManager::QuantityName(d_.quantitySprites[0]));
    // The button shows a picture, so its spoken name is put together from a translated text and
    // the live quantity label. Passing the label's node instead of its present text lets the name
    // follow later changes.
    s_.AccessName(mult.Node(), "a11yQuantity", {&gm_->multiplierButtonText->Node()});
    mult.Node().Add<UiAnimator>();
    UiNode& income = s_.Node(bar, "income");
    fb_->incomePerSecondDisplayer = &s_.Text(income, "incomePerSecondDisplayer", "0.0$");
    fb_->boostBadge = &s_.Text(bar, "boostBadge");
    fb_->boostBadge->Node().Hide();
    UiButton& goal = s_.Button(bar, "nextGoal", "scrFeedback.GoToGoal()", [fb = fb_] { fb->GoToGoal(); });
    fb_->nextGoal = &goal;
    // The text sits on the button's own node and the progress bar below it, so hiding or showing
    // that one node takes the whole goal with it.
    fb_->nextGoalText = &goal.Node().Add<UiText>();
    fb_->nextGoalBar = &s_.Image(goal.Node(), "progress", "bar/milestone");
    fb_->nextGoalBar->SetFill(0);
    goal.Node().Hide();
  }

  // Makes one row per generator, in table order. gm_->gens and fb_->rows each get one entry per
  // pass, so the same index means the same generator in both; skipping a row in one list but not
  // the other would shift everything after it. The node names carry the generator id, and the
  // lookups by path below rely on that spelling.
  void GeneratorList(UiNode& screen) {
    UiNode& list = s_.Node(screen, "genList");
    for (const GeneratorData& g : d_.generators) {
      UiNode& node = s_.Node(list, "gen" + std::to_string(g.id));
      auto& row = node.Add<scrGeneratorItem>();
      // RowParts has to run first: it fills in the row's label, button and star pointers, which
      // RowAccess and the lines below dereference without a check.
      UiButton& picture =
          s_.RowParts(node, row, g, "genButton", "scrGeneratorItem.BuyGen()", [r = &row] { r->BuyGen(); });
      RowAccess(node, row, picture);
      // Held down, a buy repeats.
      row.buyButton->SetRepeats(true);
      // The unlock button is looked up by path and may be absent, in which case the row simply has
      // nothing more to set to repeat.
      if (UiNode* unlock = node.Tree().Find("gen" + std::to_string(g.id) + "/closedGenPanel/unlockButton"))
        unlock->Get<UiButton>()->SetRepeats(true);
      gm_->gens.push_back(&row);
      // The feedback parts: the payout float, the time to afford on both buy buttons, and
      // the animators of the star's burst and of the next goal's scroll.
      node.Add<UiAnimator>();
      row.genEvolveStar->Node().Add<UiAnimator>();
      // Gathers pointers only, so the copy stored in fb_->rows refers to the same nodes as this
      // local does.
      scrFeedback::Row parts;
      parts.node = &node;
      parts.payout = &s_.Text(node, "payout");
      parts.payout->Node().Add<UiAnimator>();
      parts.afford = &s_.Text(row.buyButton->Node(), "afford");
      parts.afford->Node().Hide();
      // A row without an unlock button leaves both unlock fields at their defaults, so code that
      // reads fb_->rows must be ready for rows that have none.
      if (UiNode* unlock = node.FindPath("closedGenPanel/unlockButton")) {
        parts.unlockButton = unlock->Get<UiButton>();
        parts.unlockAfford = &s_.Text(*unlock, "afford");
        parts.unlockAfford->Node().Hide();
      }
      fb_->rows.push_back(parts);
    }
  }

  // A screen reader reads a row as its name, units, income, timer and price, and its
  // picture as "Run" and the generator's name and timer.
  void RowAccess(UiNode& node, scrGeneratorItem& row, UiButton& picture) {
    UiNode* name = node.Tree().Find(node.Name() + "/name");
    // An extra label made for the spoken name: it follows the count, so that a row with 25 units
    // is read as the number and then the word.
    UiText& units = s_.Label(node, "unitsLabel", "units");
    UiNode* perCycle = node.Tree().Find(node.Name() + "/income/label");
    // The order of this list is the order in which the parts are read, so a new part belongs where
    // it should be heard. The entries are nodes, which keeps the name in step with the timer and
    // the price as they change.
    node.Add<UiAccess>("group").NamedBy({name, &row.genCount->Node(), &units.Node(), &row.genTickValueText->Node(),
                                          perCycle, &row.genTimerText->Node(), &row.buyButton->Node()});
    // The picture is a button of its own inside the group and needs a separate name; the row's
    // name would not say what pressing it does.
    s_.AccessName(picture.Node(), "a11yRun", {name, &row.genTimerText->Node()});
  }

  UiButton& PanelButton(UiNode& bar, const std::string& name, UiNode*& panelRef, const char* key, const char* icon,
                        UiImage*& highlight) {
    // The button is made without an action because its panel does not exist yet.
    UiButton& b = s_.Button(bar, name, "", nullptr);
    highlight = &s_.Image(b.Node(), name + "Back", "icon/highlight", false);
    s_.Image(b.Node(), "icon", icon);
    s_.Label(b.Node(), "label", key);
    // Stores the address of the panel pointer, not its value, which is still null at this point.
    // Wire reads it once the panels are built. The argument therefore has to be a member of the
    // builder; a local variable would be gone by then.
    pendingPanelButtons_.push_back({&b, &panelRef});
    return b;
  }

  void BottomBar(UiNode& screen) {
    UiNode& bar = s_.Node(screen, "bottomBar");
    // Each call passes two references: the builder member that will later hold the panel, and the
    // manager's highlight field, which is filled in at once and read again when that panel is
    // built.
    PanelButton(bar, "MenuButton", menu_, "menu", "icon/menu", gm_->MenuButtonBack);
    PanelButton(bar, "MarketButton", market_, "market", "icon/market", gm_->MarketButtonBack);
    PanelButton(bar, "BoostButton", boost_, "boost", "icon/boost", gm_->BoostButtonBack);
  }

  void Balloon(UiNode& sky) {
    UiButton& b = s_.Button(sky, "suprizeBallon", "OpenSurprisePanel()", [gm = gm_] { gm->OpenSurprisePanel(); });
    b.Node().Add<UiImage>("icon/balloon");
    // The balloon is a picture without a label, so it borrows the title of the panel it opens as
    // its spoken name.
    s_.AccessName(b.Node(), "surpriseTitle");
    gm_->suprizeBallon = &b.Node().Add<UiAnimator>();
  }

  // --- panels --------------------------------------------------------------------------------
  std::function<void()> Toggle(UiNode* panel) {
    // Copies the panel pointer at the moment of the call, so the panel must already exist. Buttons
    // created earlier than their panel are bound afterwards, in Wire or in RebornPanel.
    return [gm = gm_, panel] { gm->PanelToggle(panel); };
  }
  std::function<void()> Tab(UiNode* page) {
    return [gm = gm_, page] { gm->TabToggle(page); };
  }

  // A panel opened through PanelToggle: the shade follows it, and so does its highlight.
  UiNode& ToggledPanel(UiNode& panels, const std::string& name, const char* titleKey, UiImage* highlight) {
    // Created hidden, and the links are added while it is hidden. One component shows the shade
    // when the panel is enabled and another hides it when the panel is disabled, so the shade
    // stays right whichever code hides the panel.
    UiNode& p = s_.Node(panels, name, false);
    p.Add<scrEnableOnEnable>().target = shade_;
    p.Add<scrDisableOnDisable>().target = shade_;
    // rebornPanel and statsPanel pass null because no button on the bottom bar belongs to them.
    // The link only switches the highlight off; nothing here switches it on.
    if (highlight) p.Add<scrDisableOnDisable>().target = &highlight->Node();
    s_.Label(p, "title", titleKey);
    return p;
  }

  // Closing is the same PanelToggle call that opens the panel, so this button relies on being
  // reachable only while the panel is shown.
  void CloseButton(UiNode& panel) {
    UiButton& b = s_.Button(panel, "closeButton", "PanelToggle(" + panel.Name() + ")", Toggle(&panel));
    s_.Image(b.Node(), "icon", "icon/close");
    s_.Label(b.Node(), "label", "close");
  }

  // Tab buttons and pages of one panel; the first page is shown and the panel opens on it.
  struct TabSpec {
    const char* tab;
    const char* page;
    const char* key;
  };
  // Returns the pages in the order of the specs, and callers fill them by index. Specs must not be
  // empty, since the first page is used without a check.
  std::vector<UiNode*> Tabs(UiNode& panel, const std::vector<TabSpec>& specs) {
    UiNode& tabs = s_.Node(panel, "tabs");
    UiNode& pagesNode = s_.Node(panel, "pages");
    std::vector<UiNode*> pages;
    // All pages are created before any links, because each page needs the pointers of all its
    // siblings, including those after it. Only page 0 starts shown.
    for (size_t i = 0; i < specs.size(); ++i) pages.push_back(&s_.Node(pagesNode, specs[i].page, i == 0));
    for (size_t i = 0; i < specs.size(); ++i) {
      s_.LabelButton(tabs, specs[i].tab, specs[i].key, std::string("TabToggle(") + specs[i].page + ")", Tab(pages[i]));
      // Every page gets one link per sibling: the five menu pages carry four each, 20 in all, and
      // the three market pages two each, six in all. Showing any page hides the rest, whatever was
      // open before.
      for (size_t j = 0; j < pages.size(); ++j)
        if (j != i) pages[i]->Add<scrDisableOnEnable>().target = pages[j];
    }
    // Opening the panel enables page 0, and the links on that page then hide its siblings. A
    // caller that wants another page must open the panel first and switch the tab afterwards.
    panel.Add<scrEnableOnEnable>().target = pages[0];
    return pages;
  }

  void Menu(UiNode& panels) {
    menu_ = &ToggledPanel(panels, "Menu", "menu", gm_->MenuButtonBack);
    CloseButton(*menu_);
    auto pages = Tabs(*menu_, {{"managersTab", "managersPage", "managers"},
                               {"upgradesTab", "upgradesPage", "upgrades"},
                               {"rebornTab", "rebornPage", "reborn"},
                               {"profileTab", "profilePage", "profile"},
                               {"settingsTab", "settingsPage", "settings"}});
    // Only the menu sets this starting value. Market leaves it alone, since the field is shared
    // and its own first page is shown by the links made in Tabs.
    gm_->currentOpenTab = pages[0];
    // The indices follow the list of specs above, so moving a tab there means moving its call here
    // too.
    ManagersPage(*pages[0]);
    UpgradesPage(*pages[1]);
    RebornPage(*pages[2]);
    ProfilePage(*pages[3]);
    SettingsPage(*pages[4]);
  }

  void ManagersPage(UiNode& page) {
    s_.Label(page, "info", "managersInfo");
    UiNode& list = s_.Node(page, "list");
    for (const Manager& m : d_.managers) {
      UiNode& row = s_.Node(list, "manager" + std::to_string(m.id));
      // A manager's id doubles as the position of its generator in the table, so it must lie
      // between 0 and the number of generators minus one; nothing here checks it.
      const GeneratorData& g = d_.generators[static_cast<size_t>(m.id)];
      s_.Image(row, "picture", g.sprite);
      s_.GeneratorName(row, g);
      s_.Label(row, "desc", "managerDesc");
      UiButton& b = s_.Button(row, "managerButton" + std::to_string(m.id), Arg("BuyManager", m.id),
                              [gm = gm_, id = m.id] { gm->BuyManager(id); });
      UiText& price = s_.Text(b.Node(), "price", CurrentyConvert::FormatFloat(static_cast<float>(m.price)) + "$");
      price.SetColor(kManagerNotSold);
      // The list grows in table order while the callback passes m.id. The two numberings agree as
      // long as the manager at position i has id i.
      gm_->managerButtons.push_back(&b);
    }
  }

  // "+3" for an income bonus, "-20%" for a cycle factor of 0.8.
  static std::string UpgradeAmount(const Upgrade& u) {
    std::string text;
    // An income bonus is cut to a whole number, so 3.0 gives "+3" and 2.9 would give "+2".
    if (u.upgradeType == UpgradeType::increaseValue) {
      text = "+";
      text += std::to_string(static_cast<int>(u.value));
      return text;
    }
    // The cast cuts towards zero, so half a point is first added away from zero to round. For 0.8
    // the product falls just under 20 in float; with 0.5 added it becomes 20, without it 19. For
    // 1.25 it is -25, then -25.5, then -25 after the cast.
    int percent = static_cast<int>((1.0f - u.value) * 100.0f + (u.value < 1 ? 0.5f : -0.5f));
    // The sign is turned round because the text describes the cycle time: a positive percent means
    // a shorter cycle and reads "-20%", while a factor of 1.25 reads "+25%". A factor of exactly 1
    // ends up as "-0%".
    text = percent >= 0 ? "-" : "+";
    text += std::to_string(percent >= 0 ? percent : -percent);
    text += "%";
    return text;
  }

  void UpgradesPage(UiNode& page) {
    s_.Label(page, "info", "upgradesInfo");
    UiNode& balance = s_.Node(page, "balance");
    s_.Label(balance, "label", "available");
    // The manager keeps a separate label for the balance on this page, beside the ones in the top
    // bar and on the reborn page; a change of the balance has to reach all three.
    gm_->uppanelrecoinDisplayer = &s_.Text(balance, "uppanelrecoinDisplayer", "0 RC");
    UiNode& list = s_.Node(page, "list");
    // Upgrades go by their position in the table, not by u.id, which names the generator they act
    // on and can repeat. Row name, callback argument and place in upgradeButtons all use the same
    // i.
    for (size_t i = 0; i < d_.upgrades.size(); ++i) {
      const Upgrade& u = d_.upgrades[i];
      int index = static_cast<int>(i);
      UiNode& row = s_.Node(list, "upgrade" + std::to_string(i));
      // A negative id means the upgrade applies to all generators, so there is no table entry to
      // look up. Any other id is used directly as an index and must be in range.
      if (u.id < 0) {
        s_.Image(row, "picture", "icon/recoin");
        s_.Label(row, "target", "allGenerators");
      } else {
        const GeneratorData& g = d_.generators[static_cast<size_t>(u.id)];
        s_.Image(row, "picture", g.sprite);
        s_.GeneratorName(row, g, "target");
      }
      s_.Label(row, "effect", u.upgradeType == UpgradeType::increaseValue ? "upgradeIncome" : "upgradeSpeed");
      s_.Text(row, "amount", UpgradeAmount(u));
      UiButton& b = s_.Button(row, "upgradeButton" + std::to_string(i), Arg("BuyUpgrade", index),
                              [gm = gm_, index] { gm->BuyUpgrade(index); });
      s_.Text(b.Node(), "price", CurrentyConvert::FormatFloat(static_cast<float>(u.price)) + "RC");
      gm_->upgradeButtons.push_back(&b);
    }
  }

  void RebornPage(UiNode& page) {
    // Remembered for the cancel button of the reborn pop-up, which leads back to this page.
    rebornPage_ = &page;
    s_.Label(page, "info", "rebornInfo");
    UiNode& earned = s_.Node(page, "earned");
    s_.Label(earned, "label", "recoinEarned");
    gm_->currentCumulatedRecoinDisplayer = &s_.Text(earned, "currentCumulatedRecoinDisplayer", "0.0000");
    UiNode& needed = s_.Node(page, "needed");
    s_.Label(needed, "label", "recoinNeeded");
    gm_->minCumRecoinRequiredDisplayer = &s_.Text(needed, "minCumRecoinRequiredDisplayer", "10RC");
    UiNode& owned = s_.Node(page, "owned");
    s_.Label(owned, "label", "yourRecoin");
    gm_->currentRecoinDisplayer = &s_.Text(owned, "currentRecoinDisplayer", "0");
    // Gets no action yet, because rebornPanel is built after the menu; RebornPanel binds it
    // through pendingRebornOpen_.
    UiButton& open = s_.LabelButton(page, "rebornOpenButton", "rebornNow", "PanelToggle(rebornPanel)", nullptr);
    pendingRebornOpen_ = &open;
  }

  void ProfilePage(UiNode& page) {
    gm_->profileAvatar = &s_.Image(page, "profileAvatar", AvatarSprite(0));
    s_.Label(page, "info", "profileInfo");
    s_.Label(page, "chooseLabel", "chooseAvatar");
    UiNode& list = s_.Node(page, "avatars");
    for (size_t i = 0; i < d_.avatars.size(); ++i) {
      int index = static_cast<int>(i);
      UiButton& b = s_.Button(list, "avatarSelect" + std::to_string(i), Arg("ChangeAvatar", index),
                              [gm = gm_, index] { gm->ChangeAvatar(index); });
      s_.Image(b.Node(), "picture", d_.avatars[i].sprite);
      s_.AccessName(b.Node(), "a11yAvatar");
      // Only an owned avatar can be chosen; the free one is owned from the start.
      b.SetInteractable(i == 0);
      // Kept in table order so that the avatar shop, built later with the market, can pair its
      // entry i with the selection button i.
      avatarSelect_.push_back(&b);
    }
    s_.Label(page, "unlockInfo", "avatarUnlockInfo");
    UiNode& online = s_.Node(page, "online");
    s_.Label(online, "info", "onlineInfo");
    // The feedback keeps this button, while the press goes straight to the achievements component
    // created in Controller.
    fb_->signInButton = &s_.LabelButton(online, "signInButton", "signIn", "scrArchievementControl.SignIn()",
                                        [a = archievements_] { a->SignIn(); });
    UiButton& board = s_.LabelButton(online, "leaderboardButton", "leaderboard", "ShowLeaderboardUI()",
                                     [gm = gm_] { gm->ShowLeaderboardUI(); });
    s_.Image(board.Node(), "icon", "icon/trophy");
    UiButton& ach = s_.LabelButton(online, "achievementsButton", "achievements", "ShowArchievements()",
                                   [gm = gm_] { gm->ShowArchievements(); });
    s_.Image(ach.Node(), "icon", "icon/medal");
  }

  UiToggle& SettingToggle(UiNode& page, const char* row, const char* key, const char* name) {
    UiNode& r = s_.Node(page, row);
    UiText& label = s_.Label(r, "label", key);
    UiToggle& t = s_.Node(r, name).Add<UiToggle>();
    t.Node().Add<UiAccess>().NamedBy({&label.Node()});
    // Set before the handler is attached, so giving the toggle its starting value cannot call
    // SaveSettings while the scene is still being built.
    t.SetOn(true);
    t.OnChanged([gm = gm_](bool) { gm->SaveSettings(); });
    return t;
  }

  void DisplayRows(UiNode& page) {
    // These controls save through the display component and not through SaveSettings like the
    // other settings. The lambda is copied into each handler and holds only the component pointer,
    // so it remains valid after this function returns.
    auto save = [d = display_] { d->SaveDisplay(); };
    // The last tuple member is the address of a pointer field in the display component, and the
    // loop stores the new toggle through it. Both tuples must have the same type, so another row
    // needs a toggle field of the same kind.
    for (auto [row, key, name, field] :
         {std::tuple{"motion", "reduceMotion", "reduceMotionToggle", &display_->reduceMotionToggle},
          std::tuple{"contrast", "highContrast", "highContrastToggle", &display_->highContrastToggle}}) {
      UiNode& r = s_.Node(page, row);
      UiText& label = s_.Label(r, "label", key);
      UiToggle& t = s_.Node(r, name).Add<UiToggle>();
      t.Node().Add<UiAccess>().NamedBy({&label.Node()});
      t.OnChanged([save](bool) { save(); });
      *field = &t;
    }
    UiNode& size = s_.Node(page, "textSize");
    UiText& label = s_.Label(size, "label", "textSize");
    std::vector<std::string> sizes;
    // The options are made from kTextPercents in its own order, so the selected index is also the
    // index into that array. A value of 100 would appear as "100 %".
    for (int percent : scrDisplaySettings::kTextPercents) sizes.push_back(std::to_string(percent) + " %");
    display_->textSizeSelector = &s_.Node(size, "textSizeSelector").Add<UiDropdown>(std::move(sizes));
    display_->textSizeSelector->Node().Add<UiAccess>().NamedBy({&label.Node()});
    display_->textSizeSelector->OnChanged([save](int) { save(); });
  }

  // Its options are translated at every language change, so they start as the English names.
  void NotationRow(UiNode& page) {
    UiNode& row = s_.Node(page, "notation");
    UiText& label = s_.Label(row, "label", "notation");
    std::vector<std::string> names;
    // The key order fixes the option order, and notationTextIds grows in step with names, so entry
    // i of the ids translates option i.
    for (const char* key : {"notationStandard", "notationScientific", "notationEngineering", "notationLetters"}) {
      gm_->notationTextIds.push_back(d_.TextId(key));
      // Takes the text from the first language table; when no language is loaded the key itself is
      // shown, so the selector still has four options.
      names.push_back(d_.languages.empty() ? key : d_.languages[0].text[static_cast<size_t>(d_.TextId(key))]);
    }
    gm_->notationSelector = &s_.Node(row, "notationSelector").Add<UiDropdown>(std::move(names));
    gm_->notationSelector->OnChanged([gm = gm_](int) { gm->SaveSettings(); });
    gm_->notationSelector->Node().Add<UiAccess>().NamedBy({&label.Node()});
  }

  void SettingsPage(UiNode& page) {
    gm_->soundToggle = &SettingToggle(page, "sound", "sound", "soundToggle");
    gm_->musicToggle = &SettingToggle(page, "music", "music", "musicToggle");
    gm_->notificationToggle = &SettingToggle(page, "notifications", "notifications", "notificationToggle");
    UiNode& language = s_.Node(page, "language");
    UiText& languageLabel = s_.Label(language, "label", "language");
    // Each language is offered under its own name.
    gm_->languageSelector =
        &s_.Node(language, "languageSelector").Add<UiDropdown>(std::vector<std::string>{"English", "Türkçe", "Deutsch"});
    gm_->languageSelector->Node().Add<UiAccess>().NamedBy({&languageLabel.Node()});
    // The new index is ignored here: SaveSettings takes no argument, so the manager has to read
    // the selector through the pointer stored above.
    gm_->languageSelector->OnChanged([gm = gm_](int) { gm->SaveSettings(); });
    NotationRow(page);
    DisplayRows(page);
    // What the keyboard does (scrHotkeys).
    UiNode& keys = s_.Node(page, "hotkeys");
    s_.Label(keys, "label", "hotkeys");
    UiNode& keyList = s_.Node(keys, "list");
    // Each key serves both as the node's name and as the text key, so the keys must differ from
    // one another within this list.
    for (const char* key : {"hotkeyRun", "hotkeyBuy", "hotkeyQuantity", "hotkeyMenu", "hotkeyMarket", "hotkeyBoost",
                            "hotkeyBack"})
      s_.Label(keyList, key, key);
    // The save's own tools: the device draws their screens.
    UiNode& save = s_.Node(page, "save");
    struct Tool {
      const char *name, *key, *screen;
    };
    // The third string of each entry goes unchanged to the operating system's ShowSaveScreen, so
    // it must match a screen name known there; the first two are only the node's name and the
    // label's key.
    for (const Tool& t : {Tool{"backupsButton", "backups", "backups"}, Tool{"exportButton", "exportSave", "export"},
                          Tool{"importButton", "importSave", "import"}, Tool{"saveFileButton", "saveToFile", "saveFile"},
                          Tool{"loadFileButton", "loadFromFile", "loadFile"}, Tool{"sendButton", "sendToDevice", "send"}})
      s_.LabelButton(save, t.name, t.key, std::string("ShowSaveScreen(") + t.screen + ")",
                     [rt = &rt_, screen = std::string(t.screen)] {
                       // The system interface is fetched at the press and not while building, and
                       // without one the button does nothing. The screen name was copied into the
                       // callback as a string of its own.
                       if (OperatingSystem* os = rt->Env().os) os->ShowSaveScreen(screen);
                     });
    s_.LabelButton(page, "rateButton", "rateUs", "RateUs()", [gm = gm_] { gm->RateUs(); });
    s_.LabelButton(page, "resetButton", "resetGame", "OpenResetPanel()", [gm = gm_] { gm->OpenResetPanel(); });
  }

  // A price on a Tesla-coin button: the first label on the button, with the coin icon under it.
  UiText& CoinPrice(UiButton& b, int price) {
    UiText& t = s_.Text(b.Node(), "price", std::to_string(price));
    s_.Image(t.Node(), "icon", d_.teslaCoinSprite);
    // The number on the label and the amount the gate compares come from the same argument, so the
    // button cannot show one price and be gated at another.
    b.Node().Add<scrTcControl>().tc = price;
    return t;
  }

  void Market(UiNode& panels) {
    market_ = &ToggledPanel(panels, "Market Panel", "market", gm_->MarketButtonBack);
    CloseButton(*market_);
    s_.Label(*market_, "tcInfo", "tcInfo");
    auto pages = Tabs(*market_, {{"chestsTab", "chestsPage", "chests"},
                                 {"shopTab", "shopPage", "shop"},
                                 {"avatarShopTab", "avatarShopPage", "avatars"}});
    // As in Menu, the indices follow the specs above. The last page also depends on the profile
    // page having been built.
    ChestsPage(*pages[0]);
    ShopPage(*pages[1]);
    AvatarShopPage(*pages[2]);
  }

  void ChestsPage(UiNode& page) {
    static const char* const kNames[] = {"chestSmall", "chestBig", "chestGiant"};
    s_.Label(page, "info", "chestsInfo");
    UiNode& list = s_.Node(page, "list");
    for (size_t i = 0; i < d_.chests.size(); ++i) {
      const ChestItem& c = d_.chests[i];
      int index = static_cast<int>(i);
      UiNode& card = s_.Node(list, "chest" + std::to_string(i));
      s_.Image(card, "picture", "icon/chest");
      // There are names for three chests; a fourth or later one falls back to the general "chests"
      // text instead of reading past the array.
      s_.Label(card, "name", i < 3 ? kNames[i] : "chests");
      // A reward value of 10 gives "x10", followed by the translated units label.
      std::string contents = "x";
      contents += std::to_string(c.rewardValue);
      s_.Text(card, "contents", contents);
      s_.Label(card, "units", "units");
      UiButton& b = s_.Button(card, "chestButton" + std::to_string(i), Arg("ChestButton", index),
                              [gm = gm_, index] { gm->ChestButton(index); });
      CoinPrice(b, c.price);
    }
    // Stands outside the loop: it has no index, no price and no coin gate, and its button starts a
    // video instead of calling ChestButton.
    UiNode& free = s_.Node(list, "freeChest");
    s_.Image(free, "picture", "icon/gift");
    s_.Label(free, "name", "chestFree");
    s_.Label(free, "info", "freeChestInfo");
    s_.LabelButton(free, "chestAdButton", "watchVideo", "WatchChestAd()", [gm = gm_] { gm->WatchChestAd(); });
  }

  void ShopPage(UiNode& page) {
    s_.Label(page, "info", "shopInfo");
    UiNode& list = s_.Node(page, "list");
    for (size_t i = 0; i < d_.shopItems.size(); ++i) {
      const ShopItem& item = d_.shopItems[i];
      int index = static_cast<int>(i);
      // There are just two branches: whatever is not money is shown as recoin, with that icon,
      // label and suffix. A third reward type would need its own case here.
      bool money = item.type == ItemRewardType::money;
      UiNode& card = s_.Node(list, "item" + std::to_string(i));
      s_.Image(card, "picture", money ? d_.dollarSprite : "icon/recoin");
      s_.Label(card, "kind", money ? "money" : "recoin");
      UiText& amount = s_.Text(card, "amount");
      // The amount is kept as a number in a component, not as finished text, so it can be
      // formatted again later. All three fields must be set before Show is called.
      auto& shown = amount.Node().Add<scrAmountText>();
      shown.amount = item.rewardValue;
      shown.suffix = money ? "$" : " RC";
      shown.asFloat = !money;
      shown.Show();
      UiButton& b = s_.Button(card, "shopButton" + std::to_string(i), Arg("ItemShopButton", index),
                              [gm = gm_, index] { gm->ItemShopButton(index); });
      CoinPrice(b, item.price);
    }
  }

  void AvatarShopPage(UiNode& page) {
    s_.Label(page, "info", "avatarShopInfo");
    UiNode& list = s_.Node(page, "list");
    for (size_t i = 0; i < d_.avatars.size(); ++i) {
      const AvatarData& a = d_.avatars[i];
      int index = static_cast<int>(i);
      UiButton& b = s_.Button(list, "avatarBuy" + std::to_string(i), Arg("BuyAvatar", index),
                              [gm = gm_, index] { gm->BuyAvatar(index); });
      s_.Image(b.Node(), "picture", a.sprite);
      // Joins the two buttons of one avatar: the one that buys it here and the one that selects it
      // on the profile page. avatarSelect_ is indexed without a check, which holds because
      // ProfilePage looped over the same avatar table earlier.
      ProfilAvatar entry;
      entry.avatar = a.sprite;
      entry.shopButton = &b;
      entry.profilButton = &avatarSelect_[i]->Node();
      entry.price = a.price;
      if (i == 0) {
        // The free avatar is owned from the start and shows the bought label.
        UiText& label = s_.LabelId(b.Node(), "price", kBoughtTextId);
        // Gives the label the same shape as CoinPrice does, a price with an icon under it, but
        // with the icon hidden. No gate is added, as a gate would enable this button again once
        // there are enough coins.
        s_.Image(label.Node(), "icon", d_.teslaCoinSprite, false);
        b.SetInteractable(false);
        entry.isOwned = true;
      } else {
        CoinPrice(b, a.price);
      }
      // Entry i is avatar i, the same number that BuyAvatar and ChangeAvatar receive, so every
      // avatar needs an entry, the free one included.
      gm_->avatarList.push_back(entry);
    }
  }

  void BoostPanel(UiNode& panels) {
    boost_ = &ToggledPanel(panels, "Boost Panel", "boostTitle", gm_->BoostButtonBack);
    CloseButton(*boost_);
    s_.Label(*boost_, "info", "boostInfo");
    UiNode& bar = s_.Node(*boost_, "bar");
    s_.Label(bar, "label", "boostLeft");
    // The display of the running boost is split: the manager holds the bar and the feedback holds
    // the time text. Both start at zero.
    gm_->boostDurationDisplayer = &s_.Image(bar, "boostDurationDisplayer", "bar/boost");
    gm_->boostDurationDisplayer->SetFill(0);
    fb_->boostTimeDisplayer = &s_.Text(bar, "boostTimeDisplayer", "0:00:00");
    s_.LabelButton(*boost_, "boostButton", "watchVideo", "BoostAdButton()", [gm = gm_] { gm->BoostAdButton(); });
  }

  // The reborn pop-up: the choice (aysPanel) and the two ways, each in its sub-panel.
  void RebornPanel(UiNode& panels) {
    UiNode& p = ToggledPanel(panels, "rebornPanel", "rebornTitle", nullptr);
    gm_->rebornPanel = &p;
    UiNode& ays = s_.Node(p, "aysPanel");
    gm_->aysPanel = &ays;
    // Both ways start hidden and aysPanel shown, which matches the state the links below bring
    // back each time the pop-up opens.
    UiNode& freePanel = s_.Node(p, "FreeReborn", false);
    UiNode& premiumPanel = s_.Node(p, "PremiumReborn", false);
    // Opening the pop-up always starts at the choice.
    p.Add<scrEnableOnEnable>().target = &ays;
    // These links also serve the two back buttons: they show aysPanel again, and that hides
    // whichever way was open.
    ays.Add<scrDisableOnEnable>().target = &freePanel;
    ays.Add<scrDisableOnEnable>().target = &premiumPanel;

    s_.Label(ays, "question", "rebornChoose");
    // Three labels go into rebornGains, in the order choice, free way, premium way. All of them
    // are built in this function, so the list is complete once it returns.
    fb_->rebornGains.push_back(&s_.Text(ays, "rebornGain"));
    UiNode& freeChoice = s_.Node(ays, "free");
    s_.LabelButton(freeChoice, "freeRebornOpen", "rebornFreeOption", "RebornExtraPanel(FreeReborn)",
                   [gm = gm_, n = &freePanel] { gm->RebornExtraPanel(n); });
    s_.Label(freeChoice, "info", "rebornFreeOptionInfo");
    UiNode& premiumChoice = s_.Node(ays, "premium");
    // The Tesla-coin gate sits on the way in, not on the reborn buttons themselves: those
    // follow the recoin eligibility, and a gate there would enable a reborn not yet earned.
    UiButton& premiumOpen = s_.LabelButton(premiumChoice, "premiumRebornOpen", "rebornPremiumOption",
                                           "RebornExtraPanel(PremiumReborn)",
                                           [gm = gm_, n = &premiumPanel] { gm->RebornExtraPanel(n); });
    premiumOpen.Node().Add<scrTcControl>().tc = 5;
    s_.Image(premiumOpen.Node(), "icon", d_.teslaCoinSprite);
    s_.Label(premiumChoice, "info", "rebornPremiumOptionInfo");
    // Cancelling goes back where the player came from: the menu on its reborn page.
    s_.LabelButton(ays, "rebornCancel", "cancel", "PanelToggle(rebornPanel)",
                   [gm = gm_, panel = &p, menu = menu_, page = rebornPage_] {
                     // The pop-up is open when this runs, so the toggle closes it. That has to
                     // come before the menu is opened, as only one toggled panel may be open at a
                     // time.
                     gm->PanelToggle(panel);
                     // PanelToggle would close a menu that is already shown, so in that case there
                     // is nothing left to do.
                     if (!menu || !page || menu->IsShown()) return;
                     gm->PanelToggle(menu);
                     // Must follow the opening of the menu: opening it enables the first page, the
                     // managers, and a tab chosen earlier would be replaced by that one.
                     gm->TabToggle(page);
                   });

    s_.Label(freePanel, "info", "rebornFreeInfo");
    fb_->rebornGains.push_back(&s_.Text(freePanel, "gain"));
    // The flag tells the two ways apart: false is the free reborn and true the premium one, for
    // the plain buttons and the video buttons alike.
    UiButton& freeNow = s_.LabelButton(freePanel, "rebornFreeButton", "rebornNow", "RebornButton(false)",
                                       [gm = gm_] { gm->RebornButton(false); });
    UiButton& freeAd = s_.LabelButton(freePanel, "rebornFreeAdButton", "doubleVideo", "RebornAdButton(false)",
                                      [gm = gm_] { gm->RebornAdButton(false); });
    s_.LabelButton(freePanel, "back", "back", "PanelToggle(aysPanel)", Toggle(&ays));

    s_.Label(premiumPanel, "info", "rebornPremiumInfo");
    fb_->rebornGains.push_back(&s_.Text(premiumPanel, "gain"));
    UiButton& premiumNow = s_.LabelButton(premiumPanel, "rebornPremiumButton", "rebornNow", "RebornButton(true)",
                                          [gm = gm_] { gm->RebornButton(true); });
    UiButton& premiumAd = s_.LabelButton(premiumPanel, "rebornPremiumAdButton", "doubleVideo", "RebornAdButton(true)",
                                         [gm = gm_] { gm->RebornAdButton(true); });
    s_.LabelButton(premiumPanel, "back", "back", "PanelToggle(aysPanel)", Toggle(&ays));

    // The order is fixed as free, free with video, premium, premium with video. Code that picks a
    // button by index depends on it.
    gm_->rebornButtons = {&freeNow, &freeAd, &premiumNow, &premiumAd};
    // The open button on the menu's reborn page gets its action here, the first point at which the
    // panel's pointer exists.
    if (pendingRebornOpen_) pendingRebornOpen_->Bind("PanelToggle(rebornPanel)", Toggle(&p));
  }

  // A pop-up the game shows by itself: hidden, with its own backdrop and a window.
  UiNode& Dialog(UiNode& panels, const std::string& name, const char* titleKey, UiNode*& window) {
    // Returns the outer node, which is the one to show and hide, and hands back the inner window
    // through the reference for the contents. Unlike ToggledPanel it adds no links to the shared
    // shade.
    UiNode& p = s_.Node(panels, name, false);
    s_.Node(p, "backdrop");
    window = &s_.Node(p, "window");
    s_.Label(*window, "title", titleKey);
    return p;
  }

  void IdlePanel(UiNode& panels) {
    UiNode* w = nullptr;
    gm_->idlePanel = &Dialog(panels, "idlePanel", "welcomeBack", w);
    gm_->idleIncomeDisplayer = &s_.Text(*w, "idleIncomeDisplayer");
    // The counter is a second label beside the final amount and starts hidden, so that only one of
    // the two shows.
    fb_->idleIncomeCounter = &s_.Text(*w, "idleIncomeCounter");
    fb_->idleIncomeCounter->Node().Hide();
    fb_->idleAwayDisplayer = &s_.Text(*w, "idleAwayDisplayer");
    // Stored as a node and not as a text, since its wording is a fixed translated label and only
    // its visibility changes.
    fb_->idleCapNote = &s_.Label(*w, "idleCapNote", "awayCapped").Node();
    fb_->idleCapNote->Hide();
    // The argument selects the way of collecting: 0 for the button that offers a video, 1 for
    // taking the income as it is.
    s_.LabelButton(*w, "idleWatchButton", "doubleVideo", "IdlePanelButton(0)", [gm = gm_] { gm->IdlePanelButton(0); });
    s_.LabelButton(*w, "idleCollectButton", "collect", "IdlePanelButton(1)", [gm = gm_] { gm->IdlePanelButton(1); });
  }

  void ChestPanel(UiNode& panels) {
    UiNode* w = nullptr;
    gm_->chestPanel = &Dialog(panels, "chestPanel", "yourChest", w);
    s_.Label(*w, "info", "chestInfo");
    // Left empty here. The item to be copied is built in Templates, and the manager holds both
    // pointers.
    gm_->chestContent = &s_.Node(*w, "chestContent");
    gm_->chestClaimButton =
        &s_.LabelButton(*w, "chestClaimButton", "claim", "ClaimChestReward()", [gm = gm_] { gm->ClaimChestReward(); });
  }

  void SurprisePanel(UiNode& panels) {
    UiNode* w = nullptr;
    UiNode& p = Dialog(panels, "suprisePanel", "surpriseTitle", w);
    // The component sits on the dialog's outer node, and the manager keeps the component instead
    // of the node, unlike the idle, chest and reset panels. It receives both sprites so it can
    // switch the picture between money and Tesla coins.
    auto& panel = p.Add<scrSuprisePanel>();
    panel.tcSprite = d_.teslaCoinSprite;
    panel.dollarSprite = d_.dollarSprite;
    panel.imageDisplayer = &s_.Image(*w, "imageDisplayer", d_.dollarSprite);
    panel.textDisplayer = &s_.Text(*w, "textDisplayer");
    s_.Label(*w, "info", "surpriseInfo");
    s_.LabelButton(*w, "supriseWatchButton", "watchVideo", "scrSuprisePanel.WatchAd()",
                   [sp = &panel] { sp->WatchAd(); });
    s_.LabelButton(*w, "supriseCloseButton", "noThanks", "CloseSurprisePane()",
                   [gm = gm_] { gm->CloseSurprisePane(); });
    gm_->suprisePanel = &panel;
  }

  void ResetPanel(UiNode& panels) {
    UiNode* w = nullptr;
    gm_->resetPanel = &Dialog(panels, "resetPanel", "resetTitle", w);
    s_.Label(*w, "warning", "resetWarning");
    // The only button in this scene that calls ResetGame; the one on the settings page merely
    // opens this dialog, so a reset takes two presses.
    s_.LabelButton(*w, "resetConfirmButton", "resetConfirm", "ResetGame()", [gm = gm_] { gm->ResetGame(); });
    s_.LabelButton(*w, "resetCancelButton", "cancel", "CloseResetPanel()", [gm = gm_] { gm->CloseResetPanel(); });
  }

  // The statistics sheet, opened from the profile page; its component counts while hidden.
  void StatsPanel(UiNode& panels) {
    UiNode& p = ToggledPanel(panels, "statsPanel", "statistics", nullptr);
    CloseButton(p);
    auto& stats = p.Add<scrStatistics>();
    gm_->statistics = &stats;
    UiNode& list = s_.Node(p, "list");
    struct Row {
      const char* name;
      const char* key;
      // A reference to the component's own pointer field. Assigning to it in the loop below stores
      // the new label in scrStatistics, not in the temporary row.
      UiText*& value;
    };
    for (const Row& r : {Row{"moneyEarned", "statMoneyEarned", stats.moneyEarnedDisplayer},
                         Row{"cycles", "statCycles", stats.cyclesDisplayer},
                         Row{"reborns", "statReborns", stats.rebornsDisplayer},
                         Row{"timePlayed", "statTimePlayed", stats.timePlayedDisplayer},
                         Row{"bestIncome", "statBestIncome", stats.bestIncomeDisplayer}}) {
      UiNode& row = s_.Node(list, r.name);
      s_.Label(row, "label", r.key);
      r.value = &s_.Text(row, std::string(r.name) + "Displayer", "0");
    }
    // Finds the page by name, so it must be built already and keep the name given in Menu. If it
    // is not found, the sheet exists but gets no button to open it.
    if (UiNode* profile = rt_.Tree().Find("profilePage"))
      s_.LabelButton(*profile, "statsButton", "statistics", "PanelToggle(statsPanel)", Toggle(&p));
  }

  // Nodes that are only copied: the container is hidden, the templates themselves are not,
  // so their copies show.
  void Templates(UiNode& screen) {
    UiNode& templates = s_.Node(screen, "templates", false);
    UiNode& mold = s_.Node(templates, "chestItemMold");
    // The component and its two parts are filled in on the template itself, with an empty sprite
    // and a blank text.
    auto& item = mold.Add<scrChestRewardItem>();
    item.icon = &s_.Image(mold, "icon", {});
    item.info = &s_.Text(mold, "info");
    gm_->chestItemMold = &item;
  }

  void LoadingScreen(UiNode& screen) { gm_->loadingScreen = &s_.LoadingCover(screen, "loadingScreen"); }

  void Wire() {
    for (auto& p : pendingPanelButtons_) {
      // By now the member behind this address holds the finished panel. It is dereferenced
      // unchecked, so every button registered through PanelButton needs its panel built before
      // this point.
      UiNode* panel = *p.panel;
      p.button->Bind("PanelToggle(" + panel->Name() + ")", Toggle(panel));
    }
    // Both panels must exist when the list is filled, as it copies the pointers.
    gm_->closeOnReborn = {gm_->rebornPanel, menu_};
    gm_->managerSold = kManagerSold;
    gm_->managerNotSold = kManagerNotSold;
    gm_->multiplierButtonSprites = d_.quantitySprites;
    gm_->chestAnimationSpeed = d_.chestAnimationSpeed;
    gm_->boostIncomeMultipler = d_.boostIncomeMultipler;
  }

  // Returns an empty sprite for an index past the end, so the top bar and the profile page can ask
  // for avatar 0 even when the table is empty.
  Sprite AvatarSprite(size_t i) const { return i < d_.avatars.size() ? d_.avatars[i].sprite : Sprite{}; }

  struct PendingPanelButton {
    UiButton* button;
    // Points at a builder member, not at a node, because the member is still null when the entry
    // is made.
    UiNode** panel;
  };

  Runtime& rt_;
  // Only a reference, so the data must stay alive for the whole build.
  const GameData& d_;
  Parts s_;
  // The pointers from here on do not own anything: the nodes and components belong to the
  // runtime's tree. They start null and are valid only after the step that sets them.
  scrGameManager* gm_ = nullptr;
  scrFeedback* fb_ = nullptr;
  scrArchievementControl* archievements_ = nullptr;
  UiNode* shade_ = nullptr;
  scrDisplaySettings* display_ = nullptr;
  UiNode* menu_ = nullptr;
  UiNode* market_ = nullptr;
  UiNode* boost_ = nullptr;
  UiNode* rebornPage_ = nullptr;
  UiButton* pendingRebornOpen_ = nullptr;
  std::vector<PendingPanelButton> pendingPanelButtons_;
  std::vector<UiButton*> avatarSelect_;
};

}  // namespace

// The builder lives only for this statement; what it made stays in the runtime's tree. The nodes
// are added below the root without clearing it, so the tree should not already hold a game scene.
void BuildGameScene(Runtime& rt, const GameData& data) { GameSceneBuilder(rt, data).Build(); }

}  // namespace kw::scene
