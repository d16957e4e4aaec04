// The rows with no controller: a recording host stands in for the game, so what a row tells
// the rest of the game, and in which order, is all there is to see.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generators/row_host.h"
#include "generators/scrGeneratorItem.h"
#include "records/bigint.h"

namespace kw::testing {
namespace {

// Registers itself as the current host on construction, so a test creates it before its row acts.
// Each notification becomes one line in events, which lets a test compare content and order in a
// single check.
class RecordingHost : public RowHost {
 public:
  RecordingHost() { current = this; }
  ~RecordingHost() {
    // Clears the pointer only if it is still its own, so a host registered later stays in place.
    if (current == this) current = nullptr;
  }

  BigInt money = 0;
  std::vector<std::string> events;

  const BigInt& Money() const override { return money; }
  const scrDatabase* Database() const override { return nullptr; }
  bool PayForUnits(int id, const BigInt& price, int count, int countBefore) override {
    // Recorded before the money check, so a refused payment shows up in events too.
    events.push_back("pay " + std::to_string(id) + " " + ToDecimal(price) + " " + std::to_string(count) + " " +
                     std::to_string(countBefore));
    // Money equal to the price is enough and leaves 0.
    if (money < price) return false;
    money -= price;
    return true;
  }
  void CyclePaid(int id, const BigInt& income) override {
    events.push_back("paid " + std::to_string(id) + " " + ToDecimal(income));
  }
  void RecoinEarned(float amount) override { events.push_back("recoin " + std::to_string(amount)); }
  void MilestonePassed(const scrGeneratorItem& row, int units, int oldFactor, int newFactor,
                       float timeFactor) override {
    events.push_back("milestone " + std::to_string(row.genId) + " " + std::to_string(units) + " " +
                     std::to_string(oldFactor) + ">" + std::to_string(newFactor) + " " + std::to_string(timeFactor));
  }
  void MoneyChanged() override { events.push_back("money"); }
  void SaveAll() override { events.push_back("save"); }
  void UnitsGained(int, int) override { events.push_back("units"); }
  void FirstGeneratorBought() override { events.push_back("first"); }
  void SavedStateLoading(const scrDatabase&) override { events.push_back("loading"); }
  void ManagerLoaded(int) override { events.push_back("manager"); }
  void RecordsReady(std::vector<Generator>&) override { events.push_back("ready"); }
};

// Counts the finished cycles a tutorial row hands over.
class RecordingTutor : public RowTutor {
 public:
  int finished = 0;
  void GenFinished() override { ++finished; }
};

// A row of its own: base income 1, recoin divisor 4, a 10-second cycle.
void Own(scrGeneratorItem& row, int units) {
  row.genId = 2;
  row.genBaseIncome = 1;
  row.genBasePrice = 10;
  row.genPriceMultiplier = 2;
  row.recoinMultiplier = 4;
  // Base and current cycle time start out equal, as on a row with no milestone applied.
  row.maxProgressTime = row.currentmaxProgressTime = 10;
  // Setting the count applies no milestones; a test that wants them calls HandleEvolotion itself.
  row.ChangeCurrentGenCount(units);
}

TEST(RowHost, ACycleEndReportsItsIncomeBeforeTheFactorsThenTheRecoinOfItsUnits) {
  RecordingHost host;
  scrGeneratorItem row;
  Own(row, 8);
  const std::string income = ToDecimal(row.currentIncome());
  row.GenFinish(false);
  // Time away pays through the offline income: the row reports only the recoin.
  row.GenFinish(true);
  // The first call gives the payment and then 8 / 4 = 2 recoin, the second the recoin alone.
  EXPECT_EQ(host.events, (std::vector<std::string>{"paid 2 " + income, "recoin " + std::to_string(8 / 4.0f),
                                                   "recoin " + std::to_string(8 / 4.0f)}));
}

TEST(RowHost, ABuyIsPaidThroughTheHostAndARefusalChangesNothing) {
  RecordingHost host;
  scrGeneratorItem row;
  Own(row, 0);
  const BigInt price = row.CalculateMultipleBuyPrice(1);
  // One short of the price, the closest case that must be refused.
  host.money = price - 1;
  row.BuyGen();
  EXPECT_EQ(row.currentGenCount, 0);
  host.money = price;
  row.BuyGen();
  EXPECT_EQ(row.currentGenCount, 1);
  EXPECT_EQ(host.money, 0);
  const std::string pay = "pay 2 " + ToDecimal(price) + " 1 0";
  // Both attempts ask the same price from the same count of 0, which shows that the refusal left
  // the row as it was. The full comparison also rules out any further report from the row, such as
  // a save or a money refresh.
  EXPECT_EQ(host.events, (std::vector<std::string>{pay, pay}));
}

TEST(RowHost, AMilestoneIsReportedOnceWithItsFactorsButNotForTheTutorialRow) {
  RecordingHost host;
  scrGeneratorItem row;
  Own(row, 5);
  row.HandleEvolotion();
  // The second call finds the milestone already applied and must not report it again.
  row.HandleEvolotion();
  // The first milestone: income factor 1 to 3, the cycle 0.8 times as long.
  EXPECT_EQ(host.events, (std::vector<std::string>{"milestone 2 5 1>3 " + std::to_string(0.8f)}));

  scrGeneratorItem tutorialRow;
  Own(tutorialRow, 5);
  tutorialRow.isTutarial = true;
  // Both rows report to the same host, so the first row's event has to go before the check for
  // silence.
  host.events.clear();
  tutorialRow.HandleEvolotion();
  EXPECT_TRUE(host.events.empty());
}

TEST(RowHost, TheTutorialRowsCycleEndGoesToItsTutorAlone) {
  RecordingHost host;
  RecordingTutor tutor;
  scrGeneratorItem row;
  Own(row, 1);
  row.isTutarial = true;
  // Hands the row a plain pointer to its tutor. The tutor is declared before the row and so
  // outlives it.
  row.TutarialGenBuy(&tutor);
  row.GenFinish(false);
  EXPECT_EQ(tutor.finished, 1);
  // Neither income nor recoin reaches the game from a tutorial cycle.
  EXPECT_TRUE(host.events.empty());
}

}  // namespace
}  // namespace kw::testing
