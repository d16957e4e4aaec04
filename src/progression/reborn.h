// Reborn: cumulated recoin turned into recoin, the four ways to reborn, the reset of a free
// reborn and the recoin displays.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/runtime.h"
#include "records/bigint.h"

namespace kw {

class Managers;
class ProgressionGame;
class RecoinUpgrades;
class scrDatabase;
class scrGeneratorItem;

// The recoin: collecting the cumulated recoin, the reborn buttons' eligibility, the labels.
class Recoin {
 public:
  // Views of the controller's fields, so a scene or a test that sets those sets these.
  struct Fields {
    std::int32_t& currentRecoin;
    float& cumulatedRecoin;
    const BigInt& currentLevel;
    const std::vector<scrGeneratorItem*>& gens;
    const std::vector<UiButton*>& rebornButtons;
    const std::vector<UiNode*>& closeOnReborn;
    UiText* const& minCumRecoinRequiredDisplayer;
    UiText* const& currentCumulatedRecoinDisplayer;
    UiText* const& currentRecoinDisplayer;
    UiText* const& uppanelrecoinDisplayer;
    UiText* const& topPanelRecoinDisplayer;
  };
  Recoin(const Component& owner, Fields fields) : owner_(owner), f_(fields) {}

  void HandleRebornButtons();
  void CollectCumulatedRecoin(bool doubled);
  void CollectCumulatedRecoin(float amount);
  void DisplayCumulatedRecoin();
  void DisplayRebornCoin();
  void SendRecoinInformationToGens();
  void HideCloseOnReborn() const;

 private:
  const Component& owner_;
  Fields f_;
};

// The ways to reborn and what a free one resets.
class RebornWays {
 public:
  struct Fields {
    BigInt& currentMoney;
    BigInt& currentIdleIncome;
    const std::int32_t& teslaCoin;
    const std::int32_t& startingMoney;
    const std::vector<scrGeneratorItem*>& gens;
    scrDatabase* const& dataBase;
    UiNode* const& aysPanel;
    UiNode*& currentOpenPanel;
  };
  RebornWays(const Component& owner, ProgressionGame& game, Recoin& recoin, RecoinUpgrades& upgrades,
             Managers& managers, Fields fields)
      : owner_(owner), game_(game), recoin_(recoin), upgrades_(upgrades), managers_(managers), f_(fields) {}

  void RebornButton(bool isPremium);
  void RebornAdButton(bool isPremium);
  void RebornExtraPanel(UiNode* _panel);
  void RebornFromAd(bool isPremium);
  void Reborn();

 private:
  void Way(bool isPremium, bool doubled);
  void Finish(bool doubled, bool reset);

  const Component& owner_;
  ProgressionGame& game_;
  Recoin& recoin_;
  RecoinUpgrades& upgrades_;
  Managers& managers_;
  Fields f_;
};

}  // namespace kw
