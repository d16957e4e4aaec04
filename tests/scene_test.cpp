// The two scenes as built: every scene field set, nodes named after their fields and found
// by those names, every button bound, the starting visibility, and the wiring of panels,
// tabs and the tutorial's hints.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/scrGameManager.h"
#include "generators/scrDatabase.h"
#include "generators/scrGeneratorItem.h"
#include "presentation/panel_helpers.h"
#include "presentation/scrLanguageDatabase.h"
#include "presentation/scrTutarialManager.h"
#include "records/CurrentyConvert.h"
#include "rewards/scrAdController.h"
#include "rewards/scrChestRewardItem.h"
#include "rewards/scrSuprisePanel.h"
#include "rewards/scrTcControl.h"
#include "scene_fixture.h"
#include "services/scrLeaderboard.h"

namespace kw::scenetest {
namespace {

// Fields come either as plain nodes or as components on a node. The two overloads turn both into a
// node pointer, so one table can hold fields of either kind.
const UiNode* NodeOf(const UiNode* n) { return n; }
// An unset component becomes a null node here instead of being dereferenced. The missing field
// then shows up as a failed check under its own name.
const UiNode* NodeOf(const Attachment* a) { return a ? &a->Node() : nullptr; }

// The field text serves twice: it is the name the node must carry and the key used to look it up
// in the tree.
struct FieldNode {
  const char* field;
  const UiNode* node;
};

// Each field is set, its node carries the field's name, and that name finds it.
void ExpectNamedByField(const SceneRuntime& s, const std::vector<FieldNode>& fields) {
  for (const FieldNode& f : fields) {
    // The checks below sit in one shared loop, so the trace is what tells a reader which field a
    // failure belongs to.
    SCOPED_TRACE(f.field);
    // A failed ASSERT returns from this helper only. The remaining fields are skipped, but the
    // calling test carries on with its next statement.
    ASSERT_NE(f.node, nullptr);
    EXPECT_EQ(f.node->Name(), f.field);
    // Find must return this very node, not just one of the same name. If a namesake is found
    // instead, the printed count shows how many nodes share the name.
    EXPECT_EQ(s.rt->Tree().Find(f.field), f.node) << "not unique: " << s.rt->Tree().CountNamed(f.field);
  }
}

// GoogleTest builds a new fixture object for each test, so whatever one test presses or hides is
// not carried into the next through these members.
class GameSceneTest : public ::testing::Test {
 protected:
  SceneRuntime s{kGameScene};
  const GameData& d = ShippedData();
  // Members are initialised in declaration order. This one must stay below s, because the
  // controller is looked up while the scene is already open.
  scrGameManager* gm = scrGameManager::Instance();
};

TEST_F(GameSceneTest, ControllerFieldsAreTheirNamedNodes) {
  // The table below reads through gm while it is being built, so a null controller has to end the
  // test here.
  ASSERT_NE(gm, nullptr);
  ExpectNamedByField(
      s, {{"levelDisplayer", NodeOf(gm->levelDisplayer)},
          {"MarketButtonBack", NodeOf(gm->MarketButtonBack)},
          {"MenuButtonBack", NodeOf(gm->MenuButtonBack)},
          {"BoostButtonBack", NodeOf(gm->BoostButtonBack)},
          {"minCumRecoinRequiredDisplayer", NodeOf(gm->minCumRecoinRequiredDisplayer)},
          {"currentMoneyDisplayer", NodeOf(gm->currentMoneyDisplayer)},
          {"currentRecoinDisplayer", NodeOf(gm->currentRecoinDisplayer)},
          {"topPanelRecoinDisplayer", NodeOf(gm->topPanelRecoinDisplayer)},
          {"uppanelrecoinDisplayer", NodeOf(gm->uppanelrecoinDisplayer)},
          {"currentTeslaCoinDisplayer", NodeOf(gm->currentTeslaCoinDisplayer)},
          {"currentCumulatedRecoinDisplayer", NodeOf(gm->currentCumulatedRecoinDisplayer)},
          {"clickSound", NodeOf(gm->clickSound)},
          {"bgMusic", NodeOf(gm->bgMusic)},
          {"chestClaimSfx", NodeOf(gm->chestClaimSfx)},
          {"chestAnimSfx", NodeOf(gm->chestAnimSfx)},
          {"multiplierButton", NodeOf(gm->multiplierButton)},
          {"idleIncomeDisplayer", NodeOf(gm->idleIncomeDisplayer)},
          {"boostDurationDisplayer", NodeOf(gm->boostDurationDisplayer)},
          {"idlePanel", NodeOf(gm->idlePanel)},
          {"aysPanel", NodeOf(gm->aysPanel)},
          {"rebornPanel", NodeOf(gm->rebornPanel)},
          {"playerAvatar", NodeOf(gm->playerAvatar)},
          {"profileAvatar", NodeOf(gm->profileAvatar)},
          {"soundToggle", NodeOf(gm->soundToggle)},
          {"musicToggle", NodeOf(gm->musicToggle)},
          {"notificationToggle", NodeOf(gm->notificationToggle)},
          {"chestPanel", NodeOf(gm->chestPanel)},
          {"chestContent", NodeOf(gm->chestContent)},
          {"chestItemMold", NodeOf(gm->chestItemMold)},
          {"chestClaimButton", NodeOf(gm->chestClaimButton)},
          {"suprizeBallon", NodeOf(gm->suprizeBallon)},
          {"suprisePanel", NodeOf(gm->suprisePanel)},
          {"loadingScreen", NodeOf(gm->loadingScreen)},
          {"languageSelector", NodeOf(gm->languageSelector)},
          {"resetPanel", NodeOf(gm->resetPanel)}});
  // The animators are looked up on the same nodes as the display and the button, not on a child or
  // parent.
  EXPECT_NE(gm->currentMoneyDisplayer->Node().Get<UiAnimator>(), nullptr);
  EXPECT_NE(gm->multiplierButton->Node().Get<UiAnimator>(), nullptr);
  // One option per language; the language database is expected to hold three entries as well.
  EXPECT_EQ(gm->languageSelector->Options().size(), 3u);
  // The mold and the surprise panel have parts of their own, which the name table above does not
  // reach. They are only required to be set.
  ASSERT_NE(gm->chestItemMold->icon, nullptr);
  ASSERT_NE(gm->chestItemMold->info, nullptr);
  ASSERT_NE(gm->suprisePanel->imageDisplayer, nullptr);
  ASSERT_NE(gm->suprisePanel->textDisplayer, nullptr);
  EXPECT_EQ(gm->suprisePanel->tcSprite, d.teslaCoinSprite);
  EXPECT_EQ(gm->suprisePanel->dollarSprite, d.dollarSprite);
}

TEST_F(GameSceneTest, ControllerComponentsAndValuesComeFromTheData) {
  // These three pointers are compared or dereferenced further down, so a missing one stops the
  // test before it can crash.
  ASSERT_NE(gm->leaderBoardScript, nullptr);
  ASSERT_NE(gm->languageDatabase, nullptr);
  ASSERT_NE(gm->dataBase, nullptr);
  // The controller's node carries its data components; the ad controller and the services
  // have nodes of their own.
  UiNode& controller = s.Node("GameManager");
  // The comparison is by address: the component on the node must be the same object the controller
  // points to, not a second instance.
  EXPECT_EQ(controller.Get<scrGameManager>(), gm);
  EXPECT_EQ(controller.Get<scrDatabase>(), gm->dataBase);
  EXPECT_EQ(controller.Get<scrLanguageDatabase>(), gm->languageDatabase);
  EXPECT_NE(controller.Get<CurrentyConvert>(), nullptr);
  EXPECT_NE(s.Node("AdController").Get<scrAdController>(), nullptr);
  EXPECT_EQ(s.Node("GameServices").Get<scrLeaderboard>(), gm->leaderBoardScript);
  EXPECT_NE(s.Node("GameServices").Get<scrArchievementControl>(), nullptr);

  EXPECT_EQ(gm->multiplierButtonSprites, d.quantitySprites);
  // The multiplier button starts on the first entry of its sprite list.
  EXPECT_EQ(gm->multiplierButton->GetSprite(), d.quantitySprites[0]);
  EXPECT_FLOAT_EQ(gm->chestAnimationSpeed, d.chestAnimationSpeed);
  EXPECT_EQ(gm->boostIncomeMultipler, d.boostIncomeMultipler);
  // Only the difference is checked: a sold and an unsold manager must not share one value.
  EXPECT_NE(gm->managerSold, gm->managerNotSold);
  // The order matters as well as the count: the pop-up first, then the menu. The pop-up test below
  // hides exactly the nodes of this list to imitate a reborn.
  ASSERT_EQ(gm->closeOnReborn.size(), 2u);
  EXPECT_EQ(gm->closeOnReborn[0], gm->rebornPanel);
  EXPECT_EQ(gm->closeOnReborn[1], &s.Node("Menu"));
  // The starting tab is the menu's first page, the same one the visibility test expects to be
  // switched on.
  EXPECT_EQ(gm->currentOpenTab, &s.Node("managersPage"));

  const scrDatabase& db = *gm->dataBase;
  // The sizes must agree before the loop, since the same index is used in both lists.
  ASSERT_EQ(db.dbGens.size(), d.generators.size());
  for (size_t i = 0; i < db.dbGens.size(); ++i) {
    const Generator& g = db.dbGens[i];
    const GeneratorData& want = d.generators[i];
    EXPECT_EQ(g.id, want.id);
    EXPECT_EQ(g.genName, want.name);
    EXPECT_EQ(g.avatar, want.sprite);
    EXPECT_EQ(g.basePrice, want.basePrice);
    EXPECT_EQ(g.baseIncome, want.baseIncome);
    EXPECT_EQ(g.baseTimer, want.baseTimer);
    EXPECT_EQ(g.genPriceMultiplier, want.priceMultiplier);
    // The two names differ, but the number is expected to arrive unchanged, with no inversion. The
    // float comparison allows for rounding in the last digits.
    EXPECT_FLOAT_EQ(g.recoinMultiplier, want.recoinDivisor);
  }
  ASSERT_EQ(db.playerManagers.size(), d.managers.size());
  for (size_t i = 0; i < d.managers.size(); ++i) EXPECT_EQ(db.playerManagers[i].price, d.managers[i].price);
  // For upgrades, shop items and chests only the number of entries is compared here, not their
  // contents.
  EXPECT_EQ(db.upgradeList.size(), d.upgrades.size());
  EXPECT_EQ(db.ShopItemList.size(), d.shopItems.size());
  EXPECT_EQ(db.chestItems.size(), d.chests.size());
  EXPECT_EQ(db.startList, d.stars);
  // The loop below indexes three languages on both sides, so the size is settled first.
  ASSERT_EQ(gm->languageDatabase->languageDatabase.size(), 3u);
  for (size_t l = 0; l < 3; ++l) EXPECT_EQ(gm->languageDatabase->languageDatabase[l].text, d.languages[l].text);
}

TEST_F(GameSceneTest, RowsAreNamedByIdWithTheirFieldsBelowThem) {
  ASSERT_EQ(gm->gens.size(), d.generators.size());
  for (size_t i = 0; i < gm->gens.size(); ++i) {
    scrGeneratorItem* row = gm->gens[i];
    // The row name is built from its position: i = 2 gives "gen2", and the lookup by that name
    // must return the row at index 2.
    std::string name = "gen" + std::to_string(i);
    SCOPED_TRACE(name);
    ASSERT_EQ(s.rt->Tree().Find(name), &row->Node());
    // The flag separates these rows from the one in the tutorial scene, where the same component
    // is expected to have it set.
    EXPECT_FALSE(row->isTutarial);
    // The paths are relative to the row and fix the nesting too: the price label, for instance,
    // must sit below the buy button and not directly below the row.
    const std::pair<const char*, const UiNode*> fields[] = {
        {"milestone/genEvolveProgressBar", NodeOf(row->genEvolveProgressBar)},
        {"milestone/genEvolveStar", NodeOf(row->genEvolveStar)},
        {"closedGenPanel", NodeOf(row->closedGenPanel)},
        {"buyButton", NodeOf(row->buyButton)},
        {"buyButton/genPriceText", NodeOf(row->genPriceText)},
        {"genCount", NodeOf(row->genCount)},
        {"timer/genProgressBar", NodeOf(row->genProgressBar)},
        {"income/genTickValueText", NodeOf(row->genTickValueText)},
        {"timer/genTimerText", NodeOf(row->genTimerText)},
        {"genButton", NodeOf(row->anim)}};
    for (auto& [path, node] : fields) {
      ASSERT_NE(node, nullptr) << path;
      // Rows share their part names, so a part is addressed from its row.
      EXPECT_EQ(s.rt->Tree().Find(name + "/" + path), node) << path;
    }
    // A binding is compared as text, with the class, the method and its arguments written out.
    EXPECT_EQ(row->buyButton->Binding(), "scrGeneratorItem.BuyGen()");
    EXPECT_NE(row->buyButton->Node().Get<UiAnimator>(), nullptr);
    // The node that carries the row's animator is also the button that runs Click.
    EXPECT_EQ(s.Handle<UiButton>(name + "/genButton").Binding(), "scrGeneratorItem.Click()");
    // The cover's first button buys, and the first label on it shows the price.
    UiButton* unlock = row->closedGenPanel->GetInChildren<UiButton>();
    // The following lines read through this button and its label, so each is asserted before use.
    ASSERT_NE(unlock, nullptr);
    EXPECT_EQ(unlock->Binding(), "scrGeneratorItem.BuyGen()");
    ASSERT_NE(unlock->Node().GetInChildren<UiText>(), nullptr);
    EXPECT_EQ(unlock->Node().GetInChildren<UiText>()->Node().Name(), "price");
  }
}

TEST_F(GameSceneTest, ListsOfButtonsAreBoundToTheirPositions) {
  ASSERT_EQ(gm->managerButtons.size(), d.managers.size());
  for (size_t i = 0; i < gm->managerButtons.size(); ++i) {
    UiButton* b = gm->managerButtons[i];
    EXPECT_EQ(b->Node().Name(), "managerButton" + std::to_string(i));
    // The number inside the binding must equal the position in the list: the button at index 2 has
    // to read "BuyManager(2)". Inserting or reordering buttons without renumbering them fails
    // here.
    EXPECT_EQ(b->Binding(), "BuyManager(" + std::to_string(i) + ")");
    EXPECT_NE(b->Node().GetInChildren<UiText>(), nullptr);
  }
  ASSERT_EQ(gm->upgradeButtons.size(), d.upgrades.size());
  for (size_t i = 0; i < gm->upgradeButtons.size(); ++i) {
    EXPECT_EQ(gm->upgradeButtons[i]->Binding(), "BuyUpgrade(" + std::to_string(i) + ")");
    EXPECT_NE(gm->upgradeButtons[i]->Node().GetInChildren<UiText>(), nullptr);
  }
  std::vector<std::string> reborn;
  for (UiButton* b : gm->rebornButtons) reborn.push_back(b->Binding());
  // Comparing the whole list fixes both the count and the order: the two buttons with false come
  // before the two with true, and in each pair the ad button is second.
  EXPECT_EQ(reborn, (std::vector<std::string>{"RebornButton(false)", "RebornAdButton(false)", "RebornButton(true)",
                                              "RebornAdButton(true)"}));
  ASSERT_EQ(gm->avatarList.size(), d.avatars.size());
  for (size_t i = 0; i < gm->avatarList.size(); ++i) {
    const ProfilAvatar& a = gm->avatarList[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(a.avatar, d.avatars[i].sprite);
    EXPECT_EQ(a.price, d.avatars[i].price);
    ASSERT_NE(a.shopButton, nullptr);
    ASSERT_NE(a.profilButton, nullptr);
    EXPECT_EQ(a.shopButton->Binding(), "BuyAvatar(" + std::to_string(i) + ")");
    // The shop button field is a button, but the profile field is a node, so its button component
    // has to be fetched and checked first.
    ASSERT_NE(a.profilButton->Get<UiButton>(), nullptr);
    EXPECT_EQ(a.profilButton->Get<UiButton>()->Binding(), "ChangeAvatar(" + std::to_string(i) + ")");
    // The label is the first text on the shop button, with the coin icon under it.
    UiText* label = a.shopButton->Node().GetInChildren<UiText>();
    ASSERT_NE(label, nullptr);
    EXPECT_NE(label->Node().GetInChildren<UiImage>(), nullptr);
    // At the start only avatar 0 is owned, and the next check ties that to the profile page: only
    // its button can be pressed.
    EXPECT_EQ(a.isOwned, i == 0);
    EXPECT_EQ(a.profilButton->Get<UiButton>()->Interactable(), i == 0);
  }
  // Chest and shop buttons are reached by name here, with the expected count taken from the data.
  // A missing button for an entry therefore cannot go unnoticed.
  for (size_t i = 0; i < d.chests.size(); ++i)
    EXPECT_EQ(s.Handle<UiButton>("chestButton" + std::to_string(i)).Binding(), "ChestButton(" + std::to_string(i) + ")");
  for (size_t i = 0; i < d.shopItems.size(); ++i)
    EXPECT_EQ(s.Handle<UiButton>("shopButton" + std::to_string(i)).Binding(),
              "ItemShopButton(" + std::to_string(i) + ")");
}

TEST_F(GameSceneTest, TeslaCoinGatesStandOnEveryCoinPricedButton) {
  // Each entry pairs a button's node name with the price its gate must hold. The list is gathered
  // first so that one loop can check every kind of button.
  std::vector<std::pair<std::string, int>> gates;
  for (size_t i = 0; i < d.chests.size(); ++i) gates.push_back({"chestButton" + std::to_string(i), d.chests[i].price});
  for (size_t i = 0; i < d.shopItems.size(); ++i)
    gates.push_back({"shopButton" + std::to_string(i), d.shopItems[i].price});
  // The loop starts at 1 because avatar 0 is owned from the start, so no gate is demanded for it.
  for (size_t i = 1; i < d.avatars.size(); ++i) gates.push_back({"avatarBuy" + std::to_string(i), d.avatars[i].price});
  // This price is written out here, unlike the others, which are read from the data. Changing it
  // in the scene means changing it here too.
  gates.push_back({"premiumRebornOpen", 5});
  for (auto& [name, price] : gates) {
    SCOPED_TRACE(name);
    auto* gate = s.Node(name).Get<scrTcControl>();
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->tc, price);
    // Gate and button must share one node, so both are looked up under the same name.
    EXPECT_NE(s.Node(name).Get<UiButton>(), nullptr);
  }
  // The reborn buttons follow eligibility alone.
  for (UiButton* b : gm->rebornButtons) EXPECT_EQ(b->Node().Get<scrTcControl>(), nullptr);
}

// This test uses no fixture because it needs both scenes. The runtime lives inside the loop, so
// the first one is destroyed before the second is opened.
TEST(SceneButtons, EveryButtonOfBothScenesIsBound) {
  for (int index : {kTutorialScene, kGameScene}) {
    SceneRuntime s{index};
    int buttons = 0;
    for (UiNode* n : AllNodes(*s.rt))
      if (auto* b = n->Get<UiButton>()) {
        ++buttons;
        EXPECT_FALSE(b->Binding().empty()) << n->Path();
      }
    // Without this, a scene in which no button was found would pass, since the check inside the
    // loop would never run.
    EXPECT_GT(buttons, 0);
  }
}

TEST_F(GameSceneTest, PanelButtonsTogglePanelsOfTheNamesTheHighlightsNeed) {
  const std::pair<const char*, const char*> buttons[] = {
      {"MenuButton", "Menu"}, {"MarketButton", "Market Panel"}, {"BoostButton", "Boost Panel"}};
  for (auto& [button, panel] : buttons) {
    // The panel's node name is the argument, spaces included: MarketButton must read
    // "PanelToggle(Market Panel)". Renaming a panel node therefore means changing its button's
    // binding as well.
    EXPECT_EQ(s.Handle<UiButton>(button).Binding(), std::string("PanelToggle(") + panel + ")");
    ASSERT_NE(s.rt->Tree().Find(panel), nullptr) << panel;
    EXPECT_EQ(s.Node(panel).Parent()->Name(), "panels");
  }
  ASSERT_NE(s.rt->Tree().Find("PremiumReborn"), nullptr);
  // The premium step belongs to the reborn pop-up itself, not to the group that holds the three
  // toggled panels.
  EXPECT_EQ(s.Node("PremiumReborn").Parent(), gm->rebornPanel);
}

TEST_F(GameSceneTest, PanelsStartHiddenAndTheLoadingScreenShown) {
  for (const char* hidden : {"Menu", "Market Panel", "Boost Panel", "rebornPanel", "idlePanel", "chestPanel",
                             "suprisePanel", "resetPanel", "shade", "FreeReborn", "PremiumReborn", "templates",
                             "MenuButtonBack", "MarketButtonBack", "BoostButtonBack"})
    EXPECT_FALSE(s.Node(hidden).IsShown()) << hidden;
  EXPECT_TRUE(s.Visible("loadingScreen"));
  EXPECT_TRUE(s.Visible("genList"));
  // Each tabbed panel shows its first page only.
  for (const char* first : {"managersPage", "chestsPage"}) EXPECT_TRUE(s.Node(first).IsShown()) << first;
  for (const char* other : {"upgradesPage", "rebornPage", "profilePage", "settingsPage", "shopPage", "avatarShopPage"})
    EXPECT_FALSE(s.Node(other).IsShown()) << other;
  // The mold is shown although its parent, templates, was just found hidden. IsShown therefore
  // reports a node's own switch, not whether it can be seen on the screen.
  EXPECT_TRUE(s.Node("templates/chestItemMold").IsShown());
  EXPECT_NE(s.Node("loadingScreen/spinner").Get<scrLoadingAnim>(), nullptr);
  // The music must have been started exactly once by opening the scene, without any press.
  EXPECT_EQ(gm->bgMusic->PlayCount(), 1);
  const std::pair<UiSound*, const char*> clips[] = {
      {gm->clickSound, "click"}, {gm->bgMusic, "music"}, {gm->chestClaimSfx, "claim"}, {gm->chestAnimSfx, "chest"}};
  for (auto& [sound, clip] : clips) EXPECT_EQ(sound->Clip(), clip);
}

// --- wiring, driven through the real operations ---------------------------------------------

class StartedGameScene : public GameSceneTest {
 protected:
  // SetUp runs after the fixture's members are built, so gm already points to the open scene's
  // controller.
  void SetUp() override {
    // This has to come before the run, because the run already advances the game's time.
    gm->currentSupriseTimer = 1e9f;  // no balloon in these tests
    s.Run(3);
  }
};

TEST_F(StartedGameScene, APanelOpensOnItsFirstPageWhateverTheOtherPanelDid) {
  s.Press("MenuButton");
  s.Press("Menu/tabs/upgradesTab");
  EXPECT_TRUE(s.Visible("upgradesPage"));
  // The page is checked with IsShown, its own switch, so it must have been turned off itself and
  // not merely covered by a hidden parent.
  EXPECT_FALSE(s.Node("managersPage").IsShown());
  // The market's tab switch hides the page the menu's tabs left open.
  s.Press("MarketButton");
  // The panels exclude each other: opening the market closes the menu, while the shade stays up
  // for the new panel.
  EXPECT_FALSE(s.Node("Menu").IsShown());
  EXPECT_TRUE(s.Visible("shade"));
  s.Press("Market Panel/tabs/shopTab");
  EXPECT_TRUE(s.Visible("shopPage"));
  EXPECT_FALSE(s.Node("chestsPage").IsShown());
  // The menu was left on its upgrades page, yet it must return on the managers page with its other
  // four pages off.
  s.Press("MenuButton");
  EXPECT_TRUE(s.Visible("managersPage"));
  for (const char* page : {"upgradesPage", "rebornPage", "profilePage", "settingsPage"})
    EXPECT_FALSE(s.Node(page).IsShown()) << page;
  s.Press("Menu/tabs/settingsTab");
  EXPECT_TRUE(s.Visible("settingsPage"));
  EXPECT_FALSE(s.Node("managersPage").IsShown());
  // The same rule in the other direction: the market was left on its shop page and must come back
  // on the chests page.
  s.Press("MarketButton");
  EXPECT_TRUE(s.Visible("chestsPage"));
  EXPECT_FALSE(s.Node("shopPage").IsShown());
}

TEST_F(StartedGameScene, TheShadeAndTheHighlightFollowTheOpenPanel) {
  s.Press("MenuButton");
  EXPECT_TRUE(s.Visible("shade"));
  EXPECT_TRUE(gm->MenuButtonBack->Node().IsShown());
  // A reborn hides the menu without PanelToggle: its highlight and the shade go with it.
  s.Node("Menu").Hide();
  // No time is run between the hide and these checks, so highlight and shade must react to the
  // hide itself and not on a later frame.
  EXPECT_FALSE(gm->MenuButtonBack->Node().IsShown());
  EXPECT_FALSE(s.Node("shade").IsShown());
}

TEST_F(StartedGameScene, TheRebornPopUpAlwaysOpensAtTheChoice) {
  s.Press("MenuButton");
  s.Press("Menu/tabs/rebornTab");
  s.Press("rebornOpenButton");
  // Opening the pop-up replaces the menu and starts at the choice; the free and premium steps lie
  // behind it.
  EXPECT_TRUE(s.Visible("aysPanel"));
  EXPECT_FALSE(s.Node("Menu").IsShown());
  s.Press("freeRebornOpen");
  EXPECT_TRUE(s.Visible("FreeReborn"));
  EXPECT_FALSE(s.Node("aysPanel").IsShown());
  s.Press("FreeReborn/back");
  EXPECT_TRUE(s.Visible("aysPanel"));
  EXPECT_FALSE(s.Node("FreeReborn").IsShown());
  // The pop-up is deliberately left on its free step, so that the reopening below has a state to
  // reset.
  s.Press("freeRebornOpen");
  // Hidden from outside (as a reborn does), the pop-up comes back at the choice.
  for (UiNode* n : gm->closeOnReborn) n->Hide();
  // With the pop-up and the menu both hidden, nothing is left to hold the shade up.
  EXPECT_FALSE(s.Node("shade").IsShown());
  s.Press("MenuButton");
  s.Press("Menu/tabs/rebornTab");
  s.Press("rebornOpenButton");
  EXPECT_TRUE(s.Visible("aysPanel"));
  EXPECT_FALSE(s.Node("FreeReborn").IsShown());
  EXPECT_FALSE(s.Node("PremiumReborn").IsShown());
  s.Press("rebornCancel");
  EXPECT_FALSE(s.Node("rebornPanel").IsShown());
  // Cancelling goes back where the pop-up was opened: the menu on its reborn page.
  EXPECT_TRUE(s.Visible("rebornPage"));
  EXPECT_TRUE(s.Node("shade").IsShown());
  EXPECT_TRUE(gm->MenuButtonBack->Node().IsShown());
}

// --- the tutorial ----------------------------------------------------------------------------

class TutorialSceneTest : public ::testing::Test {
 protected:
  SceneRuntime s{kTutorialScene};
  // The manager is fetched from its node in the scene, so s has to be declared above it.
  scrTutarialManager* tm = s.Node("TutorialManager").Get<scrTutarialManager>();
};

TEST_F(TutorialSceneTest, FieldsAreTheirNamedNodes) {
  ASSERT_NE(tm, nullptr);
  // There are nine stages but only eight stage texts: stage4 has no stage4t in this table.
  ExpectNamedByField(s, {{"loadingPanel", NodeOf(tm->loadingPanel)},
                         {"skipButton", NodeOf(tm->skipButton)},
                         {"skipTutarialText", NodeOf(tm->skipTutarialText)},
                         {"clickSound", NodeOf(tm->clickSound)},
                         {"currentMoneyDisplayer", NodeOf(tm->currentMoneyDisplayer)},
                         {"buyButton", NodeOf(tm->buyButton)},
                         {"genAnim", NodeOf(tm->genAnim)},
                         {"MenuButton", NodeOf(tm->MenuButton)},
                         {"managerButton", NodeOf(tm->managerButton)},
                         {"backArrow", NodeOf(tm->backArrow)},
                         {"rebornButton", NodeOf(tm->rebornButton)},
                         {"managerPanel", NodeOf(tm->managerPanel)},
                         {"rebornPanel", NodeOf(tm->rebornPanel)},
                         {"menuPanel", NodeOf(tm->menuPanel)},
                         {"RecoinDisplayer", NodeOf(tm->RecoinDisplayer)},
                         {"stage1", NodeOf(tm->stage1)},
                         {"stage2", NodeOf(tm->stage2)},
                         {"stage3", NodeOf(tm->stage3)},
                         {"stage4", NodeOf(tm->stage4)},
                         {"stage5", NodeOf(tm->stage5)},
                         {"stage6", NodeOf(tm->stage6)},
                         {"stage7", NodeOf(tm->stage7)},
                         {"stage8", NodeOf(tm->stage8)},
                         {"stage9", NodeOf(tm->stage9)},
                         {"languageSelector", NodeOf(tm->languageSelector)},
                         {"stage1t", NodeOf(tm->stage1t)},
                         {"stage2t", NodeOf(tm->stage2t)},
                         {"stage3t", NodeOf(tm->stage3t)},
                         {"stage5t", NodeOf(tm->stage5t)},
                         {"stage6t", NodeOf(tm->stage6t)},
                         {"stage7t", NodeOf(tm->stage7t)},
                         {"stage8t", NodeOf(tm->stage8t)},
                         {"stage9t", NodeOf(tm->stage9t)},
                         {"StartGameText", NodeOf(tm->StartGameText)}});
  ASSERT_NE(tm->lb, nullptr);
  EXPECT_EQ(tm->lb->languageDatabase.size(), 3u);
  // The language database is expected on the manager's own node, and it must be the same object
  // the manager refers to.
  EXPECT_EQ(s.Node("TutorialManager").Get<scrLanguageDatabase>(), tm->lb);
  EXPECT_NE(s.Node("TutorialManager").Get<CurrentyConvert>(), nullptr);
  EXPECT_EQ(tm->currentOpenPanel, nullptr);
  EXPECT_NE(tm->managerButton->Node().GetInChildren<UiText>(), nullptr);
}

TEST_F(TutorialSceneTest, TheRowIsAPotatoFarmWhoseBuyButtonsRunTheScript) {
  scrGeneratorItem* row = tm->tutarialGen;
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(&row->Node(), &s.Node("tutorialGen"));
  EXPECT_TRUE(row->isTutarial);
  // The tutorial's row takes its figures from the first generator in the shipped data, so a change
  // there moves these expectations along with it.
  const GeneratorData& potato = ShippedData().generators.front();
  EXPECT_EQ(row->genName, potato.name);
  EXPECT_EQ(row->genAvatar, potato.sprite);
  EXPECT_EQ(row->genBaseIncome, BigInt(potato.baseIncome));
  // The timer is cast to float to match the row's field. Both the full and the current time are
  // expected to start at the same value.
  EXPECT_FLOAT_EQ(row->maxProgressTime, static_cast<float>(potato.baseTimer));
  EXPECT_FLOAT_EQ(row->currentmaxProgressTime, static_cast<float>(potato.baseTimer));
  // The fields have different pointer types; casting them to a common one lets a single loop check
  // that they are all set.
  for (const void* field : {static_cast<const void*>(row->genEvolveProgressBar), static_cast<const void*>(row->genEvolveStar),
                            static_cast<const void*>(row->anim), static_cast<const void*>(row->closedGenPanel),
                            static_cast<const void*>(row->genPriceText), static_cast<const void*>(row->genCount),
                            static_cast<const void*>(row->genProgressBar), static_cast<const void*>(row->genTickValueText),
                            static_cast<const void*>(row->genTimerText)})
    EXPECT_NE(field, nullptr);
  // The manager and the row must share these objects. Otherwise the script would change one
  // button, text or animator while the row used another.
  EXPECT_EQ(row->buyButton, tm->buyButton);
  EXPECT_EQ(tm->genIncome, row->genTickValueText);
  EXPECT_EQ(row->anim, tm->genAnim->Node().Get<UiAnimator>());
  // Both buy buttons call the tutorial manager instead of the row, so a purchase goes through the
  // script. Only the click still goes to the row itself.
  EXPECT_EQ(tm->buyButton->Binding(), "scrTutarialManager.BuyGen()");
  EXPECT_EQ(row->closedGenPanel->GetInChildren<UiButton>()->Binding(), "scrTutarialManager.BuyGen()");
  EXPECT_EQ(tm->genAnim->Binding(), "scrGeneratorItem.Click()");
  for (int l = 0; l < 3; ++l)
    EXPECT_EQ(s.Handle<UiButton>("lang" + std::to_string(l)).Binding(),
              "scrTutarialManager.LanguageSelect(" + std::to_string(l) + ")");
}

TEST_F(TutorialSceneTest, StartsOnTheLanguageChoiceOverTheFirstHint) {
  // All of these are up at the same time, the loading panel included; the walkthrough below
  // expects that panel gone after 0.2 seconds.
  for (const char* shown : {"languageSelector", "stage1", "loadingPanel", "tutorialGen", "closedGenPanel"})
    EXPECT_TRUE(s.Visible(shown)) << shown;
  for (const char* hidden : {"stage2", "stage3", "stage4", "stage5", "stage6", "stage7", "stage8", "stage9",
                             "skipButton", "MenuButton", "backArrow", "menuPanel", "managerPanel", "rebornButton",
                             "rebornPanel"})
    EXPECT_FALSE(s.Node(hidden).IsShown()) << hidden;
}

// The hints that can be seen, in scene order.
std::vector<std::string> VisibleHints(const SceneRuntime& s) {
  // Only the direct children of the hints node are listed, and a hint counts only if its parents
  // are shown too. An empty list means that no hint can be seen.
  std::vector<std::string> out;
  for (auto& child : s.Node("hints").Children())
    if (child->IsShownInHierarchy()) out.push_back(child->Name());
  return out;
}

TEST_F(TutorialSceneTest, TheNineHintsCanBeFollowedInOrder) {
  using Hints = std::vector<std::string>;
  // One production takes the generator's base time. The extra half second makes the run outlast
  // it: a base time of 3 would give a run of 3.5 seconds.
  const double cycle = static_cast<double>(ShippedData().generators.front().baseTimer) + 0.5;
  s.Run(0.2);
  EXPECT_FALSE(s.Visible("loadingPanel"));
  // The third language is picked rather than the first, so the choice can be told apart from the
  // default of 0 at the end.
  s.Press("lang2");
  EXPECT_FALSE(s.Visible("languageSelector"));
  EXPECT_TRUE(s.Visible("skipButton"));
  EXPECT_EQ(VisibleHints(s), Hints{"stage1"});
  // Buying moves the script to the hint for starting production; the press on genAnim then starts
  // it, and the next hint comes once the cycle has run.
  s.Press("buyButton");
  EXPECT_EQ(VisibleHints(s), Hints{"stage2"});
  s.Press("genAnim");
  s.Run(cycle);
  EXPECT_EQ(VisibleHints(s), Hints{"stage3"});
  s.Press("buyButton");
  // The second purchase goes back to stage2, so the same hint serves twice. Only after the second
  // cycle does the script reach stage4 and show the menu button.
  EXPECT_EQ(VisibleHints(s), Hints{"stage2"});
  s.Press("genAnim");
  s.Run(cycle);
  EXPECT_EQ(VisibleHints(s), Hints{"stage4"});
  EXPECT_TRUE(s.Visible("MenuButton"));
  s.Press("MenuButton");
  EXPECT_TRUE(s.Visible("menuPanel"));
  // While the menu is open at this point no hint is shown, so the expected list is empty.
  EXPECT_EQ(VisibleHints(s), Hints{});
  s.Press("managersButton");
  EXPECT_EQ(VisibleHints(s), Hints{"stage5"});
  EXPECT_TRUE(s.Visible("managerPanel"));
  EXPECT_FALSE(s.Visible("menuPanel"));
  s.Press("managerButton");
  // The label is German, which shows that the choice of lang2 reached texts set during the script.
  EXPECT_EQ(s.Handle<UiText>("managerButton/price").Text(), "VERKAUFT");
  EXPECT_FALSE(s.Visible("managerPanel"));
  // Buying the manager closes its panel and brings stage4 back, this time together with the back
  // arrow.
  EXPECT_EQ(VisibleHints(s), Hints{"stage4"});
  EXPECT_TRUE(s.Visible("backArrow"));
  // The same button now drives three steps in a row: it opens the menu with stage6, closes it with
  // stage7, and opens it again with the reborn button and no hint.
  s.Press("MenuButton");
  EXPECT_TRUE(s.Visible("menuPanel"));
  EXPECT_EQ(VisibleHints(s), Hints{"stage6"});
  s.Press("MenuButton");
  EXPECT_FALSE(s.Visible("menuPanel"));
  EXPECT_EQ(VisibleHints(s), Hints{"stage7"});
  s.Press("MenuButton");
  EXPECT_TRUE(s.Visible("rebornButton"));
  EXPECT_EQ(VisibleHints(s), Hints{});
  s.Press("rebornButton");
  EXPECT_EQ(VisibleHints(s), Hints{"stage8"});
  EXPECT_TRUE(s.Visible("rebornPanel"));
  // The menu button disappears once the reborn panel is open, so the script can no longer be led
  // back into the menu.
  EXPECT_FALSE(s.Visible("MenuButton"));
  s.Press("rebornConfirm");
  EXPECT_EQ(VisibleHints(s), Hints{"stage9"});
  // The amount is a fixed text of the script's last step and is compared literally, unit included.
  EXPECT_EQ(s.Handle<UiText>("RecoinDisplayer").Text(), "324 Rc");
  EXPECT_EQ(s.Handle<UiText>("StartGameText").Text(), "START");
  s.Press("startButton");
  // The scene change is checked only after a short run, through the same runtime pointer as
  // before.
  s.Run(0.2);
  EXPECT_EQ(s.rt->SceneIndex(), kGameScene);
  // The default of 0 differs from the expected value, so a key that was never written fails the
  // check. The same holds for the language below.
  EXPECT_EQ(s.store.GetInt("tutarial", 0), 1);
  EXPECT_EQ(s.store.GetInt("language", 0), 2);
  // The game scene's controller must exist after the change. Its language shows that the choice
  // was carried from the tutorial into the game.
  ASSERT_NE(scrGameManager::Instance(), nullptr);
  EXPECT_EQ(scrGameManager::Instance()->languageId, 2);
}

}  // namespace
}  // namespace kw::scenetest
