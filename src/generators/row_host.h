// What a generator row and the database tell the rest of the game, and the few things they
// ask of it. The controller of the game scene answers; the tutorial scene has none, and its
// row reports to the tutorial's script alone.
#pragma once
#include <string>
#include <vector>

#include "records/bigint.h"
#include "records/records.h"

namespace kw {

class scrDatabase;
class scrGeneratorItem;

class RowHost {
 public:
  // The game in play; none before its controller is created.
  static RowHost* Current() { return current; }

  // The money the buy buttons test and the fourth quantity mode counts against.
  virtual const BigInt& Money() const = 0;
  // The database of the scene, for the milestone star pictures; may be none.
  virtual const scrDatabase* Database() const = 0;

  // A buy of `count` units of row `id` (which owned `countBefore`) for `price`: false, and
  // nothing changed, when the money does not pay it.
  virtual bool PayForUnits(int id, const BigInt& price, int count, int countBefore) = 0;
  // A cycle of row `id` ended in play and earned `income` before the game's factors.
  virtual void CyclePaid(int id, const BigInt& income) = 0;
  // Cumulated recoin the row's units produced.
  virtual void RecoinEarned(float amount) = 0;
  // A game row passed its milestone at `units`: the income factor went from `oldFactor` to
  // `newFactor` and the cycle time was multiplied by `timeFactor` (1: unchanged).
  virtual void MilestonePassed(const scrGeneratorItem& row, int units, int oldFactor, int newFactor,
                               float timeFactor) = 0;

  // The buying's own events: the money changed, everything is due on disk, row `id` gained
  // `count` units, and the first unit of the game was bought.
  virtual void MoneyChanged() = 0;
  virtual void SaveAll() = 0;
  virtual void UnitsGained(int id, int count) = 0;
  virtual void FirstGeneratorBought() = 0;

  // The database's start step: the saved state is about to be read (a damaged one is repaired
  // first), manager `id` was loaded as hired, and the generator records are ready.
  virtual void SavedStateLoading(const scrDatabase& db) = 0;
  virtual void ManagerLoaded(int id) = 0;
  virtual void RecordsReady(std::vector<Generator>& list) = 0;

 protected:
  ~RowHost() = default;
  static inline RowHost* current = nullptr;
};

// The tutorial's script, as its row sees it: told when the row's cycle ends.
class RowTutor {
 public:
  virtual void GenFinished() = 0;

 protected:
  ~RowTutor() = default;
};

}  // namespace kw
