// Purchases with money, grants, the buy buttons and the quantity modes.
#include <gtest/gtest.h>

#include <limits>

#include "generator_fixture.h"

namespace kw {
namespace {

using testing::DefiningPrice;
using testing::GeneratorScene;
using testing::TestRecord;

constexpr int kMax = std::numeric_limits<int>::max();

// Multiplies step by step in BigInt, since powers such as 10^80 are far beyond the built-in
// integers. An exponent of 0 gives 1.
BigInt Pow10(int e) {
  BigInt v = 1;
  for (int i = 0; i < e; ++i) v *= 10;
  return v;
}

// The first unit of this record costs 20, and each further one 10 more. 1000 falls to 980 through
// the overlay and to 950 through the buy button, after which the label asks for 40. Each purchase
// must also reach the store, not just the row.
TEST(GeneratorBuyingTest, APurchaseWithMoney) {
  GeneratorScene s;
  auto& g = s.SetUp(0, TestRecord(0, 0));
  s.SetMoney(1000);
  ASSERT_TRUE(s.H(0).closedButton->Interactable());

  // The first unit is bought through the closed overlay, which then goes away.
  ASSERT_TRUE(s.H(0).closedButton->Press());
  EXPECT_EQ(g.currentGenCount, 1);
  EXPECT_EQ(s.gm->currentMoney, 980);
  EXPECT_FALSE(s.H(0).closed->IsShown());
  // The buy button's animation belongs to that button, so a purchase through the overlay leaves it
  // alone.
  EXPECT_EQ(s.H(0).buyAnim->TriggerCount("click"), 0);
  // The default of -1 tells a missing key from a saved 0.
  EXPECT_EQ(s.store.GetInt("g0", -1), 1);
  EXPECT_EQ(s.db.dbGens[0].currentCount, 1);
  EXPECT_TRUE(s.gm->isFirstGeneratorBought);
  EXPECT_EQ(s.store.GetInt("isFirstGeneratorBought", 0), 1);
  EXPECT_EQ(s.clickSound->PlayCount(), 1);
  EXPECT_EQ(s.money->Text(), "980");

  ASSERT_TRUE(s.H(0).buy->Press());
  EXPECT_EQ(g.currentGenCount, 2);
  EXPECT_EQ(s.gm->currentMoney, 980 - 30);
  EXPECT_EQ(s.H(0).buyAnim->TriggerCount("click"), 1);
  EXPECT_EQ(s.store.GetInt("g0", -1), 2);
  EXPECT_EQ(s.clickSound->PlayCount(), 2);
  EXPECT_EQ(g.genPriceText->Text(), "40");
  EXPECT_EQ(g.genCount->Text(), "2");
}

TEST(GeneratorBuyingTest, NotEnoughMoneyChangesNothing) {
  GeneratorScene s;
  auto& g = s.SetUp(0, TestRecord(0, 0));
  s.SetMoney(19);
  EXPECT_FALSE(s.H(0).buy->Interactable());
  EXPECT_FALSE(s.H(0).closedButton->Interactable());
  // Called directly, past the disabled button, to show that the row itself refuses when the money
  // is short.
  g.BuyGen();
  EXPECT_EQ(g.currentGenCount, 0);
  EXPECT_EQ(s.gm->currentMoney, 19);
  EXPECT_TRUE(s.H(0).closed->IsShown());
  EXPECT_FALSE(s.store.HasKey("g0"));
  EXPECT_FALSE(s.gm->isFirstGeneratorBought);
  EXPECT_EQ(s.clickSound->PlayCount(), 0);
  // The manager's paying overload refuses as well and reports it through its return value.
  EXPECT_FALSE(s.gm->BuyGen(0, 20, 1, 0));
  // One more coin and both buttons can be pressed.
  s.SetMoney(20);
  EXPECT_TRUE(s.H(0).buy->Interactable());
  EXPECT_TRUE(s.H(0).closedButton->Interactable());
  EXPECT_EQ(s.H(0).closedPrice->Text(), "20");
}

TEST(GeneratorBuyingTest, ThePurchaseAtTheCountLimitSavesTheLimit) {
  GeneratorScene s;
  // Room for 47 more units while the mode asks for 100. The count must stop at the limit instead
  // of passing it by 53, and the price quoted for 100 is still charged in full, which leaves
  // exactly 0.
  auto& g = s.SetUp(0, TestRecord(0, kMax - 47));
  g.ChangeMultiplier(100);
  const BigInt price = g.CalculateMultipleBuyPrice(100);
  s.SetMoney(price);
  ASSERT_TRUE(s.H(0).buy->Press());
  EXPECT_EQ(g.currentGenCount, kMax);
  EXPECT_EQ(s.store.GetInt("g0", -1), kMax);
  EXPECT_EQ(s.gm->currentMoney, 0);
}

TEST(GeneratorBuyingTest, AGrantSetsTheCountWithoutPayment) {
  GeneratorScene s;
  auto& g = s.SetUp(1, TestRecord(1, 3));
  s.SetMoney(0);
  // The overload without a price sets the count rather than adding to it: 3 units become 12, not
  // 15.
  s.gm->BuyGen(1, 12);
  EXPECT_TRUE(s.log.Contains("BUYGEN"));
  EXPECT_EQ(g.currentGenCount, 12);
  EXPECT_EQ(s.store.GetInt("g1", -1), 12);
  EXPECT_EQ(g.genCount->Text(), "12");
  EXPECT_EQ(s.gm->currentMoney, 0);

  auto& closed = s.SetUp(2, TestRecord(2, 0));
  // A chest on a row without units also opens it, just as a first purchase does.
  EXPECT_EQ(closed.GetGenFromChest(4), 4);
  EXPECT_FALSE(s.H(2).closed->IsShown());
}

TEST(GeneratorBuyingTest, RowsAreFoundByGeneratorId) {
  GeneratorScene s;
  for (int i = 0; i < 3; ++i) s.SetUp(i, TestRecord(i, 1));
  EXPECT_EQ(s.gm->GetWantedGen(1), &s.Row(1));
  // Unknown ids give null, so a caller has to check before using the row.
  EXPECT_EQ(s.gm->GetWantedGen(7), nullptr);
  EXPECT_EQ(s.gm->GetWantedGen(-1), nullptr);
}

TEST(GeneratorBuyingTest, UnitsPerPurchase) {
  GeneratorScene s;
  auto& g = s.SetUp(0, TestRecord(0, 0));
  // Ten units from zero cost 20 + 30 + ... + 110 = 650, so 649 is one coin short.
  s.SetMoney(649);
  g.ChangeMultiplier(10);
  EXPECT_EQ(g.genPriceText->Text(), "650");
  EXPECT_EQ(s.H(0).closedPrice->Text(), "650");
  EXPECT_FALSE(s.H(0).buy->Interactable());
  // A negative multiplier is ignored and the previous one stays in force.
  g.ChangeMultiplier(-1);
  EXPECT_EQ(g.genBuyMultiplier, 10);
  s.SetMoney(650);
  ASSERT_TRUE(s.H(0).closedButton->Press());
  EXPECT_EQ(g.currentGenCount, 10);
  EXPECT_EQ(s.gm->currentMoney, 0);
}

TEST(GeneratorBuyingTest, TheQuantityButtonCyclesItsModes) {
  GeneratorScene s;
  for (int i = 0; i < 3; ++i) s.SetUp(i, TestRecord(i, 0));
  s.SetMoney(1000);
  // The scene starts in mode 0, so the first press leads to mode 1 and the fourth wraps back to 0.
  // The 0 units in the "max" line are not compared: there the expected number is computed for each
  // row from its own prices.
  const struct {
    int mode;
    const char* sprite;
    bool max;
    int units;
  } presses[] = {{1, "mult/10", false, 10},
                 {2, "mult/100", false, 100},
                 {3, "mult/max", true, 0},
                 {0, "mult/1", false, 1},
                 {1, "mult/10", false, 10}};
  int n = 0;
  for (const auto& p : presses) {
    ++n;
    s.gm->MultiplierButton();
    EXPECT_EQ(s.gm->currentMultiplierButtonId, p.mode) << "press " << n;
    EXPECT_EQ(s.multiplierButton->GetSprite(), p.sprite) << "press " << n;
    EXPECT_EQ(s.multiplierAnim->TriggerCount("click"), n);
    EXPECT_EQ(s.clickSound->PlayCount(), n);
    EXPECT_EQ(s.gm->isXNextOn, p.max) << "press " << n;
    for (int i = 0; i < 3; ++i) {
      auto& g = s.Row(i);
      EXPECT_EQ(g.isXNextOn, p.max) << "press " << n;
      // Works because 1000 pays for at least one unit in each row. With nothing affordable the
      // count would be 0, whereas the row would show 1.
      const int units = p.max ? g.AffordableCount(1000) : p.units;
      EXPECT_EQ(g.genBuyMultiplier, units) << "press " << n << ", row " << i;
      EXPECT_EQ(g.genPriceText->Text(), CurrentyConvert::FormatBigInt(g.CalculateMultipleBuyPrice(units)));
    }
  }
}

// The largest count whose price the money pays, counted up unit by unit.
int CountUp(const scrGeneratorItem& g, const BigInt& money) {
  BigInt spent = 0;
  long long n = 0;
  while (g.currentGenCount + n < kMax) {
    spent += DefiningPrice(g, 1, g.currentGenCount + n);
    if (spent > money) break;
    ++n;
  }
  return static_cast<int>(n);
}

TEST(GeneratorBuyingTest, AffordableCountEqualsCountingUp) {
  GeneratorScene s(1);
  // Several amounts sit just below, at and just above a total price, such as 649, 650 and 651 for
  // ten units, where an error of one unit would show.
  const long long monies[] = {0, 1, 19, 20, 21, 49, 50, 649, 650, 651, 10000, 123456, 1000000, 98765432};
  for (int c : {0, 4, 24, 26, 30, 99, 1000}) {
    auto& g = s.SetUp(0, TestRecord(0, c));
    for (long long m : monies) ASSERT_EQ(g.AffordableCount(m), CountUp(g, m)) << m << " from " << c;
  }
}

// Counting up would take too long for such sums, so the result is checked by its definition: n
// units are affordable and n + 1 are not.
TEST(GeneratorBuyingTest, AffordableCountForLargeMoney) {
  GeneratorScene s(1);
  for (int c : {0, 1000}) {
    auto& g = s.SetUp(0, TestRecord(0, c));
    for (int e : {15, 18, 20, 22, 25}) {
      const BigInt money = Pow10(e);
      const int n = g.AffordableCount(money);
      EXPECT_LE(g.CalculateMultipleBuyPrice(n), money) << "1e" << e << " from " << c;
      // At the limit a further unit cannot be bought at all, so the upper bound applies only below
      // it.
      if (n < kMax - c) {
        EXPECT_GT(g.CalculateMultipleBuyPrice(n + 1), money) << "1e" << e << " from " << c;
      }
    }
    // Enough money for everything: as many as the count can still take.
    EXPECT_EQ(g.AffordableCount(Pow10(80)), kMax - c);
  }
  auto& full = s.SetUp(0, TestRecord(0, kMax));
  EXPECT_EQ(full.AffordableCount(Pow10(80)), 0);
}

TEST(GeneratorBuyingTest, TheFourthModeBuysWhatTheMoneyPaysFor) {
  GeneratorScene s;
  auto& g = s.SetUp(0, TestRecord(0, 0));
  s.SetMoney(650);
  // Three presses go from mode 0 to mode 3, the one that buys as many units as the money allows.
  for (int i = 0; i < 3; ++i) s.gm->MultiplierButton();
  ASSERT_TRUE(g.isXNextOn);
  EXPECT_FALSE(g.isXNextBussy);
  EXPECT_EQ(g.genBuyMultiplier, 10);
  EXPECT_EQ(g.genPriceText->Text(), "650");
  EXPECT_TRUE(s.H(0).closedButton->Interactable());

  ASSERT_TRUE(s.H(0).closedButton->Press());
  EXPECT_EQ(g.currentGenCount, 10);
  EXPECT_EQ(s.gm->currentMoney, 0);
  EXPECT_EQ(s.store.GetInt("g0", -1), 10);
  // Nothing left: the label shows one unit at the new count and nothing can be bought.
  EXPECT_EQ(g.genBuyMultiplier, 1);
  EXPECT_EQ(g.genPriceText->Text(), CurrentyConvert::FormatBigInt(g.CalculateMultipleBuyPrice(1)));
  EXPECT_FALSE(s.H(0).buy->Interactable());

  // Money arrives: the count follows it at the new unit count and milestones.
  s.SetMoney(100000);
  // Taken before the purchase, because buying changes both the count and the money that the result
  // depends on.
  const int units = g.AffordableCount(100000);
  ASSERT_GE(units, 2);
  EXPECT_EQ(g.genBuyMultiplier, units);
  EXPECT_TRUE(s.H(0).buy->Interactable());
  ASSERT_TRUE(s.H(0).buy->Press());
  EXPECT_EQ(g.currentGenCount, 10 + units);
  // The purchase triggers a new count from the money left over, again with 1 as its lowest value.
  EXPECT_EQ(g.genBuyMultiplier, std::max(1, g.AffordableCount(s.gm->currentMoney)));

  // Back to one unit per purchase.
  s.gm->MultiplierButton();
  EXPECT_FALSE(g.isXNextOn);
  EXPECT_FALSE(s.gm->isXNextOn);
  EXPECT_EQ(g.genBuyMultiplier, 1);
}

TEST(GeneratorBuyingTest, TheFourthModeWithNothingAffordableBuysNothing) {
  GeneratorScene s;
  auto& g = s.SetUp(0, TestRecord(0, 0));
  s.SetMoney(5);
  for (int i = 0; i < 3; ++i) s.gm->MultiplierButton();
  EXPECT_EQ(g.genBuyMultiplier, 1);
  EXPECT_EQ(g.genPriceText->Text(), "20");
  EXPECT_EQ(s.H(0).closedPrice->Text(), "20");
  EXPECT_FALSE(s.H(0).buy->Interactable());
  EXPECT_FALSE(s.H(0).closedButton->Interactable());
  // Even with money that has not been counted yet, the row does what it shows.
  s.gm->currentMoney = 1000;
  s.gm->HandleGenBuyButton();
  EXPECT_FALSE(s.H(0).closedButton->Interactable());
  g.BuyGen();
  EXPECT_EQ(g.currentGenCount, 0);
  EXPECT_EQ(s.gm->currentMoney, 1000);
  // Once counted, it buys.
  s.gm->DisplayCurrentMoney();
  EXPECT_TRUE(s.H(0).closedButton->Interactable());
}

TEST(GeneratorBuyingTest, ABusyCountIsNotStartedAgain) {
  GeneratorScene s;
  auto& g = s.SetUp(0, TestRecord(0, 0));
  g.isXNextOn = true;
  // The flag is set by hand to imitate a count in progress; CheckXNext must then return without
  // touching the multiplier, which therefore stays at 1.
  g.isXNextBussy = true;
  g.CheckXNext(650);
  EXPECT_EQ(g.genBuyMultiplier, 1);
  g.isXNextBussy = false;
  // With the flag cleared the same call counts at once: 650 pays for ten units, and the flag is
  // already free again on return.
  g.CheckXNext(650);
  EXPECT_EQ(g.genBuyMultiplier, 10);
  EXPECT_FALSE(g.isXNextBussy);
  // The routine waits one frame before it ends; nothing more happens then.
  s.Tick(0.016);
  EXPECT_EQ(g.genBuyMultiplier, 10);
}

}  // namespace
}  // namespace kw
