// A generator row's milestones: unit counts that speed it up and raise its income and price.
#include <array>

#include "generators/row_host.h"
#include "generators/scrDatabase.h"
#include "generators/scrGeneratorItem.h"
#include "records/numeric.h"

namespace kw {

namespace {

struct MileStoneStep {
  std::int32_t units;      // applies from this count on
  float timeFactor;        // 0: the cycle time stays
  std::int32_t bandStart;  // -1: the progress band stays
  std::int32_t bandEnd;
  std::int32_t income;
  std::int32_t handicap;
};

// Step i applies when mileStone is i, and makes it i + 1.
constexpr std::array<MileStoneStep, 9> kMileStones{{
    {5, 0.8f, 5, 25, 2, 0},
    {25, 0.9f, 25, 50, 5, 0},
    {50, 0.9f, 50, 100, 5, 1},
    {100, 0.9f, 100, 200, 5, 1},
    {200, 0.9f, 200, 300, 10, 1},
    {300, 0.0f, 300, 400, 25, 2},
    {400, 0.0f, 400, 500, 25, 2},
    {500, 0.0f, -1, -1, 25, 3},
    {1000, 0.0f, -1, -1, 25, 3},
}};

// From this milestone on the bar is full and the star stays on its last picture.
constexpr std::int32_t kFullBarFrom = 8;

}  // namespace

void scrGeneratorItem::HandleEvolotion() {
  bool applied = false;
  const std::int32_t factorBefore = incomeMultiplier;
  float timeFactor = 1;
  std::int32_t passedAt = 0;
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(kMileStones.size()); ++i) {
    const MileStoneStep& m = kMileStones[i];
    if (currentGenCount < m.units) break;
    if (mileStone != i) continue;
    applied = true;
    if (m.timeFactor != 0) {
      currentmaxProgressTime *= m.timeFactor;
      timeFactor *= m.timeFactor;
    }
    passedAt = m.units;
    if (m.bandStart >= 0) {
      preEvolveVal = m.bandStart;
      nextEvolveVal = m.bandEnd;
    }
    incomeMultiplier = SaturatingAdd(incomeMultiplier, m.income);
    genBuyHandicap = SaturatingAdd(genBuyHandicap, m.handicap);
    mileStone = i + 1;
  }
  // Once the whole step is in: refreshed between the factors, the income label would keep the
  // income before the last raise, and at start-up nothing else redraws it.
  if (applied) DisplayStuff();
  HandleBuyButton();
  if (applied && !isTutarial)
    if (RowHost* host = RowHost::Current()) host->MilestonePassed(*this, passedAt, factorBefore, incomeMultiplier, timeFactor);
}

std::int32_t scrGeneratorItem::NextMileStoneUnits() const {
  return mileStone >= 0 && mileStone < static_cast<std::int32_t>(kMileStones.size()) ? kMileStones[mileStone].units
                                                                                       : -1;
}

std::int32_t scrGeneratorItem::PreviousMileStoneUnits() const {
  return mileStone >= 1 && mileStone <= static_cast<std::int32_t>(kMileStones.size())
             ? kMileStones[mileStone - 1].units
             : 0;
}

void scrGeneratorItem::MileStoneControl() {
  if (!genEvolveProgressBar) {
    if (HasRuntime()) Logger().Info(Node().Name() + ": genEvolveProgressBar is missing!");
    return;
  }
  const RowHost* host = RowHost::Current();
  const scrDatabase* db = host ? host->Database() : nullptr;
  std::int32_t star = mileStone;
  if (mileStone >= kFullBarFrom) {
    genEvolveProgressBar->SetFill(1);
    star = kFullBarFrom;
  } else {
    const auto done = static_cast<float>(std::int64_t{currentGenCount} - preEvolveVal);
    const auto band = static_cast<float>(std::int64_t{nextEvolveVal} - preEvolveVal);
    genEvolveProgressBar->SetFill(done / band);
  }
  if (genEvolveStar && db) genEvolveStar->SetSprite(db->GetStart(star));
}

}  // namespace kw
