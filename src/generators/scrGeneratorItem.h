// One generator row: its production cycle, price curve, purchases and milestones.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "engine/runtime.h"
#include "records/bigint.h"
#include "records/records.h"

namespace kw {

class RowTutor;

class scrGeneratorItem : public Component {
 public:
  // Scene fields and state, in declaration order.
  std::string genName;
  Sprite genAvatar;
  UiImage* genEvolveProgressBar = nullptr;
  UiImage* genEvolveStar = nullptr;
  bool isTutarial = false;
  UiAnimator* anim = nullptr;
  UiNode* closedGenPanel = nullptr;
  UiButton* buyButton = nullptr;
  UiText* genPriceText = nullptr;
  UiText* genCount = nullptr;
  UiImage* genProgressBar = nullptr;
  UiText* genTickValueText = nullptr;
  UiText* genTimerText = nullptr;
  bool isActive = false;
  bool isAutomated = false;
  std::int32_t genId = 0;
  float maxProgressTime = 0;
  float currentmaxProgressTime = 0;
  float currentProgressTime = 0;
  std::int32_t currentGenCount = 0;
  BigInt genBasePrice = 0;
  BigInt genBaseIncome = 0;
  std::int32_t genBuyMultiplier = 1;
  std::int32_t incomeMultiplier = 1;
  std::int32_t currentRecoin = 0;
  std::int32_t mileStone = 0;
  std::int32_t genBuyHandicap = 1;
  std::int32_t genPriceMultiplier = 0;
  float recoinMultiplier = 0;
  RowTutor* tutarial = nullptr;
  std::int32_t preEvolveVal = 0;
  std::int32_t nextEvolveVal = 5;
  bool isXNextOn = false;
  bool isXNextBussy = false;

  // Fourth quantity mode: the units the money paid for at the last count, and whether the
  // row shows that count (see HandleBuyButton).
  std::int32_t xNextCount = 0;

  // Lifecycle.
  void OnStart() override;
  void OnFrame() override;
  void OnLateFrame() override;
  double NextDue() const override;

  // Production cycle.
  void SetUp(Generator& record);
  void Click();
  void ActivateGenerator();
  void GenTick();
  void GenFinish(bool isIdle);
  BigInt currentIncome() const;
  BigInt DisplayedIncome() const;
  void DisplayStuff();
  void HandleClosedGenPanel();
  void SetUpTimerDisplayer(int _timer);
  static std::string SecondToTime(float v);
  int GetRemainTimer() const;
  void ChangeTimer(float _val);
  void ResetTimer();
  void ModifyIncomeMultiplier(int _val);
  void IncreaseCurrentGenCount(int _val);
  void ChangeCurrentGenCount(int _val);
  static std::array<int, 2> ModMath(float _a, float _b);

  // Buying.
  BigInt CalculateMultipleBuyPrice(int _val) const;
  BigInt UnitPrice(std::int32_t k) const;
  void BuyGen();
  void HandleBuyButton();
  void ChangeMultiplier(int _count);
  void CheckXNext(const BigInt& _currentMoney);
  FrameRoutine ICalculateXNext(BigInt _currentMoney);
  // Largest n in 0..2147483647 whose price the money pays.
  std::int32_t AffordableCount(const BigInt& money) const;
  int GetGenFromChest(int _val);

  // Milestones.
  void HandleEvolotion();
  void MileStoneControl();
  // The unit counts of the next milestone (-1 past the last) and of the one passed last (0 before the first).
  std::int32_t NextMileStoneUnits() const;
  std::int32_t PreviousMileStoneUnits() const;

  // Progression.
  BigInt GetIdleIncome(int seconds);
  void Reborn();
  BigInt GetTimedMoney(int factor) const;

  // Tutorial.
  void TutarialGenBuy(RowTutor* t);
  void RebornTutarial();
  // What both reborns do to the row itself: no units, no cycle, no manager, base factors.
  void ClearToUnbought();

 private:
  // The button inside the closed overlay, and the price label on that button.
  UiButton* ClosedPanelButton() const;
  UiText* ClosedPanelPriceText() const;
  // The cycle's bar: running, it is told its pace once and fills by itself.
  void ShowCycleFill();
  // What the running cycle's timer reads.
  int ShownSeconds() const;
  // Fourth quantity mode: buy what the counted units cost, or show one unit when none is affordable.
  void ApplyXNextCount(std::int32_t count);

  // Speed only: every money change re-prices and re-counts every row, mostly with the same
  // inputs. Each memo keeps the inputs it was worked out from and answers only while they
  // are all unchanged.
  struct CurveInputs {
    std::int32_t count = 0, handicap = 0, priceMultiplier = 0, incomeMultiplier = 0;
    BigInt basePrice, baseIncome;
  };
  CurveInputs Inputs() const;
  bool SameInputs(const CurveInputs& in) const;
  struct PriceMemo {
    bool set = false;
    CurveInputs in;
    std::int32_t units = 0;
    BigInt price;
  };
  mutable PriceMemo priceMemo_;
  // The count stays for any money in [low, high); no high when the count is at its cap.
  struct CountMemo {
    bool set = false;
    CurveInputs in;
    std::int32_t count = 0;
    BigInt low, high;
    bool capped = false;
  };
  CountMemo countMemo_;
  std::int32_t RecountAffordable(const BigInt& money);
  // The closed overlay's button and price label, looked up once: a handle stays while its node
  // lives (handles are never taken off a node), and is looked up again once the node is gone.
  template <class T>
  struct FoundHandle {
    const UiNode* from = nullptr;
    const UiNode* node = nullptr;
    int nodeId = -1;
    T* handle = nullptr;
  };
  mutable FoundHandle<UiButton> closedButton_;
  mutable FoundHandle<UiText> closedPriceText_;
  // The price label's text, formatted again only when the price changed.
  bool shownPriceSet_ = false;
  std::uint32_t shownPriceNotation_ = 0;  // the formatter's notation version of the text
  BigInt shownPrice_;
  std::string shownPriceText_;
  const std::string& PriceText(const BigInt& price);
};

}  // namespace kw
