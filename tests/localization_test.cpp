// Text tables, translators and the language choice.
#include <gtest/gtest.h>

#include <algorithm>

#include "presentation_fixture.h"

namespace kw::presentationtest {
namespace {

// Checks how texts reach the labels: the language table gathers the scene's translators once, in
// tree order, and each language change refreshes those it gathered. The tests change the language
// through the controller's SelectLanguage, which also saves the choice, or through the table's own
// ChangeLanguage, and then read the labels. Options of GameScene leave out the start step, a
// language table or the controller, to show what is left of lookup and refresh without them.
bool Gathered(const scrLanguageDatabase& db, const UiText* label) {
  return std::any_of(db.translatorList.begin(), db.translatorList.end(),
                     [&](const scrTranslator* t) { return &t->Node() == &label->Node(); });
}

TEST(Localization, SelectLanguageSavesTheChoiceAndSwitchesEveryTranslator) {
  GameScene s;
  s.gm->SelectLanguage(2);

  EXPECT_EQ(s.store.GetInt("language", -1), 2);
  // 1 although the language is 2: this key is a mark that a choice was made, not a second copy of
  // the index.
  EXPECT_EQ(s.store.GetInt("languageSelected", -1), 1);
  EXPECT_EQ(s.gm->languageId, 2);
  EXPECT_EQ(s.gm->languageSelector->Value(), 2);
  EXPECT_EQ(s.lang->currentLanguage, LanguageEnum::German);
  EXPECT_EQ(s.title->Text(), "Spielen");
  // The settings panel was hidden when the translators were gathered.
  EXPECT_FALSE(s.settingsTitle->Node().IsShownInHierarchy());
  EXPECT_EQ(s.settingsTitle->Text(), "Einstellungen");
}

TEST(Localization, GatheringVisitsShownAndHiddenNodesInTreeOrder) {
  GameScene s;
  ASSERT_EQ(s.lang->translatorList.size(), 3u);
  EXPECT_EQ(&s.lang->translatorList[0]->Node(), &s.title->Node());
  // Gathered although its node has no label.
  EXPECT_EQ(s.lang->translatorList[1], s.bare);
  EXPECT_EQ(&s.lang->translatorList[2]->Node(), &s.settingsTitle->Node());

  // Translators that come later are not added.
  UiNode& late = s.rt->Tree().Root().AddChild("late");
  UiText& lateText = late.Add<UiText>("late");
  // Id 0 has a text in every table, so a refresh would have turned this label into "Oyna".
  late.Add<scrTranslator>().id = 0;
  s.rt->Tick(0.1);
  s.gm->SelectLanguage(1);
  EXPECT_EQ(s.lang->translatorList.size(), 3u);
  EXPECT_EQ(lateText.Text(), "late");
}

TEST(Localization, TheFirstLanguageChangeGathersWhenItComesBeforeTheTablesStartStep) {
  GameScene s({.start = false});
  s.lang->ChangeLanguage(1);
  EXPECT_EQ(s.title->Text(), "Oyna");
  EXPECT_EQ(s.settingsTitle->Text(), "Ayarlar");
  // Its own start step then gathers nothing twice.
  s.rt->Tick(0.1);
  // A second gathering would show as more than the three entries.
  EXPECT_EQ(s.lang->translatorList.size(), 3u);
}

TEST(Localization, LookupsAnswerErrorOutsideTheTables) {
  GameScene s({.tables = 2});
  struct Case {
    int id, lang;
    std::string text;
  };
  // Two tables make 0 and 1 the valid languages, so 2 is the first one outside. Ids 100 and 101
  // lie on either side of the end of a table.
  const Case cases[] = {
      {0, 0, "Play"},     {1, 1, "Ayarlar"}, {100, 1, "SATILDI"}, {0, 2, "ERROR"},
      {0, -1, "ERROR"},   {101, 0, "ERROR"}, {-1, 0, "ERROR"},    {1, 7, "ERROR"},
  };
  for (const Case& c : cases) EXPECT_EQ(s.lang->GetTranslation(c.id, c.lang), c.text) << c.id << "/" << c.lang;
}

TEST(Localization, GermanWithOnlyTwoTablesShowsErrorOnEveryTranslator) {
  GameScene s({.tables = 2});
  s.gm->SelectLanguage(2);
  EXPECT_EQ(s.title->Text(), "ERROR");
  EXPECT_EQ(s.settingsTitle->Text(), "ERROR");
  // Without a language argument the lookup takes the current one, which is now 2 even though no
  // table backs it.
  EXPECT_EQ(s.lang->GetTranslation(0), "ERROR");
}

TEST(Localization, LookupWithALanguageIgnoresTheTablesCurrentLanguage) {
  GameScene s;
  s.lang->ChangeLanguage(1);
  EXPECT_EQ(s.lang->GetTranslation(0), "Oyna");
  EXPECT_EQ(s.lang->GetTranslation(0, 2), "Spielen");
  EXPECT_EQ(s.lang->GetTranslation(0, 0), "Play");
}

TEST(Localization, ABuiltLabelKeepsItsLanguageUntilItIsBuiltAgain) {
  GameScene s;
  UiText& sold = s.rt->Tree().Root().AddChild("soldLabel").Add<UiText>();
  // This label has no translator, so no refresh reaches it; whoever sets its text has to set it
  // again after a language change.
  sold.SetText(s.lang->GetTranslation(100, s.gm->languageId));
  s.gm->SelectLanguage(1);
  EXPECT_EQ(sold.Text(), "SOLD");
  sold.SetText(s.lang->GetTranslation(100, s.gm->languageId));
  EXPECT_EQ(sold.Text(), "SATILDI");
}

TEST(Localization, ATranslatorWithoutALabelLogsAndIsSkipped) {
  GameScene s;
  // Drops what the start-up logged, so the count below belongs to this one change.
  s.log.Clear();
  s.gm->SelectLanguage(2);
  EXPECT_EQ(s.log.Count("myText is missing on GetText. So return!!!"), 1);
  // The others after it are still refreshed.
  EXPECT_EQ(s.settingsTitle->Text(), "Einstellungen");

  // A label that appears later is found at the next refresh.
  UiText& label = s.bare->Node().Add<UiText>();
  s.gm->SelectLanguage(0);
  EXPECT_EQ(label.Text(), "Shop");
  // Still 1: the second refresh found the label and had nothing to log.
  EXPECT_EQ(s.log.Count("myText is missing on GetText. So return!!!"), 1);
}

TEST(Localization, WithoutAControllerTranslatorsUseTheTableThatGatheredThem) {
  // The tutorial scene has no controller; its labels still follow its own table.
  GameScene s({.controller = false});
  s.log.Clear();
  s.lang->ChangeLanguage(1);
  const int id = s.title->Node().Get<scrTranslator>()->id;
  EXPECT_EQ(s.title->Text(), s.lang->GetTranslation(id, 1));
  // Guards the comparison above: the label must have left the text it was built with.
  EXPECT_NE(s.title->Text(), "scene title");
  EXPECT_EQ(s.log.Count("game manager is not exist yet"), 0);
  EXPECT_EQ(s.log.Count("myText is missing on GetText. So return!!!"), 1);
}

TEST(Localization, ATranslatorNoTableGatheredWarnsWithoutAController) {
  GameScene s({.controller = false});
  UiNode& late = s.rt->Tree().Root().AddChild("late");
  auto& text = late.Add<UiText>("as built");
  auto& t = late.Add<scrTranslator>();
  s.rt->CreatePending();
  s.log.Clear();
  // Neither a gathering table nor a controller can name a language here, so the label keeps its
  // text and a warning is logged.
  t.GetText();
  EXPECT_EQ(text.Text(), "as built");
  ASSERT_EQ(s.log.Count("game manager is not exist yet"), 1);
  EXPECT_EQ(s.log.Lines()[0].level, LogLevel::Warning);
}

TEST(Localization, DisplayTextShowsTheGivenTextWithoutALookup) {
  GameScene s;
  auto* t = s.title->Node().Get<scrTranslator>();
  t->DisplayText("12 RC");
  EXPECT_EQ(s.title->Text(), "12 RC");
  s.log.Clear();
  // Without a label this does nothing and stays silent, unlike a refresh, which logs the missing
  // label.
  s.bare->DisplayText("nowhere");
  EXPECT_TRUE(s.log.Lines().empty());
}

TEST(Localization, ADestroyedTranslatorIsNoLongerRefreshed) {
  GameScene s;
  // Makes sure the translator was on the list at first; otherwise the count of 2 below would prove
  // little.
  ASSERT_TRUE(Gathered(*s.lang, s.settingsTitle));
  s.rt->Destroy(*s.settings);
  EXPECT_EQ(s.lang->translatorList.size(), 2u);
  s.gm->SelectLanguage(2);
  EXPECT_EQ(s.title->Text(), "Spielen");
}

}  // namespace
}  // namespace kw::presentationtest
