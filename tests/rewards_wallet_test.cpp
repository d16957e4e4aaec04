// Tesla-coin wallet, price gates and the avatar shop.
#include <gtest/gtest.h>

#include "records/CurrentyConvert.h"
#include "rewards_fixture.h"

namespace kw::test {
namespace {

// Checks the coin balance against prices, the saving of purchases and the restoring of avatars at
// start-up. Tests set the balance directly on the controller, which tells no gate;
// DisplayTeslaCoin or a spend passes it on. Begin has to run first where gates are to be refreshed
// this way, since the controller gathers them in that frame. Saved keys must be written before
// Begin for start-up to find them.
struct PriceCase {
  int balance;
  bool affordable;
};

TEST(RewardsWallet, BalanceAgainstPriceGatesAndBuys) {
  // Avatar 3 costs 9 and the shown gate stands for 5: equal is enough, one below is not.
  for (PriceCase c : {PriceCase{9, true}, PriceCase{8, false}}) {
    SCOPED_TRACE(c.balance);
    RewardsScene s;
    s.Start();
    s.Begin();
    ASSERT_EQ(s.gm->avatarList[3].price, 9);
    s.gm->teslaCoin = c.balance;
    EXPECT_EQ(s.gm->isTcEnough(9), c.affordable);

    // Shifts the same pair onto the gate's price: 9 - 4 = 5 is enough, 8 - 4 = 4 is not.
    s.gm->teslaCoin = c.balance - 4;  // against the gate's 5
    s.gm->DisplayTeslaCoin();
    EXPECT_EQ(s.shownGate->Node().Get<UiButton>()->Interactable(), c.affordable);

    // Puts the full balance back, as the gate check above lowered it.
    s.gm->teslaCoin = c.balance;
    s.gm->BuyAvatar(3);
    EXPECT_EQ(s.log.Contains("3 is expensive"), !c.affordable);
    EXPECT_EQ(s.gm->avatarList[3].isOwned, c.affordable);
    EXPECT_EQ(s.gm->teslaCoin, c.affordable ? 0 : c.balance);
    // A refused purchase must leave no trace, so these three keys have to be absent, not merely
    // unchanged. That also relies on start-up not writing them.
    EXPECT_EQ(s.store.HasKey("avatar3"), c.affordable);
    EXPECT_EQ(s.store.HasKey("teslaCoin"), c.affordable);
    EXPECT_EQ(s.store.HasKey("playerAvatar"), c.affordable);
  }
}

TEST(RewardsWallet, BuyingAvatarFourStoresItAndSelectsIt) {
  RewardsScene s;
  s.Start();
  s.Begin();
  // Picks the third language table, whose owned label is "Gekauft".
  s.gm->languageId = 2;
  s.gm->teslaCoin = 20;
  s.gm->BuyAvatar(4);

  EXPECT_EQ(s.store.GetInt("avatar4", 0), 1);
  EXPECT_EQ(s.store.GetInt("playerAvatar", -1), 4);
  // Avatar 4 costs 3 × 4 = 12, and 20 - 12 leaves 8.
  EXPECT_EQ(s.store.GetInt("teslaCoin", -1), 8);
  EXPECT_EQ(s.gm->playerAvatar->GetSprite(), RewardsScene::AvatarSprite(4));
  EXPECT_EQ(s.gm->profileAvatar->GetSprite(), RewardsScene::AvatarSprite(4));
  EXPECT_EQ(s.gm->currentTeslaCoinDisplayer->Text(), "8");
  EXPECT_TRUE(s.gm->avatarList[4].isOwned);
  EXPECT_FALSE(s.gm->avatarList[4].shopButton->Interactable());
  EXPECT_EQ(s.AvatarLabel(4)->Text(), "Gekauft");
  EXPECT_FALSE(s.AvatarIconNode(4)->IsShown());
  EXPECT_TRUE(s.ProfileButton(4)->Interactable());
  // The others are as they were.
  EXPECT_FALSE(s.ProfileButton(3)->Interactable());
  EXPECT_TRUE(s.AvatarIconNode(3)->IsShown());
}

struct SavedCase {
  int saved;
  bool owned;
};

TEST(RewardsWallet, StartUpRestoresOnlyAvatarsSavedAsOwned) {
  // Only a stored 1 means owned; 2, 0 and -1 all leave the avatar for sale at 3 × 2 = 6.
  for (SavedCase c : {SavedCase{1, true}, SavedCase{2, false}, SavedCase{0, false}, SavedCase{-1, false}}) {
    SCOPED_TRACE(c.saved);
    RewardsScene s;
    s.store.SetInt("avatar2", c.saved);
    s.Start();
    s.Begin();

    EXPECT_EQ(s.gm->avatarList[2].isOwned, c.owned);
    EXPECT_EQ(s.AvatarLabel(2)->Text(), c.owned ? "Owned" : "6");
    EXPECT_EQ(s.AvatarIconNode(2)->IsShown(), !c.owned);
    EXPECT_EQ(s.ProfileButton(2)->Interactable(), c.owned);
    // An avatar already owned cannot be bought a second time.
    EXPECT_EQ(s.gm->avatarList[2].shopButton->Interactable(), !c.owned);
    // The neighbours keep their prices.
    EXPECT_EQ(s.AvatarLabel(1)->Text(), "3");
    EXPECT_EQ(s.AvatarLabel(3)->Text(), "9");
    EXPECT_FALSE(s.gm->avatarList[3].isOwned);
  }
}

TEST(RewardsWallet, StartUpPassesLeaveTheStartingAvatarAsTheSceneSetIt) {
  RewardsScene s;
  s.store.SetInt("avatar0", 1);
  s.Start();
  // A price and a saved flag that start-up would show if it handled index 0. The label still reads
  // "scene", so the pass leaves that entry out.
  s.gm->avatarList[0].price = 7;
  s.Begin();
  EXPECT_EQ(s.AvatarLabel(0)->Text(), "scene");
  EXPECT_FALSE(s.gm->avatarList[0].isOwned);
  EXPECT_FALSE(s.ProfileButton(0)->Interactable());
  EXPECT_TRUE(s.gm->avatarList[0].shopButton->Interactable());
  EXPECT_TRUE(s.AvatarIconNode(0)->IsShown());
}

TEST(RewardsWallet, ChangeAvatarOutsideTheListChangesNothing) {
  RewardsScene s;
  s.Start();
  s.gm->playerAvatar->SetSprite("before");
  // The scene has five avatars, so -1 and 5 are the nearest indices outside 0 to 4.
  for (int index : {-1, 5}) {
    s.gm->ChangeAvatar(index);
    EXPECT_FALSE(s.store.HasKey("playerAvatar"));
    EXPECT_EQ(s.gm->playerAvatar->GetSprite(), "before");
  }
  // The lowest valid index is accepted, which shows that the bounds check does not cut off the
  // first avatar.
  s.gm->ChangeAvatar(0);
  EXPECT_EQ(s.store.GetInt("playerAvatar", -1), 0);
  EXPECT_EQ(s.gm->profileAvatar->GetSprite(), RewardsScene::AvatarSprite(0));
}

TEST(RewardsWallet, EverySpendRefreshesEveryGateIncludingHiddenOnes) {
  RewardsScene s;
  s.Start();
  s.Begin();
  UiButton* shown = s.shownGate->Node().Get<UiButton>();
  UiButton* hidden = s.hiddenGate->Node().Get<UiButton>();

  // 10 exactly meets the hidden gate's price. Spending 1 leaves 9, enough for the gate at 5 only;
  // spending 5 more leaves 4, too little for both.
  s.gm->teslaCoin = 10;
  s.gm->DisplayTeslaCoin();
  EXPECT_TRUE(shown->Interactable());
  EXPECT_TRUE(hidden->Interactable());

  s.gm->SpendTeslaCoin(1);
  EXPECT_TRUE(shown->Interactable());
  EXPECT_FALSE(hidden->Interactable());
  EXPECT_EQ(s.store.GetInt("teslaCoin", -1), 9);

  s.gm->SpendTeslaCoin(5);
  EXPECT_FALSE(shown->Interactable());
  EXPECT_EQ(s.gm->currentTeslaCoinDisplayer->Text(), "4");
}

TEST(RewardsWallet, ALargeBalanceIsShownAsAFloatButStoredExactly) {
  RewardsScene s;
  s.Start();
  // From 2^24 on, a float can no longer hold every whole number. After the spend the balance is
  // 16777217, which rounds to 16777216 for display, while the store keeps the integer.
  s.gm->teslaCoin = (1 << 24) + 2;
  s.gm->SpendTeslaCoin(1);
  EXPECT_EQ(s.store.GetInt("teslaCoin", -1), (1 << 24) + 1);
  EXPECT_EQ(s.gm->currentTeslaCoinDisplayer->Text(), CurrentyConvert::FormatFloat(16777216.0f));
}

// Begin is left out on purpose of the check: the gate has to read the balance by itself when its
// panel is shown, without the controller's refresh.
TEST(RewardsWallet, AGateRefreshesItselfWhenItsPanelOpens) {
  RewardsScene s;
  s.Start();
  UiButton* hidden = s.hiddenGate->Node().Get<UiButton>();
  s.gm->teslaCoin = 3;  // not shown: the gate has not been told
  EXPECT_TRUE(hidden->Interactable());
  s.hiddenPanel->Show();
  EXPECT_FALSE(hidden->Interactable());
  s.hiddenPanel->Hide();
  // Changed while the panel is hidden, so the gate only picks up the 10 at the next Show.
  s.gm->teslaCoin = 10;
  s.hiddenPanel->Show();
  EXPECT_TRUE(hidden->Interactable());
}

}  // namespace
}  // namespace kw::test
