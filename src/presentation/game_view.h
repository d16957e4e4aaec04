// What the presentation reads of the game in play: read-only views of the controller's own
// fields, so that a label drawn from them never changes the game and a field the scene sets
// later is seen as it is.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui.h"
#include "records/ProfilAvatar.h"
#include "records/bigint.h"
#include "records/records.h"

namespace kw {

class scrDatabase;
class scrGeneratorItem;
class scrLanguageDatabase;
class scrStatistics;
class scrTcControl;

struct GameView {
  // The game in play; none before its controller is created (the tutorial scene has none).
  static const GameView* Current() { return current; }
  // Set by the controller for as long as it is the one in play.
  static void SetCurrent(const GameView* view) { current = view; }

  // Text `id` in the player's language; empty without a language table.
  std::string Translation(int id) const;

  const std::vector<scrGeneratorItem*>& gens;
  const BigInt& currentMoney;
  const std::int32_t& currentRecoin;
  const std::int32_t& teslaCoin;
  const float& cumulatedRecoin;
  const BigInt& currentLevel;
  const BigInt& currentIdleIncome;
  const float& currentBoostDuration;
  const std::int32_t& boostIncomeMultipler;
  const bool& isSoundOn;
  const std::int32_t& languageId;
  scrLanguageDatabase* const& languageDatabase;
  scrDatabase* const& dataBase;
  std::vector<Upgrade>* const& playerUpgrades;
  const std::vector<UiButton*>& managerButtons;
  const std::vector<UiButton*>& upgradeButtons;
  const std::vector<ProfilAvatar>& avatarList;
  const std::vector<scrTcControl*>& tcControlList;
  UiNode* const& loadingScreen;
  UiNode* const& idlePanel;
  UiNode* const& rebornPanel;
  UiText* const& idleIncomeDisplayer;
  scrStatistics* const& statistics;

 private:
  static inline const GameView* current = nullptr;
};

}  // namespace kw
