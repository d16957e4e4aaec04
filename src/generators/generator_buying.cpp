// A generator row's price curve, its purchases and the fourth quantity mode.
#include <algorithm>
#include <limits>

#include "core/scrGameManager.h"
#include "generators/generator_util.h"
#include "generators/scrGeneratorItem.h"
#include "presentation/CurrentyConvert.h"

namespace kw {

namespace {

// Units from which the generator's own income enters the price.
constexpr std::int64_t kIncomeTermFrom = 26;

// F(m) with sum over k in [a, b] of (k / 10 + 1) = F(b + 1) − F(a), for any a ≤ b + 1, with the
// truncating division of the defining sum. For m ≥ 0 it sums k in [0, m): whole blocks of ten
// give 10 × (1 + ... + q), the partial block r × (q + 1).
std::int64_t TenthSteps(std::int64_t m) {
  if (m >= 0) {
    const std::int64_t q = m / 10, r = m % 10;
    return (q + 1) * (5 * q + r);
  }
  // Below zero k = −j has the step 1 − j / 10, so the sum over [m, 0) is 2M + 1 − F(M + 1).
  const std::int64_t M = -m;
  return TenthSteps(M + 1) - 2 * M - 1;
}

// (a + 1) + (a + 2) + ... + (a + n), halving whichever factor is even so nothing overflows.
std::int64_t LinearSteps(std::int64_t a, std::int64_t n) {
  const std::int64_t pairSum = 2 * a + n + 1;
  return n % 2 == 0 ? (n / 2) * pairSum : n * (pairSum / 2);
}

}  // namespace

BigInt scrGeneratorItem::UnitPrice(std::int32_t k) const {
  const std::int32_t step = k / 10 + 1;
  BigInt price = genBasePrice * (static_cast<std::int64_t>(k) + 1) * genBuyHandicap + genBasePrice * step;
  if (k >= kIncomeTermFrom) price += currentIncome() * genPriceMultiplier * step;
  return price;
}

BigInt scrGeneratorItem::CalculateMultipleBuyPrice(int _val) const {
  if (_val <= 0) return 0;
  // Units k = a .. b, in 64 bits: a count near the 32-bit limit plus a large quantity passes it.
  const std::int64_t n = _val;
  const std::int64_t a = currentGenCount;
  const std::int64_t b = a + n - 1;
  BigInt price = genBasePrice * (BigInt(genBuyHandicap) * LinearSteps(a, n) + (TenthSteps(b + 1) - TenthSteps(a)));
  const std::int64_t from = std::max(a, kIncomeTermFrom);
  if (from <= b) price += currentIncome() * genPriceMultiplier * (TenthSteps(b + 1) - TenthSteps(from));
  return price;
}

std::int32_t scrGeneratorItem::AffordableCount(const BigInt& money) const {
  // No more than the count can still take.
  const std::int64_t cap =
      std::clamp<std::int64_t>(std::int64_t{std::numeric_limits<std::int32_t>::max()} - currentGenCount, 0,
                               std::numeric_limits<std::int32_t>::max());
  auto pays = [&](std::int64_t n) { return CalculateMultipleBuyPrice(static_cast<int>(n)) <= money; };
  if (cap == 0 || !pays(1)) return 0;
  // Double until the money falls short (or the cap is reached), then halve the gap.
  std::int64_t lo = 1, hi = 0;
  while (hi == 0) {
    if (lo == cap) return static_cast<std::int32_t>(cap);
    const std::int64_t next = std::min(lo * 2, cap);
    if (pays(next))
      lo = next;
    else
      hi = next;
  }
  while (hi - lo > 1) {
    const std::int64_t mid = lo + (hi - lo) / 2;
    if (pays(mid))
      lo = mid;
    else
      hi = mid;
  }
  return static_cast<std::int32_t>(lo);
}

void scrGeneratorItem::BuyGen() {
  scrGameManager* gm = scrGameManager::Instance();
  if (!gm) return;
  // In the fourth mode with nothing affordable the button shows one unit but buys nothing.
  if (isXNextOn && xNextCount < 1) return;
  // The count paid for: the controller's money refresh recounts the fourth mode's quantity.
  const std::int32_t count = genBuyMultiplier;
  const BigInt price = CalculateMultipleBuyPrice(count);
  if (!gm->BuyGen(genId, price, count, currentGenCount)) return;
  IncreaseCurrentGenCount(count);
  HandleEvolotion();
  DisplayStuff();
  MileStoneControl();
  if (closedGenPanel && closedGenPanel->IsShown()) {
    closedGenPanel->Hide();
  } else if (buyButton) {
    if (auto* a = buyButton->Node().Get<UiAnimator>()) a->SetTrigger("click");
  }
  // The recount during the payment saw the old count and milestones.
  if (isXNextOn) CheckXNext(gm->currentMoney);
}

void scrGeneratorItem::HandleBuyButton() {
  const BigInt price = CalculateMultipleBuyPrice(genBuyMultiplier);
  const std::string text = CurrentyConvert::FormatBigInt(price);
  genutil::SetText(genPriceText, text);
  const scrGameManager* gm = scrGameManager::Instance();
  const bool affordable = gm && gm->currentMoney >= price && !(isXNextOn && xNextCount < 1);
  if (buyButton) buyButton->SetInteractable(affordable);
  if (closedGenPanel && closedGenPanel->IsShown())
    if (UiButton* b = ClosedPanelButton()) b->SetInteractable(affordable);
  genutil::SetText(ClosedPanelPriceText(), text);
}

void scrGeneratorItem::ChangeMultiplier(int _count) {
  if (_count == -1) return;
  genBuyMultiplier = _count;
  HandleBuyButton();
  DisplayStuff();
}

void scrGeneratorItem::CheckXNext(const BigInt& _currentMoney) {
  if (isXNextBussy) return;
  if (HasRuntime()) {
    StartRoutine(ICalculateXNext(_currentMoney));
  } else {
    FrameRoutine r = ICalculateXNext(_currentMoney);
    r.Resume();
  }
}

FrameRoutine scrGeneratorItem::ICalculateXNext(BigInt _currentMoney) {
  isXNextBussy = true;
  ApplyXNextCount(AffordableCount(_currentMoney));
  isXNextBussy = false;
  co_await NextFrame{};
}

void scrGeneratorItem::ApplyXNextCount(std::int32_t count) {
  xNextCount = count;
  if (!isXNextOn) return;
  genBuyMultiplier = count >= 1 ? count : 1;
  HandleBuyButton();
}

int scrGeneratorItem::GetGenFromChest(int _val) {
  ChangeCurrentGenCount(_val);
  DisplayStuff();
  MileStoneControl();
  if (closedGenPanel && closedGenPanel->IsShown()) closedGenPanel->Hide();
  // The fourth mode's quantity was counted for the old unit count.
  if (isXNextOn)
    if (const scrGameManager* gm = scrGameManager::Instance()) CheckXNext(gm->currentMoney);
  return currentGenCount;
}

}  // namespace kw
