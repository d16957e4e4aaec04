// What the player is told about the moment: payouts floating from their rows, the money
// counting up to its new value, milestone toasts, income per second, the boost badge, the
// next goal, the time until a price is paid, why a tap did nothing, what a reborn gives and
// how long the player was away. It reads the game's state (GameView) and writes labels; it
// never changes the game. Its texts are redrawn at once when the language changes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "records/bigint.h"

namespace kw {

struct GameView;
class scrGeneratorItem;

// Income per second now, in millionths of a unit: the managed rows, and the other rows only
// while their cycle runs, each with the game's boost and recoin factors.
BigInt RunningIncomeMicros(const GameView& gm);

// "2 m 10 s", "3 h 5 m", "4 d 1 h": the two largest units, with the language's unit names
// ("d h m s" in one text, split at the spaces).
std::string DurationText(double seconds, const std::string& units);

// "1:59:30": hours without a day wrap.
std::string ClockText(double seconds);

class scrFeedback : public Component {
 public:
  ~scrFeedback() override;
  static scrFeedback* Instance() { return instance; }

  // Text ids of the feedback's own texts.
  struct TextIds {
    int perSecond = -1, affordIn = -1, timeUnits = -1, needMore = -1, teslaCoins = -1, milestoneIncome = -1,
        milestoneFaster = -1, units = -1, nextUnlock = -1, nextStar = -1, rebornGain = -1, rebornGainVideo = -1,
        awayFor = -1, awayCapped = -1, offlineEarned = -1, owned = -1, needGenerator = -1,
        signedIn = -1, signIn = -1;
    std::vector<int> All() const {
      return {perSecond,   affordIn,   timeUnits,       needMore, teslaCoins, milestoneIncome,
              milestoneFaster, units,  nextUnlock,      nextStar, rebornGain, rebornGainVideo,
              awayFor,     awayCapped, offlineEarned,   owned,    needGenerator, signedIn, signIn};
    }
  };
  TextIds ids;

  struct Row {
    UiNode* node = nullptr;          // the row, scrolled to by the next goal
    UiText* payout = nullptr;        // "+11" floating up from the row
    UiText* afford = nullptr;        // on the buy button: "in 2 m 10 s"
    UiText* unlockAfford = nullptr;  // the same on the cover of a row not bought yet
    UiButton* unlockButton = nullptr;
  };
  std::vector<Row> rows;

  UiText* incomePerSecondDisplayer = nullptr;
  UiText* boostBadge = nullptr;
  UiButton* nextGoal = nullptr;
  UiText* nextGoalText = nullptr;
  UiImage* nextGoalBar = nullptr;
  UiText* moneyCounter = nullptr;  // shown over the money while it counts up
  UiText* moneyGain = nullptr;     // "+amount" floating from the money: offline, chests, balloon, shop
  UiText* toast = nullptr;
  UiText* boostTimeDisplayer = nullptr;
  std::vector<UiText*> rebornGains;
  UiText* idleAwayDisplayer = nullptr;
  UiNode* idleCapNote = nullptr;
  UiText* idleIncomeCounter = nullptr;
  UiSound* milestoneSfx = nullptr;
  UiButton* signInButton = nullptr;

  void OnCreate() override;
  void OnStart() override;
  // Late in the frame: what the rows paid and the money they brought show in the frame they came.
  void OnLateFrame() override;
  double NextDue() const override;

  // Every refreshed label again from the game's state (the beat does this when it changed).
  void RefreshNow();
  // Whether what the refreshed labels read changed since they last moved: they wait for a
  // frame drawn anyway, or for the second beat after.
  bool RefreshDue() const;

  // A row's cycle paid `amount` (all factors applied).
  void Paid(int row, const BigInt& amount);
  // Money that came from elsewhere than a cycle.
  void Gained(const BigInt& amount);
  // A row passed its milestone at `units`: the income factor went from `oldFactor` to
  // `newFactor` and the cycle time was multiplied by `timeFactor` (1: unchanged).
  void Milestone(const scrGeneratorItem& row, int units, int oldFactor, int newFactor, float timeFactor);
  // A tap that bought nothing: the button shakes and the toast says why.
  void Refused(UiButton& button, const std::string& why);
  // Money still missing for a price, with the time the income takes to earn it.
  std::string NeedMoneyText(const BigInt& missing) const;
  std::string NeedText(const std::string& amount) const;
  // "Buy Wind Mill first": a manager for a generator not owned yet.
  std::string NeedGeneratorText(int row) const;
  // Scrolls to the row the next goal names.
  void GoToGoal();
  // The game services answered a sign-in: the profile's button says the same as their toast.
  void SignedIn(bool success);
  // The time away counted for the offline income, and whether the cap cut it.
  void Away(int seconds, bool capped);

 private:
  static inline scrFeedback* instance = nullptr;
  const GameView* Gm() const;
  std::string Tr(int id) const;
  std::string TimeToAfford(const BigInt& missing) const;
  bool Live() const;
  void Refresh();
  std::uint64_t RefreshInputs() const;
  // What a refresh reads: the money, and the rest hashed.
  struct Reading {
    BigInt money;
    std::uint64_t inputs = 0;
    bool operator==(const Reading&) const = default;
  };
  Reading Read() const;
  // The beats of game time passed so far (game time over kLabelBeat, whole).
  double Beat() const;
  void RefreshLanguage();
  void CountMoney(float dt);
  static float Step(float t);
  BigInt CountValue(float step) const;
  static std::string CountText(const BigInt& v);
  void CountIdle(float dt);
  void NextGoal();
  void RefreshAfford();
  void RefreshLooks();
  void RefreshReborn();
  void ShowToast(const std::string& text);
  void WireRefusals();

  struct Pending {
    BigInt amount;
    float since = 1e9f;
    bool fresh = false;  // paid since the last frame
  };
  std::vector<Pending> pending_;
  bool refreshed_ = false;  // false: refresh in the next frame, beat or not
  Reading refreshedRead_;   // what the last refresh read
  double refreshBeat_ = 0;  // the beat of the last refresh
  Reading frameRead_;       // what a refresh would have read at the end of the last frame
  int shownLanguage_ = -1;
  std::uint32_t shownNotation_ = 0;
  BigInt incomeMicros_;
  // The money count-up: from `from_` to `to_` over kCountSeconds.
  BigInt from_, to_;
  float countT_ = -1;
  float countShown_ = -1;  // the step of the count its label shows
  float countNext_ = 0;    // the next step whose label differs, or the count's end
  bool moneySeen_ = false;
  float idleT_ = -1;
  bool idleCounted_ = false;
  float toastLeft_ = 0;
  int goalRow_ = -1;
  int awaySeconds_ = -1;
  bool awayCapped_ = false;
};

}  // namespace kw
