// Hiring managers and the manager panel's buttons.
#include "progression/managers.h"

#include <cstddef>

#include "generators/buying.h"
#include "generators/scrDatabase.h"
#include "generators/scrGeneratorItem.h"
#include "progression/progression_game.h"
#include "progression/progression_text.h"

namespace kw {

// Sells managers by index, where one index picks the button, the database entry and the generator
// row. A purchase passes the database checks and the money check, then marks the button sold,
// automates the row, takes the price and saves. The same sold and for-sale looks are reapplied in
// bulk from the database, or reset for all buttons after a reborn.
UiButton* Managers::ManagerButton(int i) const {
  if (i < 0 || static_cast<std::size_t>(i) >= f_.managerButtons.size()) return nullptr;
  return f_.managerButtons[static_cast<std::size_t>(i)];
}

void Managers::ShowManagerPrice(UiText* label, int price) const {
  if (!label) return;
  label->SetText(progression::FloatText(static_cast<float>(price)) + "$");
  label->SetColor(f_.managerNotSold);
}

void Managers::BuyManager(int _id) {
  scrDatabase* db = f_.dataBase;
  if (db->isManagerActivated(_id)) return;
  if (!db->isGenCanHaveManager(_id)) {
    // The id may have no button; the refusal is then silent, but the purchase still stops.
    if (UiButton* b = ManagerButton(_id)) game_.RefusedNeedGenerator(*b, _id);
    return;
  }
  const int price = db->GetManagerPrice(_id);
  // Exact money is enough. With 300 in hand and a price of 500 the refusal reports 200 missing.
  if (BigInt(price) > f_.currentMoney) {
    owner_.Logger().Info("Manager is expensive");
    if (UiButton* b = ManagerButton(_id)) game_.RefusedNeedMoney(*b, BigInt(price) - f_.currentMoney);
    return;
  }
  db->BuyManager(_id);
  HandleManagerButton(_id);
  if (scrGeneratorItem* row = rows_.GetWantedGen(_id)) {
    row->isAutomated = true;
    // An idle row that owns at least one generator is started here; a row already active is left
    // to run.
    if (!row->isActive && row->currentGenCount >= 1) row->ActivateGenerator();
  }
  f_.currentMoney -= price;
  game_.MoneyChanged();
  game_.SaveAll();
}

void Managers::HandleManagerButton(int _val) {
  UiButton* button = ManagerButton(_val);
  if (!button) return;
  if (UiText* label = progression::ButtonLabel(button)) {
    label->SetText(progression::BoughtLabel(game_));
    label->SetColor(f_.managerSold);
  }
  button->SetInteractable(false);
}

void Managers::GetManagerPrices() {
  for (std::size_t i = 0; i < f_.managerButtons.size(); ++i) {
    const int id = static_cast<int>(i);
    if (f_.dataBase->isManagerActivated(id)) {
      HandleManagerButton(id);
    } else {
      ShowManagerPrice(progression::ButtonLabel(f_.managerButtons[i]), f_.dataBase->GetManagerPrice(id));
    }
  }
}

// Puts every button back on sale without asking the database, so the hired flags must be cleared
// separately, as Reborn does beforehand.
void Managers::ClearManagers() {
  for (std::size_t i = 0; i < f_.managerButtons.size(); ++i) {
    UiButton* button = f_.managerButtons[i];
    if (!button) continue;
    ShowManagerPrice(progression::ButtonLabel(button), f_.dataBase->GetManagerPrice(static_cast<int>(i)));
    button->SetInteractable(true);
  }
}

}  // namespace kw
