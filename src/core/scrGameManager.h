// The game controller: the whole game state, the references to the scene's UI, and the
// operations the buttons call. The operations of a subsystem are its own object's, built
// here from references to these fields; the controller's operation of the same name hands
// the call on. The subsystems reach the rest of the game only through the small classes of
// their own folders (RowHost, ProgressionGame, RewardsGame, ServicesGame…), which the
// controller answers.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "generators/buying.h"
#include "generators/row_host.h"
#include "presentation/game_view.h"
#include "presentation/settings.h"
#include "progression/managers.h"
#include "progression/offline.h"
#include "progression/progression_game.h"
#include "progression/reborn.h"
#include "progression/upgrades.h"
#include "records/ProfilAvatar.h"
#include "records/RewardType.h"
#include "records/bigint.h"
#include "records/records.h"
#include "records/wallet.h"
#include "rewards/avatars.h"
#include "rewards/chests.h"
#include "rewards/rewards_game.h"
#include "rewards/shop.h"
#include "rewards/surprise.h"
#include "rewards/tesla_coins.h"
#include "services/archievements.h"
#include "services/services_game.h"

namespace kw {

class scrLeaderboard;
class scrLanguageDatabase;
class scrDatabase;
class scrGeneratorItem;
class scrChestRewardItem;
class scrSuprisePanel;
class scrTcControl;
class scrStatistics;

class scrGameManager : public Component, RowHost, ProgressionGame, RewardsGame, ServicesGame, NotationChange {
 public:
  ~scrGameManager() override;
  static scrGameManager* Instance() { return instance; }

  // Fields, in declaration order.
  scrLeaderboard* leaderBoardScript = nullptr;
  UiText* levelDisplayer = nullptr;
  UiImage* MarketButtonBack = nullptr;
  UiImage* MenuButtonBack = nullptr;
  UiImage* BoostButtonBack = nullptr;
  UiText* minCumRecoinRequiredDisplayer = nullptr;
  scrLanguageDatabase* languageDatabase = nullptr;
  std::vector<scrGeneratorItem*> gens;
  scrDatabase* dataBase = nullptr;
  UiText* currentMoneyDisplayer = nullptr;
  UiText* currentRecoinDisplayer = nullptr;
  UiText* topPanelRecoinDisplayer = nullptr;
  UiText* uppanelrecoinDisplayer = nullptr;
  UiText* currentTeslaCoinDisplayer = nullptr;
  std::vector<UiButton*> upgradeButtons;
  UiText* currentCumulatedRecoinDisplayer = nullptr;
  UiSound* clickSound = nullptr;
  UiSound* bgMusic = nullptr;
  UiSound* chestClaimSfx = nullptr;
  UiSound* chestAnimSfx = nullptr;
  UiImage* multiplierButton = nullptr;
  std::vector<Sprite> multiplierButtonSprites;
  UiText* idleIncomeDisplayer = nullptr;
  UiImage* boostDurationDisplayer = nullptr;
  UiNode* idlePanel = nullptr;
  UiNode* aysPanel = nullptr;
  UiNode* rebornPanel = nullptr;
  std::vector<UiNode*> closeOnReborn;
  UiImage* playerAvatar = nullptr;
  UiImage* profileAvatar = nullptr;
  std::vector<ProfilAvatar> avatarList;
  std::vector<UiButton*> managerButtons;
  std::vector<UiButton*> rebornButtons;
  UiToggle* soundToggle = nullptr;
  UiToggle* musicToggle = nullptr;
  UiToggle* notificationToggle = nullptr;
  UiNode* chestPanel = nullptr;
  UiNode* chestContent = nullptr;
  scrChestRewardItem* chestItemMold = nullptr;
  UiButton* chestClaimButton = nullptr;
  UiAnimator* suprizeBallon = nullptr;
  scrSuprisePanel* suprisePanel = nullptr;
  UiNode* loadingScreen = nullptr;
  UiDropdown* languageSelector = nullptr;
  std::int32_t languageId = 0;
  UiNode* resetPanel = nullptr;
  BigInt currentLevel = 1;
  const std::int32_t startingMoney = 50;
  BigInt currentMoney = 0;
  float chestAnimationSpeed = 0;
  BigInt currentIdleIncome = 0;
  std::int32_t currentRecoin = 0;
  std::int32_t teslaCoin = 0;
  float cumulatedRecoin = 0;
  Color managerSold{1, 0.25f, 0.25f, 1};
  Color managerNotSold{0.25f, 1, 0.4f, 1};
  std::vector<Upgrade>* playerUpgrades = nullptr;
  UiNode* currentOpenPanel = nullptr;
  UiNode* currentOpenTab = nullptr;
  std::int32_t currentMultiplierButtonId = 0;
  float currentBoostDuration = 0;
  std::int32_t boostIncomeMultipler = 4;
  bool isSoundOn = false;
  bool isMusicOn = false;
  bool isNotificationOn = false;
  float currentSupriseTimer = 15;
  float supriseTimer = 30;
  std::int32_t supriseChange = 70;
  float pauseBeginTime = 0;
  float totalTimeInBackground = 0;
  bool isXNextOn = false;
  bool isGameReseting = false;
  bool isFirstGeneratorBought = false;
  std::vector<scrTcControl*> tcControlList;
  // The amounts above as the subsystems are handed them.
  Wallet wallet{currentMoney, currentRecoin, teslaCoin, cumulatedRecoin};
  // The settings' choice of how amounts read (kept under "notation").
  UiDropdown* notationSelector = nullptr;
  std::vector<int> notationTextIds;  // the options' names, in Notation order
  // The quantity in words for screen readers ("x10", "MAX"): the button shows a picture.
  UiText* multiplierButtonText = nullptr;

  // Lifecycle (core/).
  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  double NextDue() const override;
  void OnPause(bool paused) override;
  void OnQuit() override;

  // Start-up, saved state, money and level (core/).
  // Foreground seconds since the last bulk save; the frame step saves again at 5.
  float autoSaveTimer = 0;
  // The latest device time the game has seen (seconds of LocalDateTime), as of the real-time
  // clock's `seenRealTime`: time played since then advances it even when the device clock was
  // set back, so that setting it right again adds no time away.
  std::int64_t latestSeen = 0;
  double seenRealTime = 0;
  // What "lastQuit" is saved as: never earlier than it was, nor than any time the game saw.
  LocalDateTime LatestTimeSeen();
  void DatabaseReady(std::vector<Generator>& list);
  void CloseLoadingPanel();
  void SaveStuff();
  void LoadTeslaCoin();
  void OpenResetPanel();
  void CloseResetPanel();
  void ResetGame();
  void CollectGenIncome(BigInt _val);
  void DisplayCurrentMoney();
  // Every amount on screen again, in the formatter's current notation.
  void RefreshAmounts();
  void MakeMoneyDisplayerGlow();
  void LevelUP();
  void DisplayLevel();

  // Buying generators (generators/).
  bool BuyGen(int _id, const BigInt& _val, int _count, int _currentCount) {
    return buying_.BuyGen(_id, _val, _count, _currentCount);
  }
  void BuyGen(int _id, int _count) { buying_.BuyGen(_id, _count); }
  scrGeneratorItem* GetWantedGen(int _id) const { return buying_.GetWantedGen(_id); }
  void HandleGenBuyButton() { buying_.HandleGenBuyButton(); }
  void MultiplierButton() { buying_.MultiplierButton(); }
  static std::string QuantityName(const Sprite& sprite) { return Buying::QuantityName(sprite); }

  // Managers (progression/).
  void BuyManager(int _id) { managers_.BuyManager(_id); }
  void HandleManagerButton(int _val) { managers_.HandleManagerButton(_val); }
  void GetManagerPrices() { managers_.GetManagerPrices(); }
  void ClearManagers() { managers_.ClearManagers(); }

  // Reborn and recoin (progression/).
  void HandleRebornButtons() { recoin_.HandleRebornButtons(); }
  void CollectCumulatedRecoin(bool doubled) { recoin_.CollectCumulatedRecoin(doubled); }
  void CollectCumulatedRecoin(float amount) { recoin_.CollectCumulatedRecoin(amount); }
  void DisplayCumulatedRecoin() { recoin_.DisplayCumulatedRecoin(); }
  void DisplayRebornCoin() { recoin_.DisplayRebornCoin(); }
  void SendRecoinInformationToGens() { recoin_.SendRecoinInformationToGens(); }

  // Recoin upgrades (progression/).
  void BuyUpgrade(int _id) { upgrades_.BuyUpgrade(_id); }
  void HandleUpgrade(int _id) { upgrades_.HandleUpgrade(_id); }
  void GetUpgradeStuff() { upgrades_.GetUpgradeStuff(); }
  void ClearUpgradeStuff() { upgrades_.ClearUpgradeStuff(); }
  // The price labels of the upgrades not bought yet.
  void ShowUpgradePrices() { upgrades_.ShowUpgradePrices(); }

  // The ways to reborn (progression/).
  void RebornButton(bool isPremium) { rebornWays_.RebornButton(isPremium); }
  void RebornAdButton(bool isPremium) { rebornWays_.RebornAdButton(isPremium); }
  void RebornExtraPanel(UiNode* _panel) { rebornWays_.RebornExtraPanel(_panel); }
  void RebornFromAd(bool isPremium) { rebornWays_.RebornFromAd(isPremium); }
  void Reborn() { rebornWays_.Reborn(); }

  // Offline income and boost (progression/).
  void IdleStart() { offline_.IdleStart(); }
  BigInt GetIdleTotalIncome(int seconds) { return offline_.GetIdleTotalIncome(seconds); }
  void IdlePanelButton(int choice) { offline_.IdlePanelButton(choice); }
  void IdleIncomeReward(bool isFailed) { offline_.IdleIncomeReward(isFailed); }
  void BoostAdButton() { boost_.BoostAdButton(); }
  void Boost() { boost_.Boost(); }
  void DisplayerBoostDuration() { boost_.DisplayerBoostDuration(); }

  // Tesla coins and avatars (rewards/).
  void DisplayTeslaCoin();
  void SpendTeslaCoin(int amount);
  bool isTcEnough(int price) const;
  void BuyAvatar(int index);
  void ChangeAvatar(int index);
  void LoadAvatars();
  void GetSkinPrices();

  // Chests and item shop (rewards/).
  void ChestButton(int index);
  FrameRoutine ChestAnimation(int count);
  void ClaimChestReward();
  void WatchChestAd();
  void GetChestRewardFromAd();
  void ItemShopButton(int index);
  void FixChestScroll();
  void FixShopScroll(UiNode* content);

  // Surprise balloon (rewards/).
  void OpenSurprisePanel();
  void CloseSurprisePane();
  void WatchAdForSupriseReward(bool isTc);
  void GetSupriseReward(bool isTc);
  void SendSuprise();

  // Localization, panels and settings (presentation/).
  void SelectLanguage(int lang);
  void PanelToggle(UiNode* _panel);
  void TabToggle(UiNode* _tab);
  void SaveSettings();
  void HandleSettings();
  // The notation drop-down's options in the current language.
  void ShowNotationOptions();
  void RateUs();

  // Leaderboard and achievements (services/).
  void LeaderBoardLogin(bool _success);
  void IncreaseArchievement(int _id, int _count);
  void ShowLeaderboardUI();
  void ShowArchievements();

  // Statistics (presentation/): told of paid cycles, other earnings and reborns.
  scrStatistics* statistics = nullptr;

  // What the presentation reads of the game.
  const GameView view{gens,
                      currentMoney,
                      currentRecoin,
                      teslaCoin,
                      cumulatedRecoin,
                      currentLevel,
                      currentIdleIncome,
                      currentBoostDuration,
                      boostIncomeMultipler,
                      isSoundOn,
                      languageId,
                      languageDatabase,
                      dataBase,
                      playerUpgrades,
                      managerButtons,
                      upgradeButtons,
                      avatarList,
                      tcControlList,
                      loadingScreen,
                      idlePanel,
                      rebornPanel,
                      idleIncomeDisplayer,
                      statistics};

 private:
  // The generators' and progression's own objects, each handed the fields it touches.
  Buying buying_{*this,
                 *this,
                 {currentMoney, gens, dataBase, clickSound, multiplierButton, multiplierButtonSprites,
                  multiplierButtonText, currentMultiplierButtonId, isXNextOn, isSoundOn, isFirstGeneratorBought}};
  Managers managers_{*this, *this, buying_, {currentMoney, dataBase, managerButtons, managerSold, managerNotSold}};
  Recoin recoin_{
      *this,
      {currentRecoin, cumulatedRecoin, currentLevel, gens, rebornButtons, closeOnReborn, minCumRecoinRequiredDisplayer,
       currentCumulatedRecoinDisplayer, currentRecoinDisplayer, uppanelrecoinDisplayer, topPanelRecoinDisplayer}};
  RecoinUpgrades upgrades_{*this, *this, recoin_, {currentRecoin, playerUpgrades, gens, dataBase, upgradeButtons}};
  RebornWays rebornWays_{
      *this,
      *this,
      recoin_,
      upgrades_,
      managers_,
      {currentMoney, currentIdleIncome, teslaCoin, startingMoney, gens, dataBase, aysPanel, currentOpenPanel}};
  OfflineIncome offline_{*this,
                         *this,
                         {currentMoney, currentIdleIncome, currentBoostDuration, currentRecoin, latestSeen,
                          seenRealTime, gens, idlePanel, idleIncomeDisplayer}};
  BoostTime boost_{*this, *this, currentBoostDuration, boostDurationDisplayer};

  // What the rows, the database and the progression objects tell and ask of the game
  // (row_host.h, progression_game.h; answered in core/row_events.cpp, progression_events.cpp;
  // Translation, SaveAll and MoneyChanged are shared with the rewards' below).
  const BigInt& Money() const override { return currentMoney; }
  const scrDatabase* Database() const override { return dataBase; }
  bool PayForUnits(int id, const BigInt& price, int count, int countBefore) override {
    return BuyGen(id, price, count, countBefore);
  }
  void CyclePaid(int id, const BigInt& income) override;
  void RecoinEarned(float amount) override { CollectCumulatedRecoin(amount); }
  void MilestonePassed(const scrGeneratorItem& row, int units, int oldFactor, int newFactor, float timeFactor) override;
  void UnitsGained(int id, int count) override { IncreaseArchievement(id, count); }
  void FirstGeneratorBought() override;
  void SavedStateLoading(const scrDatabase& db) override;
  void ManagerLoaded(int id) override { HandleManagerButton(id); }
  void RecordsReady(std::vector<Generator>& list) override { DatabaseReady(list); }
  void MoneyGlow() override { MakeMoneyDisplayerGlow(); }
  void LevelRaised() override {
    LevelUP();
    DisplayLevel();
  }
  void PayTeslaCoins(int amount) override { SpendTeslaCoin(amount); }
  void RequestRewardAd(RewardType type) override;
  void Earned(const BigInt& amount) override;
  void AwayCounted(int seconds, bool capped) override;
  void RefusedNeedGenerator(UiButton& button, int row) override;
  void RefusedNeedMoney(UiButton& button, const BigInt& missing) override;
  void RefusedNeed(UiButton& button, const std::string& amount) override;

  // The subsystems' own objects (rewards/, services/, presentation/), each handed the fields
  // it touches.
  TeslaCoins teslaCoins_{*this, teslaCoin, currentTeslaCoinDisplayer, tcControlList};
  Avatars avatars_{*this, avatarList, {playerAvatar, profileAvatar}, teslaCoins_, *this};
  Chests chests_{*this,
                 gens,
                 dataBase,
                 {chestPanel, chestContent, chestItemMold, chestClaimButton, clickSound, chestAnimSfx, chestClaimSfx},
                 isSoundOn,
                 chestAnimationSpeed,
                 teslaCoins_,
                 *this};
  Shop shop_{*this, dataBase, wallet, teslaCoins_, *this};
  Surprise surprise_{*this,
                     gens,
                     wallet,
                     {suprizeBallon, suprisePanel},
                     {currentSupriseTimer, supriseTimer, supriseChange},
                     teslaCoins_,
                     *this};
  Achievements achievements_{*this, leaderBoardScript, *this};
  Panels panels_{{clickSound, MenuButtonBack, MarketButtonBack, BoostButtonBack}, currentOpenPanel, currentOpenTab};
  Settings settings_{*this,
                     {clickSound, bgMusic, soundToggle, musicToggle, notificationToggle, languageSelector,
                      notationSelector, notationTextIds, languageDatabase},
                     {isSoundOn, isMusicOn, isNotificationOn, languageId},
                     *this};

  // The subsystems' questions and requests (rewards_game.h, services_game.h, settings.h).
  std::string Translation(int id) const override;
  void SaveAll() override { SaveStuff(); }
  void SetUnits(int id, int count) override { BuyGen(id, count); }
  void MoneyChanged() override { DisplayCurrentMoney(); }
  void RecoinChanged() override;
  void Gained(const BigInt& amount) override;
  bool TeslaCoinsPay(int price) const override { return isTcEnough(price); }
  void WatchSurpriseAd(bool isTc) override { WatchAdForSupriseReward(isTc); }
  void Rewarded(RewardType type, bool isFailed) override;
  void SignInAnswered(bool success) override { LeaderBoardLogin(success); }
  void ShowSignIn(bool success) override;
  void NotationChanged() override { RefreshAmounts(); }
  // Makes this the game the subsystems' components reach, or no longer.
  void SetCurrent(bool current);

  static inline scrGameManager* instance = nullptr;
  // Reads a stored decimal BigInt; a text that is not one gives the default, with a warning.
  BigInt ReadBigInt(const std::string& key, const std::string& def);
};

// The income figures of statistics.h and feedback.h, of this game.
BigInt IncomePerSecond(const scrGameManager& gm);
BigInt RunningIncomeMicros(const scrGameManager& gm);

}  // namespace kw
