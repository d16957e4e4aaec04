// The feedback labels: see feedback.h. Everything here is drawn from the game's state;
// the labels change only when their text does, so an idle screen records nothing.
#include "presentation/feedback.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <sstream>

#include "generators/scrDatabase.h"
#include "generators/scrGeneratorItem.h"
#include "presentation/game_view.h"
#include "presentation/scrLanguageDatabase.h"
#include "records/CurrentyConvert.h"
#include "rewards/scrTcControl.h"

namespace kw {

namespace {

constexpr float kCountSeconds = 0.6f;     // the money's count-up
constexpr float kCountStep = 1.0f / 16;   // its label moves in steps: a page sleeps between them
constexpr float kIdleCountSeconds = 1.2f;
constexpr float kFloatEvery = 0.5f;  // a fast row's payouts merge into one float at this pace
// A merged pay floats with the row's next pay: a frame drawn anyway. One that no pay took
// along (the row stopped) floats on a beat this long after the last float.
constexpr float kFloatLate = 1.0f;
constexpr float kToastSeconds = 2.8f;
constexpr std::int64_t kMicros = 1000000;

// Eased out, in 1024ths: fast at first, settling on the amount.
int Eased(float t, float total) {
  const float x = std::clamp(t / total, 0.0f, 1.0f);
  return static_cast<int>((1 - (1 - x) * (1 - x)) * 1024);
}

// "{0}", "{1}" … replaced by the arguments.
std::string Fill(std::string text, std::initializer_list<std::string> args) {
  int i = 0;
  for (const std::string& a : args) {
    const std::string mark = "{" + std::to_string(i++) + "}";
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + a.size()))
      text.replace(at, mark.size(), a);
  }
  return text;
}

std::string Money(const BigInt& v) { return CurrentyConvert::FormatBigInt(v) + "$"; }

// Amounts below a thousand keep one decimal, so that 11 every 3 s reads 3.6$/s, not 3$/s.
std::string MoneyMicros(const BigInt& micros) {
  if (micros < BigInt(1000) * kMicros) {
    char buf[32];
    const auto tenths = static_cast<long long>((micros / (kMicros / 10)).convert_to<std::int64_t>());
    std::snprintf(buf, sizeof buf, "%lld.%lld$", tenths / 10, tenths % 10);
    return buf;
  }
  return Money(micros / kMicros);
}

// Seconds until `missing` is earned at `micros` per second; none when nothing is earned.
double SecondsFor(const BigInt& missing, const BigInt& micros) {
  if (micros <= 0) return -1;
  const BigInt s = (missing * kMicros + micros - 1) / micros;
  return s > BigInt(4000000000LL) ? 4e9 : s.convert_to<double>();
}

std::string FactorText(std::int64_t recoin) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "\xC3\x97%lld.%04lld", static_cast<long long>(1 + recoin / 10000),
                static_cast<long long>(recoin % 10000));
  return buf;
}

// The row's name as its label shows it, in the language of the moment.
std::string RowName(const scrGeneratorItem& row) {
  for (const char* p : {"name", "closedGenPanel/name"})
    if (UiNode* n = row.Node().FindPath(p))
      if (auto* t = n->Get<UiText>(); t && !t->Text().empty()) return t->Text();
  return row.genName;
}

// One frame of a count-up: false (and the counter hidden) once it has run its time.
bool CountOn(float& t, float dt, float total, UiNode& counter) {
  if (t < 0) return false;
  t += dt;
  if (t < total) return true;
  t = -1;
  counter.Hide();
  return false;
}

UiAnimator& AnimatorOf(UiNode& n) {
  if (auto* a = n.Get<UiAnimator>()) return *a;
  return n.Add<UiAnimator>();
}

}  // namespace

BigInt RunningIncomeMicros(const GameView& gm) {
  BigInt total = 0;
  for (const scrGeneratorItem* row : gm.gens) {
    if (!row || row->currentGenCount < 1 || !(row->isAutomated || row->isActive)) continue;
    const double seconds = row->currentmaxProgressTime;
    if (!(seconds > 0) || !std::isfinite(seconds)) continue;
    BigInt paid = row->currentIncome();
    if (gm.currentBoostDuration > 0) paid *= gm.boostIncomeMultipler;
    if (gm.currentRecoin >= 1) paid += paid * gm.currentRecoin / 10000;
    // Cycle lengths to the microsecond, as the statistics count them.
    const double micros = std::round(seconds * 1e6);
    total += paid * 1000000000000LL / BigInt(static_cast<std::int64_t>(micros < 1 ? 1 : micros));
  }
  return total;
}

std::string DurationText(double seconds, const std::string& units) {
  std::array<std::string, 4> u{"d", "h", "m", "s"};
  std::istringstream in(units);
  for (std::string& name : u) {
    std::string w;
    if (in >> w) name = w;
  }
  const auto total = static_cast<long long>(std::ceil(std::clamp(seconds, 0.0, 4e9)));
  const std::array<long long, 4> parts{total / 86400, total / 3600 % 24, total / 60 % 60, total % 60};
  size_t first = 0;
  while (first < 3 && parts[first] == 0) ++first;
  // No-break spaces: a number never parts from its unit.
  const std::string nb = "\xC2\xA0";
  std::string text = std::to_string(parts[first]) + nb + u[first];
  if (first < 3 && parts[first + 1] != 0) text += nb + std::to_string(parts[first + 1]) + nb + u[first + 1];
  return text;
}

std::string ClockText(double seconds) {
  const auto total = static_cast<long long>(std::ceil(std::max(seconds, 0.0)));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
  return buf;
}

scrFeedback::~scrFeedback() {
  if (instance == this) instance = nullptr;
}

void scrFeedback::OnCreate() { instance = this; }

void scrFeedback::OnStart() {
  pending_.assign(rows.size(), {});
  WireRefusals();
}

const GameView* scrFeedback::Gm() const { return GameView::Current(); }

std::string scrFeedback::Tr(int id) const {
  const GameView* gm = Gm();
  return gm ? gm->Translation(id) : std::string();
}

// Nothing is celebrated under the loading cover: the start-up replays the saved milestones.
bool scrFeedback::Live() const {
  const GameView* gm = Gm();
  return gm && gm->loadingScreen && !gm->loadingScreen->IsShown();
}

void scrFeedback::OnLateFrame() {
  const GameView* gm = Gm();
  if (!gm) return;
  const float dt = static_cast<float>(DeltaTime());
  // A language or a notation chosen: every text again at once.
  if (gm->languageId != shownLanguage_ || CurrentyConvert::NotationVersion() != shownNotation_) {
    shownLanguage_ = gm->languageId;
    shownNotation_ = CurrentyConvert::NotationVersion();
    RefreshLanguage();
    refreshed_ = false;
  }
  // The sampled labels move at most once a beat, and with a frame that is drawn anyway where
  // they can: at the end of a frame that changed what they read, once a beat has passed since
  // they last moved. What changed sooner goes with the next such frame, or on the second beat
  // after the last refresh when none comes. Only frames a sleeping host ticks too (a pay, a
  // tap, the boost's next second) change what they read, so it sees what frame-by-frame play
  // does.
  const bool beat = !HasRuntime() || Rt().OnLabelBeat();
  Reading now = Read();
  const bool moved = now != frameRead_;
  const bool stale = now != refreshedRead_;
  frameRead_ = std::move(now);
  const double beatNow = Beat();
  if (!refreshed_ || !HasRuntime() || (stale && ((moved && beatNow > refreshBeat_) || beatNow >= refreshBeat_ + 2)))
    RefreshNow();
  for (size_t i = 0; i < pending_.size() && i < rows.size(); ++i) {
    Pending& p = pending_[i];
    p.since += dt;
    const bool fresh = p.fresh;
    p.fresh = false;
    // A pay after a quiet while floats at once; a fast row's run of them with a later pay.
    if (p.amount <= 0 || !rows[i].payout) continue;
    if (!(fresh && p.since >= kFloatEvery) && !(beat && p.since >= kFloatLate)) continue;
    rows[i].payout->SetText("+" + Money(p.amount));
    AnimatorOf(rows[i].payout->Node()).SetTrigger("float");
    p.amount = 0;
    p.since = 0;
  }
  CountMoney(dt);
  CountIdle(dt);
  if (toastLeft_ > 0) {
    toastLeft_ -= dt;
    if (toastLeft_ <= 0 && toast) toast->Node().Hide();
  }
}

double scrFeedback::NextDue() const {
  const GameView* gm = Gm();
  if (!gm) return kNeverDue;
  if (gm->languageId != shownLanguage_ || CurrentyConvert::NotationVersion() != shownNotation_) return 0;
  // A count-up moves every frame; money that moved starts one (or is taken in unshown).
  if (idleT_ >= 0) return 0;
  if (moneyCounter && (!moneySeen_ || gm->currentMoney != to_)) return 0;
  if (idleIncomeCounter && gm->idlePanel) {
    const bool open = gm->idlePanel->IsShownInHierarchy() && Live();
    if (open ? !idleCounted_ : idleCounted_ && !gm->idlePanel->IsShown()) return 0;
  }
  if (!refreshed_ || !HasRuntime()) return 0;
  // Changed since the last frame (a tap): the next frame notes it. Changed before and not yet
  // shown: the second beat after the last refresh. The boost's clock changes by itself once a
  // second.
  double due = kNeverDue;
  const Reading now = Read();
  if (now != frameRead_)
    due = 0;
  else if (now != refreshedRead_)
    due = Rt().ToLabelBeat((refreshBeat_ + 2) * Runtime::kLabelBeat - Rt().GameTime());
  if (gm->currentBoostDuration > 0) {
    const double d = gm->currentBoostDuration;
    due = std::min(due, d - (std::ceil(d) - 1));
  }
  if (countT_ >= 0) due = std::min<double>(due, countNext_ - countT_);
  for (size_t i = 0; i < pending_.size() && i < rows.size(); ++i) {
    const Pending& p = pending_[i];
    // A row out of sight floats nothing the player sees; its pays go with its next one.
    if (p.amount <= 0 || !rows[i].payout || !rows[i].payout->Node().InSight()) continue;
    if (p.fresh && p.since >= kFloatEvery) return 0;
    due = std::min<double>(due, Rt().ToLabelBeat(kFloatLate - p.since));
  }
  if (toastLeft_ > 0) due = std::min<double>(due, toastLeft_);
  return due > 0 ? due : 0;
}

void scrFeedback::Paid(int row, const BigInt& amount) {
  if (row < 0 || static_cast<size_t>(row) >= pending_.size() || amount <= 0) return;
  pending_[static_cast<size_t>(row)].amount += amount;
  pending_[static_cast<size_t>(row)].fresh = true;
}

void scrFeedback::Gained(const BigInt& amount) {
  if (!moneyGain || amount <= 0) return;
  moneyGain->SetText("+" + Money(amount));
  AnimatorOf(moneyGain->Node()).SetTrigger("float");
}

void scrFeedback::Milestone(const scrGeneratorItem& row, int units, int oldFactor, int newFactor, float timeFactor) {
  if (!Live()) return;
  std::string changes;
  if (oldFactor > 0 && newFactor != oldFactor) {
    char buf[32];
    const int tenths = static_cast<int>(std::lround(10.0 * newFactor / oldFactor));
    if (tenths % 10 == 0)
      std::snprintf(buf, sizeof buf, "%d", tenths / 10);
    else
      std::snprintf(buf, sizeof buf, "%d.%d", tenths / 10, tenths % 10);
    changes = Fill(Tr(ids.milestoneIncome), {buf});
  }
  if (timeFactor > 0 && timeFactor < 1) {
    const int percent = static_cast<int>(std::lround((1.0 - timeFactor) * 100));
    if (!changes.empty()) changes += ", ";
    changes += Fill(Tr(ids.milestoneFaster), {std::to_string(percent)});
  }
  const GameView* gm = Gm();
  ShowToast("\xE2\x98\x85 " + RowName(row) + " \xC2\xB7 " + std::to_string(units) + "\xC2\xA0" + Tr(ids.units) +
            (changes.empty() ? "" : ": " + changes));
  if (row.genEvolveStar) AnimatorOf(row.genEvolveStar->Node()).SetTrigger("burst");
  if (milestoneSfx && gm && gm->isSoundOn) milestoneSfx->Play();
}

void scrFeedback::Refused(UiButton& button, const std::string& why) {
  AnimatorOf(button.Node()).SetTrigger("shake");
  if (!why.empty()) ShowToast(why);
}

std::string scrFeedback::NeedText(const std::string& amount) const { return Fill(Tr(ids.needMore), {amount}); }

std::string scrFeedback::NeedGeneratorText(int row) const {
  const GameView* gm = Gm();
  if (!gm || row < 0 || static_cast<size_t>(row) >= gm->gens.size()) return {};
  return Fill(Tr(ids.needGenerator), {RowName(*gm->gens[static_cast<size_t>(row)])});
}

std::string scrFeedback::NeedMoneyText(const BigInt& missing) const {
  std::string text = NeedText(Money(missing));
  const std::string when = TimeToAfford(missing);
  return when == "\xE2\x80\x94" ? text : text + " (" + when + ")";
}

void scrFeedback::SignedIn(bool success) {
  if (!signInButton) return;
  // Its label keeps following the language: only the text it translates changes.
  if (UiNode* label = signInButton->Node().FindChild("label"))
    if (auto* t = label->Get<scrTranslator>()) {
      t->id = success ? ids.signedIn : ids.signIn;
      t->GetText();
    }
  signInButton->SetInteractable(!success);
}

void scrFeedback::Away(int seconds, bool capped) {
  awaySeconds_ = seconds;
  awayCapped_ = capped;
  RefreshLanguage();
}

std::string scrFeedback::TimeToAfford(const BigInt& missing) const {
  const double s = SecondsFor(missing, incomeMicros_);
  if (s < 0) return "\xE2\x80\x94";  // an em dash: nothing comes in
  return Fill(Tr(ids.affordIn), {DurationText(s, Tr(ids.timeUnits))});
}

void scrFeedback::ShowToast(const std::string& text) {
  if (!toast) return;
  toast->SetText(text);
  toast->Node().Show();
  AnimatorOf(toast->Node()).SetTrigger("pop");
  toastLeft_ = kToastSeconds;
}

void scrFeedback::GoToGoal() {
  if (goalRow_ < 0 || static_cast<size_t>(goalRow_) >= rows.size() || !rows[goalRow_].node) return;
  AnimatorOf(*rows[goalRow_].node).SetTrigger("focus");
}

// Buttons the game keeps off until they are paid for still answer a tap: with the reason.
void scrFeedback::WireRefusals() {
  const GameView* gm = Gm();
  if (!gm) return;
  for (size_t i = 0; i < gm->gens.size(); ++i) {
    scrGeneratorItem* row = gm->gens[i];
    auto why = [this, row] {
      const GameView* g = Gm();
      if (!g) return;
      const BigInt price = row->CalculateMultipleBuyPrice(row->genBuyMultiplier);
      UiButton* b = row->currentGenCount < 1 && rows.size() > static_cast<size_t>(row->genId)
                        ? rows[static_cast<size_t>(row->genId)].unlockButton
                        : row->buyButton;
      if (b && price > g->currentMoney) Refused(*b, NeedMoneyText(price - g->currentMoney));
    };
    if (row->buyButton) row->buyButton->OnRefused(why);
    if (i < rows.size() && rows[i].unlockButton) rows[i].unlockButton->OnRefused(why);
  }
  for (auto& child : Rt().Tree().Root().Children())
    child->Visit([this](UiNode& n) {
      auto* gate = n.Get<scrTcControl>();
      auto* b = n.Get<UiButton>();
      if (!gate || !b) return;
      b->OnRefused([this, gate, b] {
        const GameView* g = Gm();
        if (!g || gate->sold || g->teslaCoin >= gate->tc) return;
        Refused(*b, NeedText(std::to_string(gate->tc - g->teslaCoin) + "\xC2\xA0" + Tr(ids.teslaCoins)));
      });
    });
}

void scrFeedback::RefreshNow() {
  if (!Gm()) return;
  refreshed_ = true;
  refreshBeat_ = Beat();
  refreshedRead_ = Read();
  Refresh();
}

bool scrFeedback::RefreshDue() const { return Gm() && Read() != refreshedRead_; }

scrFeedback::Reading scrFeedback::Read() const { return {Gm()->currentMoney, RefreshInputs()}; }

double scrFeedback::Beat() const { return HasRuntime() ? std::floor(Rt().GameTime() / Runtime::kLabelBeat) : 0; }

// Everything a refresh reads besides the money and the language, hashed: the rows, the boost,
// the recoin, the coins, what was bought, whether the reborn panel is open. A beat with the
// same as the last refresh would write the same texts; a still screen so sleeps.
std::uint64_t scrFeedback::RefreshInputs() const {
  const GameView* gm = Gm();
  std::uint64_t h = 14695981039346656037ull;
  auto mix = [&h](auto v) {
    unsigned char bytes[sizeof v];
    std::memcpy(bytes, &v, sizeof v);
    for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
  };
  for (const scrGeneratorItem* row : gm->gens) {
    if (!row) continue;
    mix(row->currentGenCount), mix(row->isActive), mix(row->isAutomated), mix(row->currentmaxProgressTime);
    mix(row->incomeMultiplier), mix(row->genBuyMultiplier), mix(row->genBuyHandicap), mix(row->genPriceMultiplier);
    mix(row->mileStone), mix(row->currentRecoin), mix(row->xNextCount), mix(row->isXNextOn);
  }
  // The boost as its clock reads it, in whole seconds.
  mix(gm->currentBoostDuration > 0 ? std::ceil(static_cast<double>(gm->currentBoostDuration)) : 0.0);
  mix(gm->boostIncomeMultipler), mix(gm->currentRecoin), mix(gm->teslaCoin);
  mix(gm->cumulatedRecoin), mix(gm->rebornPanel && gm->rebornPanel->IsShownInHierarchy());
  if (gm->dataBase)
    for (size_t i = 0; i < gm->managerButtons.size(); ++i) mix(gm->dataBase->isManagerActivated(static_cast<int>(i)));
  if (gm->playerUpgrades)
    for (const Upgrade& u : *gm->playerUpgrades) mix(u.isOn), mix(u.price);
  for (const scrTcControl* gate : gm->tcControlList)
    if (gate) mix(gate->sold), mix(gate->tc);
  return h;
}

void scrFeedback::Refresh() {
  const GameView* gm = Gm();
  incomeMicros_ = RunningIncomeMicros(*gm);
  SetText(incomePerSecondDisplayer, MoneyMicros(incomeMicros_) + Tr(ids.perSecond));
  const bool boosted = gm->currentBoostDuration > 0;
  if (boostBadge) {
    boostBadge->Node().SetShown(boosted);
    if (boosted)
      boostBadge->SetText("\xC3\x97" + std::to_string(gm->boostIncomeMultipler) + "\xC2\xA0" +
                          ClockText(gm->currentBoostDuration));
  }
  SetText(boostTimeDisplayer, ClockText(boosted ? gm->currentBoostDuration : 0));
  NextGoal();
  RefreshAfford();
  RefreshLooks();
  RefreshReborn();
}

void scrFeedback::RefreshLanguage() {
  const GameView* gm = Gm();
  if (!gm) return;
  // Labels the game wrote once with the language of that moment.
  const std::string owned = Tr(ids.owned);
  for (size_t i = 0; i < gm->managerButtons.size(); ++i)
    if (gm->dataBase && gm->dataBase->isManagerActivated(static_cast<int>(i)))
      if (UiText* t = gm->managerButtons[i] ? gm->managerButtons[i]->Node().GetInChildren<UiText>() : nullptr)
        t->SetText(owned);
  if (gm->playerUpgrades)
    for (size_t i = 0; i < gm->playerUpgrades->size() && i < gm->upgradeButtons.size(); ++i)
      if ((*gm->playerUpgrades)[i].isOn && gm->upgradeButtons[i])
        if (UiText* t = gm->upgradeButtons[i]->Node().GetInChildren<UiText>()) t->SetText(owned);
  for (const ProfilAvatar& a : gm->avatarList)
    if (a.isOwned && a.shopButton)
      if (UiText* t = a.shopButton->Node().GetInChildren<UiText>()) t->SetText(owned);
  if (gm->idleIncomeDisplayer && gm->currentIdleIncome > 0)
    gm->idleIncomeDisplayer->SetText(Tr(ids.offlineEarned) + " " + CurrentyConvert::FormatBigInt(gm->currentIdleIncome));
  if (awaySeconds_ >= 0) {
    SetText(idleAwayDisplayer, Fill(Tr(ids.awayFor), {DurationText(awaySeconds_, Tr(ids.timeUnits))}));
    if (idleCapNote) idleCapNote->SetShown(awayCapped_);
  }
  if (Live()) Refresh();
}

void scrFeedback::CountMoney(float dt) {
  const GameView* gm = Gm();
  if (!moneyCounter) return;
  const BigInt& money = gm->currentMoney;
  if (!moneySeen_ || !Live()) {
    moneySeen_ = true;
    to_ = money;
    return;
  }
  // A count that starts in this frame starts at its end, where the gain came: a frame that
  // stood for a long sleep must not pass it by.
  bool started = false;
  if (money != to_) {
    if (money > to_) {
      if (countT_ >= 0) {
        // From wherever the count has got to by this frame (the step it reads now, whether or
        // not its text moved), so that a sleeping host counts the same as every frame.
        from_ = CountValue(Step(countT_ + dt));
        to_ = money;
        countT_ = 0;
        countShown_ = -1;
        started = true;
      } else if (CountText(to_) != CountText(money)) {
        // A new count glows once; gains during it only move its end. A gain too small to move
        // the label shows nothing to count.
        from_ = to_;
        to_ = money;
        if (auto* a = moneyCounter->Node().Get<UiAnimator>()) a->SetTrigger("IncomeColour");
        countT_ = 0;
        countShown_ = -1;
        moneyCounter->Node().Show();
        started = true;
      }
    } else {
      countT_ = -1;
      moneyCounter->Node().Hide();
    }
    to_ = money;
  }
  if (!CountOn(countT_, started ? 0 : dt, kCountSeconds, moneyCounter->Node())) return;
  const float step = Step(countT_);
  if (step == countShown_) return;
  countShown_ = step;
  moneyCounter->SetText(CountText(CountValue(step)));
  // The next step whose text differs: the steps between change nothing, and a host may sleep
  // through them. The count's end hides the counter.
  countNext_ = kCountSeconds;
  for (float s = step + kCountStep; s < kCountSeconds; s += kCountStep)
    if (CountText(CountValue(s)) != moneyCounter->Text()) {
      countNext_ = s;
      break;
    }
}

float scrFeedback::Step(float t) { return std::floor(t / kCountStep) * kCountStep; }

BigInt scrFeedback::CountValue(float step) const { return from_ + (to_ - from_) * Eased(step, kCountSeconds) / 1024; }

std::string scrFeedback::CountText(const BigInt& v) { return CurrentyConvert::FormatBigInt(v, false, false); }

void scrFeedback::CountIdle(float dt) {
  const GameView* gm = Gm();
  if (!idleIncomeCounter || !gm->idlePanel) return;
  const bool open = gm->idlePanel->IsShownInHierarchy() && Live();
  if (!open) {
    if (!gm->idlePanel->IsShown()) idleCounted_ = false;
    if (idleT_ >= 0) idleIncomeCounter->Node().Hide();
    idleT_ = -1;
    return;
  }
  if (!idleCounted_) {
    idleCounted_ = true;
    idleT_ = 0;
    idleIncomeCounter->Node().Show();
  }
  if (!CountOn(idleT_, dt, kIdleCountSeconds, idleIncomeCounter->Node())) return;
  idleIncomeCounter->SetText(Tr(ids.offlineEarned) + " " +
                             CurrentyConvert::FormatBigInt(gm->currentIdleIncome * Eased(idleT_, kIdleCountSeconds) / 1024));
}

// The next generator to unlock with its price, else the milestone nearest to done.
void scrFeedback::NextGoal() {
  const GameView* gm = Gm();
  if (!nextGoalText) return;
  goalRow_ = -1;
  std::string text;
  float fill = 0;
  for (const scrGeneratorItem* row : gm->gens) {
    if (row->currentGenCount >= 1) continue;
    const BigInt price = row->CalculateMultipleBuyPrice(1);
    goalRow_ = row->genId;
    text = Fill(Tr(ids.nextUnlock), {RowName(*row) + "\xC2\xA0" + Money(price)});
    fill = price > 0 ? static_cast<float>(std::min(1.0, (gm->currentMoney * 1000 / price).convert_to<double>() / 1000))
                     : 1;
    break;
  }
  if (goalRow_ < 0) {
    float best = -1;
    for (const scrGeneratorItem* row : gm->gens) {
      const int next = row->NextMileStoneUnits();
      if (next < 0) continue;
      const int from = row->PreviousMileStoneUnits();
      const float done = static_cast<float>(row->currentGenCount - from) / static_cast<float>(std::max(1, next - from));
      if (done <= best) continue;
      best = done;
      goalRow_ = row->genId;
      text = Fill(Tr(ids.nextStar), {RowName(*row), std::to_string(row->currentGenCount), std::to_string(next)});
      fill = std::clamp(done, 0.0f, 1.0f);
    }
  }
  if (nextGoal) nextGoal->Node().SetShown(goalRow_ >= 0);
  nextGoalText->SetText(text);
  if (nextGoalBar) nextGoalBar->SetFill(fill);
}

void scrFeedback::RefreshAfford() {
  const GameView* gm = Gm();
  for (size_t i = 0; i < gm->gens.size() && i < rows.size(); ++i) {
    const scrGeneratorItem* row = gm->gens[i];
    const BigInt price = row->CalculateMultipleBuyPrice(row->genBuyMultiplier);
    const bool short_ = price > gm->currentMoney;
    const std::string when = short_ ? TimeToAfford(price - gm->currentMoney) : std::string();
    for (UiText* t : {rows[i].afford, rows[i].unlockAfford}) {
      if (!t) continue;
      t->Node().SetShown(short_);
      if (short_) t->SetText(when);
    }
  }
}

// What the money cannot pay for looks so; whether it answers a tap stays as the game has it.
void scrFeedback::RefreshLooks() {
  const GameView* gm = Gm();
  auto look = [](UiButton* b, bool poor) {
    if (b) AnimatorOf(b->Node()).SetBool("cantAfford", poor);
  };
  for (size_t i = 0; i < gm->managerButtons.size(); ++i) {
    const int id = static_cast<int>(i);
    const bool hired = gm->dataBase && gm->dataBase->isManagerActivated(id);
    look(gm->managerButtons[i], !hired && gm->dataBase && BigInt(gm->dataBase->GetManagerPrice(id)) > gm->currentMoney);
  }
  if (gm->playerUpgrades)
    for (size_t i = 0; i < gm->playerUpgrades->size() && i < gm->upgradeButtons.size(); ++i) {
      const Upgrade& u = (*gm->playerUpgrades)[i];
      look(gm->upgradeButtons[i], !u.isOn && gm->currentRecoin < u.price);
    }
  for (scrTcControl* gate : gm->tcControlList)
    if (gate) look(gate->Node().Get<UiButton>(), !gate->sold && gm->teslaCoin < gate->tc);
}

void scrFeedback::RefreshReborn() {
  const GameView* gm = Gm();
  if (rebornGains.empty() || !gm->rebornPanel || !gm->rebornPanel->IsShownInHierarchy()) return;
  const std::int64_t now = gm->currentRecoin;
  const std::int64_t gain = std::max<std::int64_t>(0, static_cast<std::int64_t>(gm->cumulatedRecoin));
  auto percent = [now](std::int64_t added) {
    // The income grows by added / (10000 + now).
    char buf[32];
    std::snprintf(buf, sizeof buf, "+%.2f\xC2\xA0%%", 100.0 * static_cast<double>(added) / (10000.0 + now));
    return std::string(buf);
  };
  const std::string text =
      Fill(Tr(ids.rebornGain), {std::to_string(gain) + "\xC2\xA0RC", FactorText(now), FactorText(now + gain), percent(gain)}) +
      "\n" + Fill(Tr(ids.rebornGainVideo), {std::to_string(2 * gain) + "\xC2\xA0RC", FactorText(now + 2 * gain), percent(2 * gain)});
  for (UiText* t : rebornGains) SetText(t, text);
}

}  // namespace kw
