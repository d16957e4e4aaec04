// A generator row's production cycle, its timers and its displays.
#include <cmath>
#include <cstdio>
#include <limits>

#include "generators/row_host.h"
#include "generators/scrGeneratorItem.h"
#include "records/CurrentyConvert.h"
#include "records/numeric.h"

namespace kw {

void scrGeneratorItem::OnStart() {
  // The tutorial's farm always costs the same, whatever its record says.
  if (isTutarial) genBasePrice = 10;
}

void scrGeneratorItem::OnFrame() {
  if (isActive && currentProgressTime >= 0) {
    currentProgressTime -= static_cast<float>(DeltaTime());
    GenTick();
  }
}

void scrGeneratorItem::OnLateFrame() {
  // A saved remaining time longer than a whole cycle is cut back.
  if (currentProgressTime > maxProgressTime) currentProgressTime = maxProgressTime * 0.5f;
}

double scrGeneratorItem::NextDue() const {
  if (currentProgressTime > maxProgressTime) return 0;
  if (!isActive || currentProgressTime < 0) return kNeverDue;
  // A timer scrolled out of sight waits for the cycle's end (its pay shows in the money); the
  // first frame after it comes back sets it from the time left.
  const bool timerSeen = genTimerText && genTimerText->Node().InSight();
  // A cycle started, sped up or moved since the last frame is shown in the next one.
  if (timerSeen && genTimerText->Text() != SecondToTime(static_cast<float>(ShownSeconds()))) return 0;
  if (genProgressBar && currentProgressTime > 0 && HasRuntime() &&
      !genProgressBar->OnRun(1 - currentProgressTime / currentmaxProgressTime, 1, currentProgressTime, Rt().GameTime()))
    return 0;
  if (!timerSeen) return currentProgressTime;
  // The timer shows whole seconds rounded up: it changes once the time left drops below the
  // whole second under it, and the cycle ends at 0 (below 1 s that is the same wait).
  return currentProgressTime - std::floor(currentProgressTime);
}

int scrGeneratorItem::ShownSeconds() const {
  // Whole seconds left, rounded up: 3.0 s still reads 4 until the first tick passes.
  return currentProgressTime >= 1 ? SaturatingAdd(TruncToInt(std::floor(currentProgressTime)), 1) : 1;
}

void scrGeneratorItem::SetUp(Generator& record) {
  isAutomated = record.isAutomated;
  currentGenCount = record.currentCount;
  genPriceMultiplier = record.genPriceMultiplier;
  genBasePrice = record.basePrice;
  genId = record.id;
  genName = record.genName;
  maxProgressTime = static_cast<float>(record.baseTimer);
  currentmaxProgressTime = static_cast<float>(record.baseTimer);
  genAvatar = record.avatar;
  currentProgressTime = static_cast<float>(record.currentTimer);
  genBaseIncome = record.baseIncome;

  if (genProgressBar)
    genProgressBar->SetFill(currentProgressTime > 0 ? 1 - currentProgressTime / currentmaxProgressTime : 0);
  SetUpTimerDisplayer(TruncToInt(currentProgressTime));

  if (record.currentTimer != 0) {
    // The saved cycle resumes where it stopped; the animation stays as the scene has it.
    isActive = true;
  } else if (!isActive && isAutomated && currentGenCount >= 1) {
    ActivateGenerator();
  }

  HandleClosedGenPanel();
  DisplayStuff();
  HandleBuyButton();
  recoinMultiplier = record.recoinMultiplier;
  HandleEvolotion();
  MileStoneControl();
}

void scrGeneratorItem::Click() {
  if (!isActive && currentGenCount >= 1) ActivateGenerator();
}

void scrGeneratorItem::ActivateGenerator() {
  if (anim) anim->SetBool("isActive", true);
  isActive = true;
  currentProgressTime = currentmaxProgressTime;
  // The bar's new run and the countdown start in the frame the cycle does, with the pay of the
  // one before. The countdown reads the whole seconds left rounded up, as the cycle's first tick
  // will, so a cycle's end is one frame drawn and not two.
  ShowCycleFill();
  SetText(genTimerText, SecondToTime(std::ceil(currentProgressTime)));
}

void scrGeneratorItem::GenTick() {
  if (currentProgressTime <= 0) {
    GenFinish(false);
    return;
  }
  SetUpTimerDisplayer(ShownSeconds());
}

void scrGeneratorItem::GenFinish(bool isIdle) {
  auto stopVisuals = [this] {
    isActive = false;
    if (anim) anim->SetBool("isActive", false);
    if (genProgressBar) genProgressBar->SetFill(0);
    SetText(genTimerText, SecondToTime(0));
    currentProgressTime = 0;
  };

  if (isTutarial) {
    if (tutarial) tutarial->GenFinished();
    stopVisuals();
    if (isAutomated && currentGenCount >= 1) ActivateGenerator();
    return;
  }

  stopVisuals();
  RowHost* host = RowHost::Current();
  if (!isIdle && host) host->CyclePaid(genId, currentIncome());
  if (isAutomated && currentGenCount >= 1) ActivateGenerator();
  if (host) host->RecoinEarned(static_cast<float>(currentGenCount) / recoinMultiplier);
  HandleBuyButton();
}

BigInt scrGeneratorItem::currentIncome() const {
  return BigInt(currentGenCount) * genBaseIncome * incomeMultiplier + 10 + currentGenCount / 5;
}

BigInt scrGeneratorItem::DisplayedIncome() const {
  BigInt income = currentIncome();
  return income + income * currentRecoin / 10000;
}

void scrGeneratorItem::DisplayStuff() {
  SetText(genPriceText, PriceText(CalculateMultipleBuyPrice(genBuyMultiplier)));
  SetText(genCount, CurrentyConvert::FormatFloat(static_cast<float>(currentGenCount)));
  SetText(genTickValueText, CurrentyConvert::FormatBigInt(DisplayedIncome()));
}

void scrGeneratorItem::HandleClosedGenPanel() {
  if (!closedGenPanel) return;
  SetText(ClosedPanelPriceText(), PriceText(CalculateMultipleBuyPrice(genBuyMultiplier)));
  closedGenPanel->SetShown(currentGenCount < 1);
}

namespace {

// The first T on or below `from`, remembered in `found` while its node lives; every buy-button
// refresh asks for these, and a walk with dynamic casts on each was most of its cost.
template <class T, class Found>
T* FindOnce(Found& found, const UiNode& from) {
  if (found.handle && found.from == &from && from.Tree().FindById(found.nodeId) == found.node) return found.handle;
  found.from = &from;
  found.handle = from.GetInChildren<T>();
  found.node = found.handle ? &found.handle->Node() : nullptr;
  found.nodeId = found.node ? found.node->Id() : -1;
  return found.handle;
}

}  // namespace

UiButton* scrGeneratorItem::ClosedPanelButton() const {
  return closedGenPanel ? FindOnce<UiButton>(closedButton_, *closedGenPanel) : nullptr;
}

UiText* scrGeneratorItem::ClosedPanelPriceText() const {
  UiButton* b = ClosedPanelButton();
  return b ? FindOnce<UiText>(closedPriceText_, b->Node()) : nullptr;
}

void scrGeneratorItem::ShowCycleFill() {
  if (!genProgressBar) return;
  const float fill = 1 - currentProgressTime / currentmaxProgressTime;
  if (isActive && currentProgressTime > 0 && HasRuntime())
    genProgressBar->RunFill(fill, 1, currentProgressTime, Rt().GameTime());
  else
    genProgressBar->SetFill(fill);
}

void scrGeneratorItem::SetUpTimerDisplayer(int _timer) {
  if (_timer != 0) {
    ShowCycleFill();
    SetText(genTimerText, SecondToTime(static_cast<float>(_timer)));
  } else {
    if (genProgressBar) genProgressBar->SetFill(0);
    SetText(genTimerText, SecondToTime(0));
  }
}

std::string scrGeneratorItem::SecondToTime(float v) {
  // A time span to the nearest millisecond; whole days drop out of the hours.
  double ms = std::isfinite(v) ? std::round(std::fabs(static_cast<double>(v)) * 1000.0) : 0.0;
  constexpr double kMaxMs = 9.0e18;
  long long total = static_cast<long long>(ms < kMaxMs ? ms : kMaxMs) / 1000;
  // Written digit by digit: this runs for every row in every frame.
  const int parts[3] = {static_cast<int>(total / 3600 % 24), static_cast<int>(total / 60 % 60),
                        static_cast<int>(total % 60)};
  std::string text = "00:00:00";
  for (int i = 0; i < 3; ++i) {
    text[3 * i] = static_cast<char>('0' + parts[i] / 10);
    text[3 * i + 1] = static_cast<char>('0' + parts[i] % 10);
  }
  return text;
}

int scrGeneratorItem::GetRemainTimer() const { return TruncToInt(currentProgressTime); }

void scrGeneratorItem::ChangeTimer(float _val) {
  currentmaxProgressTime *= _val;
  DisplayStuff();
}

void scrGeneratorItem::ResetTimer() { currentmaxProgressTime = maxProgressTime; }

void scrGeneratorItem::ModifyIncomeMultiplier(int _val) {
  incomeMultiplier = SaturatingAdd(incomeMultiplier, _val);
}

void scrGeneratorItem::IncreaseCurrentGenCount(int _val) {
  // The 32-bit sum read as unsigned: anything from 2147483647 up (a wrapped sum included) is full.
  std::uint32_t sum = static_cast<std::uint32_t>(currentGenCount) + static_cast<std::uint32_t>(_val);
  currentGenCount = sum >= 2147483647u ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(sum);
}

void scrGeneratorItem::ChangeCurrentGenCount(int _val) { currentGenCount = _val; }

std::array<int, 2> scrGeneratorItem::ModMath(float _a, float _b) {
  if (_b == 0) return {0, 0};
  return {TruncToInt(_a / _b), TruncToInt(std::fmod(_a, _b))};
}

}  // namespace kw
