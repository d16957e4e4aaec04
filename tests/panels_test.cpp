// Panels with their highlights, tab pages, settings, the rate button and the small
// visibility-following components.
#include <gtest/gtest.h>

#include <functional>

#include "presentation_fixture.h"
#include "records/build_config.h"

namespace kw::presentationtest {
namespace {

// Drives the controller's panels, tabs, settings and rate button on a small scene, then the
// components that follow their node's visibility, and last the shipped scenes as a player would
// press them. Each case of a table builds its own GameScene, so nothing carries over from one to
// the next. The settings tests share an order of calls: AllSettingsOn brings switches and flags
// into agreement, the test moves some switches, and SaveSettings writes and applies those that
// differ from their flags.
TEST(Panels, OpeningAndClosingPanelsMovesTheHighlights) {
  struct Case {
    const char* name;
    std::vector<const char*> presses;
    // Forced on after the presses but the last, to see which highlights the last one touches.
    std::vector<const char*> forcedOn;
    const char* open;  // the panel left open, or none
    bool menu, market, boost;
  };
  // The forced highlights show what the last press leaves alone. Opening a panel that has a
  // highlight turns the others off: the market press clears the forced boost highlight. Closing a
  // panel clears only its own, so the forced one stays. Settings has no highlight and touches
  // none: after "Menu", "Settings" the menu highlight is still on beside the forced boost one,
  // although the menu itself is closed.
  const Case cases[] = {
      {"open the menu", {"Menu"}, {}, "Menu", true, false, false},
      {"press the open panel again", {"Menu", "Menu"}, {"MarketButtonBack"}, nullptr, false, true, false},
      {"market replaces the menu", {"Menu", "Market Panel"}, {"BoostButtonBack"}, "Market Panel", false, true, false},
      {"boost replaces the market", {"Market Panel", "Boost Panel"}, {}, "Boost Panel", false, false, true},
      {"close the boost panel", {"Boost Panel", "Boost Panel"}, {"MenuButtonBack"}, nullptr, true, false, false},
      {"a panel without a highlight", {"Menu", "Settings"}, {"BoostButtonBack"}, "Settings", true, false, true},
      {"close a panel without a highlight", {"Settings", "Settings"}, {"MarketButtonBack"}, nullptr, false, true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameScene s;
    UiTree& tree = s.rt->Tree();
    for (size_t i = 0; i < c.presses.size(); ++i) {
      if (i + 1 == c.presses.size())
        for (const char* on : c.forcedOn) tree.Find(on)->Show();
      s.gm->PanelToggle(tree.Find(c.presses[i]));
    }
    // Every press clicks once, whether it opens, replaces or closes a panel.
    EXPECT_EQ(s.gm->clickSound->PlayCount(), static_cast<int>(c.presses.size()));
    // The test of c.open comes first because a std::string must not be built from a null pointer.
    for (const char* panel : {"Menu", "Market Panel", "Boost Panel", "Settings"})
      EXPECT_EQ(tree.Find(panel)->IsShown(), c.open && std::string(c.open) == panel) << panel;
    EXPECT_EQ(s.gm->currentOpenPanel, c.open ? tree.Find(c.open) : nullptr);
    EXPECT_EQ(s.Shown(s.gm->MenuButtonBack), c.menu);
    EXPECT_EQ(s.Shown(s.gm->MarketButtonBack), c.market);
    EXPECT_EQ(s.Shown(s.gm->BoostButtonBack), c.boost);
  }
}

TEST(Panels, TabsShowOnePageAtATime) {
  GameScene s;
  // Empties the list of changes left by building the scene, so that what is pending below comes
  // from TabToggle alone.
  s.rt->Changes().Clear();
  s.gm->TabToggle(s.managerTab);
  // The page already shown: the click is all that happens.
  ASSERT_EQ(s.rt->Changes().Pending().size(), 1u);
  EXPECT_EQ(s.rt->Changes().Pending()[0].kind, ChangeKind::SoundPlay);
  EXPECT_EQ(s.gm->clickSound->PlayCount(), 1);
  EXPECT_TRUE(s.managerTab->IsShown());
  EXPECT_FALSE(s.upgradeTab->IsShown());
  EXPECT_EQ(s.gm->currentOpenTab, s.managerTab);

  s.gm->TabToggle(s.upgradeTab);
  EXPECT_EQ(s.gm->clickSound->PlayCount(), 2);
  EXPECT_FALSE(s.managerTab->IsShown());
  EXPECT_TRUE(s.upgradeTab->IsShown());
  EXPECT_EQ(s.gm->currentOpenTab, s.upgradeTab);
}

// The state the start-up leaves: every setting on and applied.
void AllSettingsOn(GameScene& s) {
  // Switches and flags have to agree before a test starts: a difference between them is what
  // SaveSettings takes for a change.
  for (UiToggle* t : {s.gm->soundToggle, s.gm->musicToggle, s.gm->notificationToggle}) t->SetOn(true);
  s.gm->isSoundOn = s.gm->isMusicOn = s.gm->isNotificationOn = true;
  // Applies the volumes without writing to the store or playing the click, so the tests still
  // start from an empty store and a count of 0.
  s.gm->HandleSettings();
}

TEST(Settings, OnlyChangedSwitchesAreWritten) {
  struct Case {
    const char* name;
    bool sound, music, notification;
    std::map<std::string, PrefValue> written;
    float clickVolume, musicVolume;
    int clicks;
  };
  // The click follows the new state of the sound switch and not the old one: turning the sound off
  // saves without a click, turning only the music off still clicks. The music plays at 0.5 when
  // on, the click at 1.
  const Case cases[] = {
      {"nothing changed", true, true, true, {}, 1, 0.5f, 1},
      {"music off", true, false, true, {{"music", 0}}, 1, 0, 1},
      {"sound off", false, true, true, {{"sound", 0}}, 0, 0.5f, 0},
      {"notifications off", true, true, false, {{"notification", 0}}, 1, 0.5f, 1},
      {"all off", false, false, false, {{"sound", 0}, {"music", 0}, {"notification", 0}}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameScene s;
    AllSettingsOn(s);
    s.gm->soundToggle->SetOn(c.sound);
    s.gm->musicToggle->SetOn(c.music);
    s.gm->notificationToggle->SetOn(c.notification);
    s.gm->SaveSettings();
    // Compares the whole store, so a key written for an unchanged switch fails the case too.
    EXPECT_EQ(s.store.All(), c.written);
    EXPECT_EQ(s.gm->isSoundOn, c.sound);
    EXPECT_EQ(s.gm->isMusicOn, c.music);
    EXPECT_EQ(s.gm->isNotificationOn, c.notification);
    EXPECT_EQ(s.gm->clickSound->Volume(), c.clickVolume);
    EXPECT_EQ(s.gm->bgMusic->Volume(), c.musicVolume);
    EXPECT_EQ(s.gm->clickSound->PlayCount(), c.clicks);
    // Settings are written but not flushed here.
    EXPECT_EQ(s.store.FlushCount(), 0);
  }
}

TEST(Settings, MusicOffOnlyTurnsTheVolumeDownAndOnRestoresHalfVolume) {
  GameScene s;
  AllSettingsOn(s);
  s.gm->musicToggle->SetOn(false);
  s.gm->SaveSettings();
  EXPECT_EQ(s.gm->bgMusic->Volume(), 0.0f);
  s.gm->musicToggle->SetOn(true);
  s.gm->SaveSettings();
  EXPECT_EQ(s.gm->bgMusic->Volume(), 0.5f);
  // Turning the music on again differs from the flag saved as off, so a 1 is written; the key is
  // not removed.
  EXPECT_EQ(s.store.GetInt("music", -1), 1);
  // The music is never stopped or restarted: only its volume changed.
  for (const Change& c : s.rt->Changes().Pending())
    if (c.node == s.gm->bgMusic->Node().Id()) {
      EXPECT_EQ(c.kind, ChangeKind::SoundVolume);
    }
}

TEST(Settings, TheDropDownSwitchesTheLanguage) {
  GameScene s;
  AllSettingsOn(s);
  s.gm->languageSelector->SetValue(1);
  s.gm->SaveSettings();
  EXPECT_EQ(s.gm->languageId, 1);
  // Only the index is written on this path; SelectLanguage would have stored languageSelected as
  // well.
  EXPECT_EQ(s.store.All(), (std::map<std::string, PrefValue>{{"language", 1}}));
  EXPECT_EQ(s.title->Text(), "Oyna");
  EXPECT_EQ(s.settingsTitle->Text(), "Ayarlar");
}

TEST(Settings, ChoosingTheLanguageInUseWritesNothing) {
  GameScene s;
  AllSettingsOn(s);
  // Set directly, past SelectLanguage, so the labels keep their built texts and a needless
  // language change would show in the title.
  s.gm->languageId = 2;
  s.gm->languageSelector->SetValue(2);
  s.gm->SaveSettings();
  EXPECT_TRUE(s.store.All().empty());
  // No language change happened either.
  EXPECT_EQ(s.title->Text(), "scene title");
}

TEST(Settings, WithSoundOffPanelsAndTabsStillClickSilently) {
  GameScene s;
  AllSettingsOn(s);
  s.gm->soundToggle->SetOn(false);
  s.gm->SaveSettings();
  // Saving with the sound off played no click, so the count of 2 below comes from the panel and
  // the tab alone.
  ASSERT_EQ(s.gm->clickSound->PlayCount(), 0);
  s.gm->PanelToggle(s.menu);
  s.gm->TabToggle(s.upgradeTab);
  EXPECT_EQ(s.gm->clickSound->PlayCount(), 2);
  // Silence comes from the volume: the sound is still played each time, only at 0.
  EXPECT_EQ(s.gm->clickSound->Volume(), 0.0f);
}

TEST(Settings, RateUsOpensTheStorePageOfThePackage) {
  GameScene s;
  s.gm->RateUs();
  // Both macros are string literals joined at compile time. Comparing the whole list also shows
  // that just one page was opened.
  EXPECT_EQ(s.os.urls, std::vector<std::string>{KW_STORE_URL_PREFIX KW_PACKAGE_ID});
}

TEST(VisibilityHelpers, FollowTheirOwnNode) {
  enum class Kind { DisableOnEnable, EnableOnEnable, DisableOnDisable };
  struct Case {
    const char* name;
    Kind kind;
    bool targetBefore;
    bool showOwn;  // the own node is shown (true) or hidden (false)
    bool targetAfter;
  };
  // Each kind has one case for the change it reacts to and one for the opposite change, after
  // which the target must be as it was before.
  const Case cases[] = {
      {"hide on show", Kind::DisableOnEnable, true, true, false},
      {"hide on show ignores hiding", Kind::DisableOnEnable, true, false, true},
      {"show on show", Kind::EnableOnEnable, false, true, true},
      {"show on show ignores hiding", Kind::EnableOnEnable, false, false, false},
      {"hide on hide", Kind::DisableOnDisable, true, false, false},
      {"hide on hide ignores showing", Kind::DisableOnDisable, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameScene s;
    UiNode& root = s.rt->Tree().Root();
    UiNode& target = root.AddChild("target");
    target.SetShown(c.targetBefore);
    UiNode& own = root.AddChild("own");
    // Start from the opposite state, so the step below is a real change.
    own.SetShown(!c.showOwn);
    switch (c.kind) {
      case Kind::DisableOnEnable: own.Add<scrDisableOnEnable>().target = &target; break;
      case Kind::EnableOnEnable: own.Add<scrEnableOnEnable>().target = &target; break;
      case Kind::DisableOnDisable: own.Add<scrDisableOnDisable>().target = &target; break;
    }
    s.rt->CreatePending();
    // Set again, because creating the component may already have acted on the target, for instance
    // where its own node starts out shown.
    target.SetShown(c.targetBefore);
    own.SetShown(c.showOwn);
    EXPECT_EQ(target.IsShown(), c.targetAfter);
  }
}

TEST(VisibilityHelpers, LoadingAnimationStartsOnceBeforeTheFirstFrame) {
  GameScene s;
  UiNode& n = s.rt->Tree().Root().AddChild("loadingAnim");
  UiAnimator& anim = n.Add<UiAnimator>();
  n.Add<scrLoadingAnim>();
  s.rt->Tick(0.1);
  // The second tick is there to show that the trigger does not fire again.
  s.rt->Tick(0.1);
  EXPECT_EQ(anim.TriggerCount("isActive"), 1);
}

}  // namespace
}  // namespace kw::presentationtest

namespace kw::presentationtest {
namespace {

TEST(ShippedGame, ThePlayerChangesTheSettingsAndTheLanguage) {
  ShippedScenes s;
  s.store.SetInt("tutarial", 1);
  s.Start(1);
  s.Play(2.5);
  scrGameManager& gm = *scrGameManager::Instance();
  ASSERT_FALSE(s.Visible("loadingScreen"));
  EXPECT_EQ(gm.bgMusic->Volume(), 0.5f);

  ASSERT_TRUE(s.Press("MenuButton"));
  EXPECT_TRUE(gm.MenuButtonBack->Node().IsShown());
  ASSERT_TRUE(s.Press("settingsTab"));
  // No SaveSettings call here: changing the switch in the running scene must by itself save and
  // apply the setting.
  ASSERT_TRUE(s.rt->SetToggle(s.At("musicToggle").Id(), false));
  EXPECT_EQ(gm.bgMusic->Volume(), 0.0f);
  EXPECT_EQ(s.store.GetInt("music", -1), 0);
  // -1 is the fallback of the lookup, so the untouched sound switch has written no key.
  EXPECT_EQ(s.store.GetInt("sound", -1), -1);

  const GameData& data = ShippedData();
  const int menuId = data.TextId("menu");
  // Has to stop the test on a negative id, which the cast to size_t below would turn into a huge
  // index.
  ASSERT_GE(menuId, 0);
  ASSERT_TRUE(s.rt->SetDropdown(s.At("languageSelector").Id(), 2));
  EXPECT_EQ(gm.languageId, 2);
  EXPECT_EQ(s.store.GetInt("language", -1), 2);
  // The expected title is read from the shipped data, so a reworded translation does not break the
  // test.
  EXPECT_EQ(s.TextOf("Menu/title"), data.languages[2].text[static_cast<size_t>(menuId)]);

  // The menu button closes the menu and its highlight again.
  ASSERT_TRUE(s.Press("MenuButton"));
  EXPECT_FALSE(s.Visible("Menu"));
  EXPECT_FALSE(gm.MenuButtonBack->Node().IsShown());
}

}  // namespace
}  // namespace kw::presentationtest
