// Hiring managers and the manager panel's buttons.
#pragma once
#include <vector>

#include "engine/runtime.h"
#include "records/bigint.h"

namespace kw {

class Buying;
class ProgressionGame;
class scrDatabase;

class Managers {
 public:
  // Views of the controller's fields, so a scene or a test that sets those sets these.
  struct Fields {
    BigInt& currentMoney;
    scrDatabase* const& dataBase;
    const std::vector<UiButton*>& managerButtons;
    const Color& managerSold;
    const Color& managerNotSold;
  };
  Managers(const Component& owner, ProgressionGame& game, const Buying& rows, Fields fields)
      : owner_(owner), game_(game), rows_(rows), f_(fields) {}

  void BuyManager(int _id);
  void HandleManagerButton(int _val);
  void GetManagerPrices();
  void ClearManagers();

 private:
  UiButton* ManagerButton(int i) const;
  void ShowManagerPrice(UiText* label, int price) const;

  const Component& owner_;
  ProgressionGame& game_;
  const Buying& rows_;
  Fields f_;
};

}  // namespace kw
