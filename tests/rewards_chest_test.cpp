// Chests handed out batch by batch, the free chest of an advertisement, and the item shop.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "rewards_fixture.h"

namespace kw::test {
namespace {

// Reads the number between the "x" and the first space: in "x12 Gen3" the space is at index 3, so
// two characters are taken. The text must not be empty, and stoi throws if no digits follow the
// "x".
int UnitsOf(const std::string& rowText) {
  // "x<units> <name>"
  EXPECT_EQ(rowText.front(), 'x');
  return std::stoi(rowText.substr(1, rowText.find(' ') - 1));
}

struct ChestBalance {
  int balance;
  bool buys;
};

TEST(RewardsChest, BalanceEqualToThePriceBuysOneBelowOnlyLogs) {
  // Chest 0 costs 10, so the cases are the exact price and one coin less.
  for (ChestBalance c : {ChestBalance{10, true}, ChestBalance{9, false}}) {
    SCOPED_TRACE(c.balance);
    RewardsScene s;
    s.Start();
    // A chest takes two draws per batch: first the number of units, then the generator. Here that
    // is one unit for generator 2.
    s.random.Push(1);
    s.random.Push(2);
    s.gm->teslaCoin = c.balance;
    s.gm->ChestButton(0);
    // The click is heard whether or not the purchase goes through.
    EXPECT_EQ(s.gm->clickSound->PlayCount(), 1);
    EXPECT_EQ(s.log.Contains("you can't buy this"), !c.buys);
    EXPECT_EQ(s.gm->teslaCoin, c.buys ? 0 : c.balance);
    EXPECT_EQ(s.gm->chestPanel->IsShown(), c.buys);
    EXPECT_EQ(s.ChestRows().size(), c.buys ? 1u : 0u);
    // A refusal must not write the balance; the key appears only after coins were spent.
    EXPECT_EQ(s.store.HasKey("teslaCoin"), c.buys);
  }
}

TEST(RewardsChest, OneUnitChestShowsOneRowThenTheClaimButtonAfterOnePause) {
  RewardsScene s;
  s.Start();
  s.Begin();
  s.random.Push(1);  // batch
  s.random.Push(2);  // generator
  s.gm->teslaCoin = 10;
  // A scroll position left over from earlier use, which opening the chest has to reset.
  s.gm->chestContent->SetLocalPosition({0, -300, 0});
  s.gm->ChestButton(0);

  auto rows = s.ChestRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0]->IsShown());
  EXPECT_EQ(s.RowText(rows[0]), "x1 Gen2");
  EXPECT_EQ(s.RowSprite(rows[0]), RewardsScene::GenSprite(2));
  // The template keeps its own look.
  EXPECT_EQ(s.gm->chestItemMold->info->Text(), "");
  EXPECT_EQ(s.gm->chestItemMold->icon->GetSprite(), "");
  EXPECT_EQ(s.gm->chestContent->LocalPosition().y, 0);
  EXPECT_EQ(s.gm->chestAnimSfx->PlayCount(), 1);
  EXPECT_EQ(s.rows[2]->currentGenCount, 1);

  UiNode& claim = s.gm->chestClaimButton->Node();
  EXPECT_FALSE(claim.IsShown());
  // Two half pauses show that the claim button waits for the full pause, even though the only
  // batch was handed out at once.
  s.rt->Tick(RewardsScene::kChestPause / 2);
  EXPECT_FALSE(claim.IsShown());
  s.rt->Tick(RewardsScene::kChestPause / 2);
  EXPECT_TRUE(claim.IsShown());
  // The pause that reveals the button must not bring another row.
  EXPECT_EQ(s.ChestRows().size(), 1u);

  s.gm->ClaimChestReward();
  EXPECT_FALSE(s.gm->chestPanel->IsShown());
  EXPECT_EQ(s.gm->chestClaimSfx->PlayCount(), 1);
}

TEST(RewardsChest, EmptyChestShowsThePanelAndTheClaimButtonAtOnce) {
  RewardsScene s;
  s.Start();
  // Hidden first, so that finding it shown below is the work of the purchase. With nothing to hand
  // out there is no pause to wait for, and the test runs no tick.
  s.gm->chestClaimButton->Node().Hide();
  s.gm->teslaCoin = 4;
  s.gm->ChestButton(1);
  EXPECT_TRUE(s.gm->chestPanel->IsShown());
  EXPECT_TRUE(s.gm->chestClaimButton->Node().IsShown());
  EXPECT_TRUE(s.ChestRows().empty());
  EXPECT_EQ(s.gm->chestAnimSfx->PlayCount(), 0);
  for (auto* row : s.rows) EXPECT_EQ(row->currentGenCount, 0);
}

TEST(RewardsChest, BatchesAddUpToTheChestWhateverTheDraws) {
  // Different seeds split the chest differently. Only what holds for any split is checked: the
  // total, one line per generator, and the pace of the rows.
  for (unsigned seed : {1u, 2u, 7u, 42u, 2026u}) {
    SCOPED_TRACE(seed);
    RewardsScene s(RewardsScene::Seeded(seed));
    s.Start();
    s.Begin();
    s.gm->teslaCoin = 30;
    s.gm->ChestButton(3);

    int ticks = 0;
    size_t rowsBefore = 0;
    // The limit of 200 ends the loop if the claim button never appears, and the ASSERT after it
    // then reports the failure.
    while (!s.gm->chestClaimButton->Node().IsShown() && ticks < 200) {
      // One new row per pause, never more.
      EXPECT_LE(s.ChestRows().size(), rowsBefore + 1);
      rowsBefore = s.ChestRows().size();
      s.rt->Tick(RewardsScene::kChestPause);
      ++ticks;
    }
    ASSERT_TRUE(s.gm->chestClaimButton->Node().IsShown());
    auto rows = s.ChestRows();
    // One line per generator: a batch for a generator already listed adds to its line.
    EXPECT_LE(static_cast<int>(rows.size()), ticks);
    std::set<std::string> names;
    int sum = 0;
    for (auto* r : rows) {
      const std::string text = s.RowText(r);
      // insert reports false for a name it already holds, so two lines for one generator fail
      // here.
      EXPECT_TRUE(names.insert(text.substr(text.find(' ') + 1)).second) << text;
      sum += UnitsOf(text);
    }
    EXPECT_EQ(sum, 25);
    // The rows are only the display. The units really given to the generators must come to the
    // same 25.
    int granted = 0;
    for (auto* row : s.rows) granted += row->currentGenCount;
    EXPECT_EQ(granted, 25);
  }
}

TEST(RewardsChest, BatchesForOneGeneratorShareItsLine) {
  RewardsScene s;
  s.Start();
  s.Begin();
  s.gm->teslaCoin = 30;
  for (int d : {1, 3, 2, 0, 1, 3}) s.random.Push(d);  // one to Gen3, two to Gen0, one more to Gen3
  s.gm->ChestButton(3);
  // Three batches need just two pauses. After them the third has gone to Gen3, which keeps its
  // first place and grows from 1 to 2 instead of getting a third row.
  for (int i = 0; i < 2; ++i) s.rt->Tick(RewardsScene::kChestPause);  // the first batch comes at once
  auto rows = s.ChestRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(s.RowText(rows[0]), "x2 Gen3");
  EXPECT_EQ(s.RowText(rows[1]), "x2 Gen0");
  EXPECT_EQ(s.rows[3]->currentGenCount, 2);
}

TEST(RewardsChest, BuyingAChestClearsThePreviousRowsFirst) {
  RewardsScene s;
  s.Start();
  s.Begin();
  s.gm->teslaCoin = 30;
  // Draws in pairs: one unit for generator 0, then one for generator 4.
  for (int d : {1, 0, 1, 4}) s.random.Push(d);  // two batches of one
  s.gm->ChestButton(2);
  s.rt->Tick(RewardsScene::kChestPause);
  // The second row came with the first pause; this one lets the chest finish before the next is
  // bought.
  s.rt->Tick(RewardsScene::kChestPause);
  ASSERT_EQ(s.ChestRows().size(), 2u);

  s.random.Push(1);
  s.random.Push(5);
  s.gm->ChestButton(0);
  auto rows = s.ChestRows();
  // One row, not three: the old rows are gone as soon as the new chest opens, without waiting for
  // a tick.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(s.RowText(rows[0]), "x1 Gen5");
}

TEST(RewardsChest, FreeChestGrantsOneUnitOfOneOfTheFirstFourGenerators) {
  std::set<int> picked;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    RewardsScene s(RewardsScene::Seeded(seed));
    s.Start();
    s.gm->chestClaimButton->Node().Hide();
    // Gives generator 1 some units, so the check below shows that the free unit is added to what
    // is owned and does not replace it.
    s.rows[1]->currentGenCount = 3;
    s.gm->GetChestRewardFromAd();

    auto rows = s.ChestRows();
    ASSERT_EQ(rows.size(), 1u);
    // Stays -1 when the row's text matches no generator with exactly one unit, which the ASSERT
    // then reports.
    int id = -1;
    for (int i = 0; i < 6; ++i)
      if (s.RowText(rows[0]) == "x1 " + RewardsScene::Name(i)) id = i;
    ASSERT_GE(id, 0) << s.RowText(rows[0]);
    EXPECT_LT(id, 4);
    picked.insert(id);
    EXPECT_EQ(s.RowSprite(rows[0]), RewardsScene::GenSprite(id));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s.rows[i]->currentGenCount, (i == 1 ? 3 : 0) + (i == id ? 1 : 0));
    EXPECT_TRUE(s.gm->chestPanel->IsShown());
    // The button was hidden before the call, and the free chest does not reveal it at once.
    EXPECT_FALSE(s.gm->chestClaimButton->Node().IsShown());
    EXPECT_EQ(s.gm->chestAnimSfx->PlayCount() + s.gm->clickSound->PlayCount(), 0);
  }
  // Generators nobody owns are among the picks too.
  EXPECT_GT(picked.size(), 1u);
}

TEST(RewardsChest, WatchingTheChestAdOpensTheFreeChest) {
  RewardsScene s;
  s.Start();
  // Fixes the pick of the free chest to generator 0. It takes this one draw, since the number of
  // units is fixed at one.
  s.random.Push(0);
  s.gm->WatchChestAd();
  EXPECT_EQ(s.gm->clickSound->PlayCount(), 1);
  EXPECT_EQ(s.ads.FirstShows(), 1);
  ASSERT_EQ(s.ChestRows().size(), 1u);
  EXPECT_EQ(s.RowText(s.ChestRows()[0]), "x1 Gen0");
  EXPECT_EQ(s.rows[0]->currentGenCount, 1);
}

TEST(RewardsShop, RecoinItemRaisesRecoinEverywhere) {
  RewardsScene s;
  s.Start();
  s.gm->currentRecoin = 5;
  s.gm->teslaCoin = 10;  // the price exactly
  s.gm->ItemShopButton(1);
  EXPECT_EQ(s.gm->teslaCoin, 0);
  EXPECT_EQ(s.store.GetInt("teslaCoin", -1), 0);
  EXPECT_EQ(s.gm->currentRecoin, 15);
  // The rows keep their own copy of the recoin and must be told about the purchase as well.
  for (auto* row : s.rows) EXPECT_EQ(row->currentRecoin, 15);
  EXPECT_EQ(s.gm->clickSound->PlayCount(), 0);
}

struct MoneyItemCase {
  int balance;
  bool bought;
};

TEST(RewardsShop, MoneyItemPaysIntoTheBalanceWhenAffordable) {
  // Item 0 costs 50 and pays 1000.
  for (MoneyItemCase c : {MoneyItemCase{60, true}, MoneyItemCase{50, true}, MoneyItemCase{12, false}}) {
    SCOPED_TRACE(c.balance);
    RewardsScene s;
    s.Start();
    s.gm->currentMoney = 7;
    s.gm->teslaCoin = c.balance;
    s.gm->ItemShopButton(0);
    EXPECT_EQ(s.log.Contains("Not Enough: 50/" + std::to_string(c.balance)), !c.bought);
    EXPECT_EQ(s.gm->teslaCoin, c.bought ? c.balance - 50 : c.balance);
    EXPECT_EQ(s.gm->currentMoney, BigInt(c.bought ? 1007 : 7));
    EXPECT_EQ(s.store.HasKey("teslaCoin"), c.bought);
  }
}

TEST(RewardsShop, TeslaCoinItemIsNotSoldForNothing) {
  RewardsScene s;
  s.Start();
  // Item 2 would pay in the shop's own currency. Pressing it must leave the balance as it was and
  // write nothing to the store.
  s.gm->teslaCoin = 5;
  s.gm->ItemShopButton(2);
  EXPECT_EQ(s.gm->teslaCoin, 5);
  EXPECT_FALSE(s.store.HasKey("teslaCoin"));
}

TEST(RewardsShop, ShopScrollReturnsToTheStart) {
  RewardsScene s;
  s.Start();
  UiNode& content = s.gm->chestPanel->AddChild("shopContent");
  // Both axes start off zero, so the reset has to cover the sideways offset as well as the
  // vertical scroll.
  content.SetLocalPosition({4, -120, 0});
  s.gm->FixShopScroll(&content);
  EXPECT_EQ(content.LocalPosition().x, 0);
  EXPECT_EQ(content.LocalPosition().y, 0);
}

}  // namespace
}  // namespace kw::test
