// A generator row through the game's larger turns: the time away, the reborn, the tutorial's
// script and the balloon's offer.
#include <cstdint>

#include "generators/row_host.h"
#include "generators/scrGeneratorItem.h"
#include "records/numeric.h"

namespace kw {

BigInt scrGeneratorItem::GetIdleIncome(int seconds) {
  const float away = static_cast<float>(seconds);
  const float diff = currentProgressTime - away;
  if (diff > 0.1f) {
    currentProgressTime = diff;
    DisplayStuff();
    return 0;
  }

  BigInt income = 0;
  if (isAutomated) {
    // Whole cycles over the whole time away; what was left of the running one is ignored.
    const auto [cycles, rest] = ModMath(away, currentmaxProgressTime);
    income = currentIncome() * cycles;
    currentProgressTime = static_cast<float>(rest);
    if (rest != 0) isActive = true;
    if (RowHost* host = RowHost::Current()) {
      // Widened: many units times many cycles passes the 32-bit range.
      const std::int64_t units = static_cast<std::int64_t>(currentGenCount) * cycles;
      host->RecoinEarned(static_cast<float>(units) / recoinMultiplier);
    }
  } else {
    if (currentProgressTime == 0) return 0;
    if (diff > 0) {
      currentProgressTime = diff;
    } else {
      GenFinish(true);
      income = currentIncome();
    }
  }

  DisplayStuff();
  if (currentProgressTime > 0) {
    SetUpTimerDisplayer(TruncToInt(currentProgressTime));
  } else {
    if (genProgressBar) genProgressBar->SetFill(0);
    SetText(genTimerText, SecondToTime(0));
  }
  return income;
}

void scrGeneratorItem::ClearToUnbought() {
  currentProgressTime = 0;
  currentGenCount = 0;
  genBuyHandicap = 1;
  isActive = false;
  isAutomated = false;
  if (anim) anim->SetBool("isActive", false);
  incomeMultiplier = 1;
  currentmaxProgressTime = maxProgressTime;
}

void scrGeneratorItem::Reborn() {
  ClearToUnbought();
  mileStone = 0;
  preEvolveVal = 0;
  nextEvolveVal = 5;
  HandleBuyButton();
  SetUpTimerDisplayer(0);
  DisplayStuff();
  HandleClosedGenPanel();
  MileStoneControl();
}

void scrGeneratorItem::TutarialGenBuy(RowTutor* t) {
  tutarial = t;
  currentGenCount += genBuyMultiplier;
  DisplayStuff();
  if (closedGenPanel && closedGenPanel->IsShown()) {
    closedGenPanel->Hide();
  } else if (buyButton) {
    if (auto* a = buyButton->Node().Get<UiAnimator>()) a->SetTrigger("click");
  }
}

void scrGeneratorItem::RebornTutarial() {
  // Unlike the game's reborn it keeps the milestones and writes no key.
  ClearToUnbought();
  DisplayStuff();
  HandleClosedGenPanel();
}

BigInt scrGeneratorItem::GetTimedMoney(int factor) const {
  if (currentGenCount == 0) return 0;
  return currentIncome() * factor * 3;
}

}  // namespace kw
