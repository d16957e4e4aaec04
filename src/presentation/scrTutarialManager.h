// The scripted walk-through of the tutorial scene.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "generators/row_host.h"

namespace kw {

class scrLanguageDatabase;
struct GameData;
class scrGeneratorItem;

class scrTutarialManager : public Component, public RowTutor {
 public:
  UiNode* loadingPanel = nullptr;
  UiNode* skipButton = nullptr;
  UiText* skipTutarialText = nullptr;
  scrLanguageDatabase* lb = nullptr;
  // The hints' texts in data/languages.json, in the order LanguageSelect shows them (stages
  // 1, 2, 3, 5, 6, 7, 8, 9, skip, start), and the bought manager's label.
  std::vector<int> hintTextIds;
  int soldTextId = -1;
  // Looks the ids above up by their keys.
  void FindTexts(const GameData& data);
  UiSound* clickSound = nullptr;
  scrGeneratorItem* tutarialGen = nullptr;
  UiText* currentMoneyDisplayer = nullptr;
  UiButton* buyButton = nullptr;
  UiButton* genAnim = nullptr;
  UiText* genIncome = nullptr;
  UiNode* MenuButton = nullptr;
  UiButton* managerButton = nullptr;
  UiNode* backArrow = nullptr;
  UiNode* rebornButton = nullptr;
  UiNode* managerPanel = nullptr;
  UiNode* rebornPanel = nullptr;
  UiNode* menuPanel = nullptr;
  UiText* RecoinDisplayer = nullptr;
  UiNode* stage1 = nullptr;
  UiNode* stage2 = nullptr;
  UiNode* stage3 = nullptr;
  UiNode* stage4 = nullptr;
  UiNode* stage5 = nullptr;
  UiNode* stage6 = nullptr;
  UiNode* stage7 = nullptr;
  UiNode* stage8 = nullptr;
  UiNode* stage9 = nullptr;
  UiNode* languageSelector = nullptr;
  UiText* stage1t = nullptr;
  UiText* stage2t = nullptr;
  UiText* stage3t = nullptr;
  UiText* stage5t = nullptr;
  UiText* stage6t = nullptr;
  UiText* stage7t = nullptr;
  UiText* stage8t = nullptr;
  UiText* stage9t = nullptr;
  UiText* StartGameText = nullptr;
  UiNode* currentOpenPanel = nullptr;

  void OnStart() override;
  void LanguageSelect(int l);
  void BuyGen();
  void GenFinished() override;
  void BuyManager();
  void PanelToggle(UiNode* p);
  void OpenStage5();
  void OpenStage8();
  void Reborn();
  void StartGame();
  void SkipTutarial();

  std::int32_t GenCount() const { return genCount; }
  bool ManagerBought() const { return managerBought; }
  std::int32_t FakeMoney() const { return currentMoney; }

 private:
  // Destroys the "click again" hint for good; references into it become none.
  void DestroyStage6();
  std::int32_t genCount = 0;
  bool managerBought = false;
  std::int32_t currentMoney = 0;
  std::int32_t currentLanguage = 0;

 private:
  // The manager's "sold" label in the chosen language; a language the table lacks reads English.
  std::string SoldText() const;
};

}  // namespace kw
