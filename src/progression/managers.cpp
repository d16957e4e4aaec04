// Hiring managers and the manager panel's buttons.
#include <cstddef>

#include "core/scrGameManager.h"
#include "generators/scrDatabase.h"
#include "generators/scrGeneratorItem.h"
#include "presentation/feedback.h"
#include "progression/progression_text.h"

namespace kw {

namespace {

UiButton* ManagerButton(const scrGameManager& gm, int i) {
  if (i < 0 || static_cast<std::size_t>(i) >= gm.managerButtons.size()) return nullptr;
  return gm.managerButtons[static_cast<std::size_t>(i)];
}

void ShowManagerPrice(const scrGameManager& gm, UiText* label, int price) {
  if (!label) return;
  label->SetText(progression::FloatText(static_cast<float>(price)) + "$");
  label->SetColor(gm.managerNotSold);
}

}  // namespace

void scrGameManager::BuyManager(int _id) {
  if (dataBase->isManagerActivated(_id)) return;
  if (!dataBase->isGenCanHaveManager(_id)) {
    if (scrFeedback* fb = scrFeedback::Instance())
      if (UiButton* b = ManagerButton(*this, _id)) fb->Refused(*b, fb->NeedGeneratorText(_id));
    return;
  }
  const int price = dataBase->GetManagerPrice(_id);
  if (BigInt(price) > currentMoney) {
    Logger().Info("Manager is expensive");
    if (scrFeedback* fb = scrFeedback::Instance())
      if (UiButton* b = ManagerButton(*this, _id)) fb->Refused(*b, fb->NeedMoneyText(BigInt(price) - currentMoney));
    return;
  }
  dataBase->BuyManager(_id);
  HandleManagerButton(_id);
  if (scrGeneratorItem* row = GetWantedGen(_id)) {
    row->isAutomated = true;
    if (!row->isActive && row->currentGenCount >= 1) row->ActivateGenerator();
  }
  currentMoney -= price;
  DisplayCurrentMoney();
  SaveStuff();
}

void scrGameManager::HandleManagerButton(int _val) {
  UiButton* button = ManagerButton(*this, _val);
  if (!button) return;
  if (UiText* label = progression::ButtonLabel(button)) {
    label->SetText(progression::BoughtLabel(*this));
    label->SetColor(managerSold);
  }
  button->SetInteractable(false);
}

void scrGameManager::GetManagerPrices() {
  for (std::size_t i = 0; i < managerButtons.size(); ++i) {
    const int id = static_cast<int>(i);
    if (dataBase->isManagerActivated(id)) {
      HandleManagerButton(id);
    } else {
      ShowManagerPrice(*this, progression::ButtonLabel(managerButtons[i]), dataBase->GetManagerPrice(id));
    }
  }
}

void scrGameManager::ClearManagers() {
  for (std::size_t i = 0; i < managerButtons.size(); ++i) {
    UiButton* button = managerButtons[i];
    if (!button) continue;
    ShowManagerPrice(*this, progression::ButtonLabel(button), dataBase->GetManagerPrice(static_cast<int>(i)));
    button->SetInteractable(true);
  }
}

}  // namespace kw
