// A generator row's price curve, its purchases and the fourth quantity mode.
#include <algorithm>
#include <limits>

#include "generators/row_host.h"
#include "generators/scrGeneratorItem.h"
#include "records/CurrentyConvert.h"
#include "records/numeric.h"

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

// The price of n units from a fixed state, with what does not depend on n worked out once:
// the search below prices many quantities of the same row.
class PriceCurve {
 public:
  PriceCurve(const BigInt& basePrice, std::int32_t handicap, std::int64_t count, BigInt incomeWeight)
      : p_(basePrice), h_(handicap), a_(count), w_(std::move(incomeWeight)) {}

  // Units k = a .. b, in 64 bits: a count near the 32-bit limit plus a large quantity passes it.
  BigInt Price(std::int64_t n) const {
    const std::int64_t b = a_ + n - 1;
    BigInt price = p_ * (BigInt(h_) * LinearSteps(a_, n) + (TenthSteps(b + 1) - TenthSteps(a_)));
    const std::int64_t from = std::max(a_, kIncomeTermFrom);
    if (from <= b) price += w_ * (TenthSteps(b + 1) - TenthSteps(from));
    return price;
  }

  // The largest n in 1 .. cap whose price the money pays, worked out in doubles: exact up to
  // rounding, so it lands on the answer or next to it (money beyond doubles gives cap).
  std::int64_t Estimate(const BigInt& money, std::int64_t cap) const {
    const double m = money.convert_to<double>();
    const double p = p_.convert_to<double>(), w = w_.convert_to<double>();
    const std::int64_t from = std::max(a_, kIncomeTermFrom);
    auto price = [&](std::int64_t n) {
      const std::int64_t b = a_ + n - 1;
      double v = p * (static_cast<double>(h_) * static_cast<double>(LinearSteps(a_, n)) +
                      static_cast<double>(TenthSteps(b + 1) - TenthSteps(a_)));
      if (from <= b) v += w * static_cast<double>(TenthSteps(b + 1) - TenthSteps(from));
      return v;
    };
    std::int64_t lo = 1, hi = cap;
    while (lo < hi) {
      const std::int64_t mid = lo + (hi - lo + 1) / 2;
      if (price(mid) <= m)
        lo = mid;
      else
        hi = mid - 1;
    }
    return lo;
  }

 private:
  const BigInt& p_;
  std::int64_t h_;
  std::int64_t a_;
  BigInt w_;  // income × price multiplier, the weight of the income term
};

// No more units than the count can still take.
std::int64_t UnitsLeft(std::int32_t count) {
  return std::clamp<std::int64_t>(std::int64_t{std::numeric_limits<std::int32_t>::max()} - count, 0,
                                  std::numeric_limits<std::int32_t>::max());
}

}  // namespace

BigInt scrGeneratorItem::UnitPrice(std::int32_t k) const {
  const std::int32_t step = k / 10 + 1;
  BigInt price = genBasePrice * (static_cast<std::int64_t>(k) + 1) * genBuyHandicap + genBasePrice * step;
  if (k >= kIncomeTermFrom) price += currentIncome() * genPriceMultiplier * step;
  return price;
}

scrGeneratorItem::CurveInputs scrGeneratorItem::Inputs() const {
  return {currentGenCount, genBuyHandicap, genPriceMultiplier, incomeMultiplier, genBasePrice, genBaseIncome};
}

bool scrGeneratorItem::SameInputs(const CurveInputs& in) const {
  return in.count == currentGenCount && in.handicap == genBuyHandicap && in.priceMultiplier == genPriceMultiplier &&
         in.incomeMultiplier == incomeMultiplier && in.basePrice == genBasePrice && in.baseIncome == genBaseIncome;
}

BigInt scrGeneratorItem::CalculateMultipleBuyPrice(int _val) const {
  if (_val <= 0) return 0;
  PriceMemo& memo = priceMemo_;
  if (memo.set && memo.units == _val && SameInputs(memo.in)) return memo.price;
  // The income enters only from unit 26 on: below it, no need to work it out.
  const bool incomeTerm = std::int64_t{currentGenCount} + _val - 1 >= kIncomeTermFrom;
  memo.price = PriceCurve(genBasePrice, genBuyHandicap, currentGenCount,
                          incomeTerm ? BigInt(currentIncome() * genPriceMultiplier) : BigInt(0))
                   .Price(_val);
  memo.in = Inputs();
  memo.units = _val;
  memo.set = true;
  return memo.price;
}

std::int32_t scrGeneratorItem::AffordableCount(const BigInt& money) const {
  const std::int64_t cap = UnitsLeft(currentGenCount);
  const PriceCurve curve(genBasePrice, genBuyHandicap, currentGenCount, currentIncome() * genPriceMultiplier);
  auto pays = [&](std::int64_t n) { return curve.Price(n) <= money; };
  if (cap == 0 || !pays(1)) return 0;
  // From the estimate, steps doubling away from it until the answer is bracketed (lo pays,
  // hi does not), then halving the gap: two exact prices when the estimate is right.
  std::int64_t lo = curve.Estimate(money, cap), hi = 0;
  if (pays(lo)) {
    for (std::int64_t step = 1; hi == 0; step *= 2) {
      if (lo == cap) return static_cast<std::int32_t>(cap);
      const std::int64_t next = std::min(lo + step, cap);
      if (pays(next))
        lo = next;
      else
        hi = next;
    }
  } else {
    hi = lo;
    for (std::int64_t step = 1;; step *= 2) {
      const std::int64_t next = std::max<std::int64_t>(hi - step, 1);
      if (pays(next)) {
        lo = next;
        break;
      }
      hi = next;
    }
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

std::int32_t scrGeneratorItem::RecountAffordable(const BigInt& money) {
  CountMemo& memo = countMemo_;
  if (memo.set && SameInputs(memo.in) && memo.low <= money && (memo.capped || money < memo.high)) return memo.count;
  memo.count = AffordableCount(money);
  memo.in = Inputs();
  memo.capped = memo.count >= UnitsLeft(currentGenCount);
  if (!memo.capped) memo.high = CalculateMultipleBuyPrice(memo.count + 1);
  // Last, so the price memo holds the price of the count the row is about to show.
  memo.low = CalculateMultipleBuyPrice(memo.count);
  memo.set = true;
  return memo.count;
}

const std::string& scrGeneratorItem::PriceText(const BigInt& price) {
  if (!shownPriceSet_ || price != shownPrice_ || shownPriceNotation_ != CurrentyConvert::NotationVersion()) {
    shownPriceText_ = CurrentyConvert::FormatBigInt(price);
    shownPrice_ = price;
    shownPriceSet_ = true;
    shownPriceNotation_ = CurrentyConvert::NotationVersion();
  }
  return shownPriceText_;
}

void scrGeneratorItem::BuyGen() {
  RowHost* host = RowHost::Current();
  if (!host) return;
  // In the fourth mode with nothing affordable the button shows one unit but buys nothing.
  if (isXNextOn && xNextCount < 1) return;
  // The count paid for: the controller's money refresh recounts the fourth mode's quantity.
  const std::int32_t count = genBuyMultiplier;
  const BigInt price = CalculateMultipleBuyPrice(count);
  if (!host->PayForUnits(genId, price, count, currentGenCount)) return;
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
  if (isXNextOn) CheckXNext(host->Money());
}

void scrGeneratorItem::HandleBuyButton() {
  const BigInt price = CalculateMultipleBuyPrice(genBuyMultiplier);
  const std::string& text = PriceText(price);
  SetText(genPriceText, text);
  const RowHost* host = RowHost::Current();
  const bool affordable = host && host->Money() >= price && !(isXNextOn && xNextCount < 1);
  if (buyButton) buyButton->SetInteractable(affordable);
  if (closedGenPanel && closedGenPanel->IsShown())
    if (UiButton* b = ClosedPanelButton()) b->SetInteractable(affordable);
  SetText(ClosedPanelPriceText(), text);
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
  ApplyXNextCount(RecountAffordable(_currentMoney));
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
    if (const RowHost* host = RowHost::Current()) CheckXNext(host->Money());
  return currentGenCount;
}

}  // namespace kw
