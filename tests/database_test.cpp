// The database's start-up loads and its lookups.
#include <gtest/gtest.h>

#include <ostream>

#include <limits>

#include "core_fixture.h"

namespace kw::coretest {
namespace {

// Gives each test a fresh world with its own store and database. The order matters: keys put in
// the store before w.Start() are what the database loads, while keys written later only show what
// its methods save. Tests therefore fill the store, start the world, then check the records in
// memory and the keys in the store separately.
class Database : public ::testing::Test {
 protected:
  CoreWorld w;
  scrDatabase& Db() { return *w.db; }
};

TEST_F(Database, StartUpLoadsTheSavedRecordsByPosition) {
  PrefStore& s = *w.store;
  s.SetInt("m0", 2);  // only 1 means hired
  s.SetInt("m1", 1);
  s.SetInt("g0", 3);
  s.SetInt("g2", 7);
  s.SetInt("g3", 99);  // no such record
  s.SetInt("mt1", 5);
  w.Start();

  // The same object, not an equal copy, so a change to the records is seen through either name.
  EXPECT_EQ(Db().playerGenLevels, &Db().dbGens);
  // The key g3 above matches no record, and it must be ignored without making the list longer.
  ASSERT_EQ(Db().dbGens.size(), 3u);
  EXPECT_FALSE(Db().playerManagers[0].isActivated);
  EXPECT_TRUE(Db().playerManagers[1].isActivated);
  EXPECT_FALSE(Db().playerManagers[2].isActivated);
  EXPECT_EQ(Db().dbGens[0].currentCount, 3);
  EXPECT_EQ(Db().dbGens[1].currentCount, 0);
  EXPECT_EQ(Db().dbGens[2].currentCount, 7);
  EXPECT_EQ(Db().dbGens[0].currentTimer, 0);
  // The timer comes from its own key, mt1, and loads even though generator 1 has no units saved.
  EXPECT_EQ(Db().dbGens[1].currentTimer, 5);
  // The controller got the same record objects, so the rows saw the loaded values.
  EXPECT_EQ(w.rows[2]->currentGenCount, 7);
  // No saved key says this directly: it follows from m1, the hired manager of the same generator.
  EXPECT_TRUE(Db().dbGens[1].isAutomated);
}

TEST_F(Database, ManagerLookups) {
  w.Start();
  EXPECT_EQ(Db().GetManagerPrice(1), 5000);
  // An unknown id gets -1 as its price, and the yes-or-no lookup answers false.
  EXPECT_EQ(Db().GetManagerPrice(9), -1);
  EXPECT_FALSE(Db().isManagerActivated(9));

  Db().BuyManager(2);
  EXPECT_TRUE(Db().isManagerActivated(2));
  EXPECT_FALSE(Db().isManagerActivated(1));
  // Hiring is written to the store as part of the purchase, under the manager's id.
  EXPECT_EQ(w.store->GetInt("m2", 0), 1);

  // Hiring again writes the key again and changes nothing else.
  w.store->SetInt("m2", 0);
  // The key was set to 0 behind the database's back, so finding 1 again proves a second write and
  // not a leftover of the first.
  Db().BuyManager(2);
  EXPECT_EQ(w.store->GetInt("m2", 0), 1);
  EXPECT_TRUE(Db().isManagerActivated(2));
  EXPECT_FALSE(Db().isManagerActivated(0));

  Db().ClearManagers();
  for (const Manager& m : Db().playerManagers) EXPECT_FALSE(m.isActivated);
  EXPECT_EQ(w.store->GetInt("m2", 0), 1);  // clearing is not saving
}

TEST_F(Database, ManagerOnlyForAGeneratorWithUnits) {
  w.Start();
  EXPECT_FALSE(Db().isGenCanHaveManager(0));
  Db().IncreaseGenCount(0, 2);
  EXPECT_TRUE(Db().isGenCanHaveManager(0));
  EXPECT_FALSE(Db().isGenCanHaveManager(1));
  // An id with no record is refused like a generator without units.
  EXPECT_FALSE(Db().isGenCanHaveManager(9));
}

// The start count is given to every generator, then units are added to the one with the given id.
// expected0 is the result for generator 0; generator 1 must keep its start in each case.
struct CountCase {
  const char* what;
  int start;
  int id;
  int add;
  int expected0;
};
// Lets GoogleTest print a case by its description when it fails, instead of as raw bytes.
std::ostream& operator<<(std::ostream& o, const CountCase& c) { return o << c.what; }


class DatabaseCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(DatabaseCount, IncreaseGenCount) {
  const CountCase& c = GetParam();
  CoreWorld w;
  w.Start();
  for (Generator& g : w.db->dbGens) g.currentCount = c.start;
  w.db->IncreaseGenCount(c.id, c.add);
  EXPECT_EQ(w.db->dbGens[0].currentCount, c.expected0) << c.what;
  EXPECT_EQ(w.db->dbGens[1].currentCount, c.start) << c.what;
}

constexpr int kMax = std::numeric_limits<int>::max();

// The count stops at the top instead of wrapping to a negative number. With a 32-bit int the top
// is 2147483647: from 2147483642, adding 5 lands on it exactly, and adding 6 would overflow by one
// and must stay there. Top plus top is the largest sum possible.
INSTANTIATE_TEST_SUITE_P(Counts, DatabaseCount,
                         ::testing::Values(CountCase{"adds", 4, 0, 3, 7},
                                           CountCase{"unknown id changes nothing", 4, 9, 3, 4},
                                           CountCase{"reaches the top exactly", kMax - 5, 0, 5, kMax},
                                           CountCase{"stays at the top", kMax - 5, 0, 6, kMax},
                                           CountCase{"top plus top", kMax, 0, kMax, kMax}));

TEST_F(Database, UpgradeListFollowsTheSavedKeysAndIsCleared) {
  w.store->SetInt("u0", 1);
  w.store->SetInt("u1", 3);  // only 1 means bought
  w.Start();
  std::vector<Upgrade>& list = Db().GetUpgradeList();
  // The caller gets the database's own list, so changes made through the reference are changes to
  // the database.
  EXPECT_EQ(&list, &Db().upgradeList);
  EXPECT_TRUE(list[0].isOn);
  EXPECT_FALSE(list[1].isOn);

  EXPECT_EQ(&Db().CleanUpgradeList(), &Db().upgradeList);
  for (const Upgrade& u : Db().upgradeList) EXPECT_FALSE(u.isOn);
  // The default of -1 tells a stored 0 from a deleted key. u1 held 3, which never meant bought,
  // and is still reset to 0.
  EXPECT_EQ(w.store->GetInt("u0", -1), 0);
  EXPECT_EQ(w.store->GetInt("u1", -1), 0);
  // Asks for the list once more after the clearing, to show that no upgrade comes back on.
  for (const Upgrade& u : Db().GetUpgradeList()) EXPECT_FALSE(u.isOn);
}

TEST_F(Database, PositionLookupsHandOutCopies) {
  w.Start();
  EXPECT_EQ(Db().GetStart(4), "star/4");
  ShopItem item = Db().GetShopItem(1);
  EXPECT_EQ(item.price, 10);
  EXPECT_EQ(item.rewardValue, 20);
  EXPECT_EQ(item.type, ItemRewardType::recoin);
  item.price = 1;
  EXPECT_EQ(Db().ShopItemList[1].price, 10);
  ChestItem chest = Db().GetChestItem(1);
  EXPECT_EQ(chest.price, 50);
  EXPECT_EQ(chest.rewardValue, 120);
  chest.rewardValue = 0;
  EXPECT_EQ(Db().chestItems[1].rewardValue, 120);
}

}  // namespace
}  // namespace kw::coretest
