// The controller's lifecycle: single instance, start-up sequence, frame step, pause and quit.
#include <algorithm>
#include <cstddef>

#include "core/scrGameManager.h"
#include "generators/scrDatabase.h"
#include "generators/scrGeneratorItem.h"
#include "presentation/feedback.h"
#include "presentation/scrLanguageDatabase.h"
#include "presentation/statistics.h"
#include "records/CurrentyConvert.h"
#include "rewards/scrAdController.h"
#include "rewards/scrTcControl.h"
#include "services/scrLeaderboard.h"

namespace kw {

namespace {
// A crash loses at most this much foreground play (purchases and other spends save at once).
constexpr float kAutoSaveSeconds = 5;
// After a roll that found no ad ready, the balloon tries again this soon.
constexpr float kNoAdRetrySeconds = 10;
constexpr std::int32_t kDefaultSupriseChange = 70;
}  // namespace

scrGameManager::~scrGameManager() {
  if (instance == this) {
    instance = nullptr;
    SetCurrent(false);
  }
}

void scrGameManager::SetCurrent(bool current) {
  RewardsGame::current = current ? this : nullptr;
  ServicesGame::current = current ? this : nullptr;
  GameView::SetCurrent(current ? &view : nullptr);
  RowHost::current = current ? this : nullptr;
}

void scrGameManager::OnCreate() {
  if (instance && instance != this) {
    // The node goes and takes this component with it: touch nothing afterwards.
    Rt().Destroy(Node());
    return;
  }
  instance = this;
  SetCurrent(true);
  Node().SetKeepAcrossScenes(true);
  RegisterCall("CloseLoadingPanel", [this] { CloseLoadingPanel(); });
}

void scrGameManager::OnStart() {
  // The root is the host's own node; everything below it is the scene.
  for (auto& child : Rt().Tree().Root().Children())
    child->Visit([this](UiNode& n) {
      if (auto* gate = n.Get<scrTcControl>()) tcControlList.push_back(gate);
    });
}

void scrGameManager::DatabaseReady(std::vector<Generator>& list) {
  PrefStore& store = Store();
  loadingScreen->Show();
  isFirstGeneratorBought = store.GetInt("isFirstGeneratorBought", 0) != 0;
  currentMoney = ReadBigInt("money", std::to_string(startingMoney));
  currentBoostDuration = store.GetFloat("boostDuration", 0);
  currentRecoin = store.GetInt("recoin", 0);
  cumulatedRecoin = store.GetFloat("cumulatedRecoin", 0);
  currentLevel = ReadBigInt("level", "1");
  DisplayLevel();
  DisplayCurrentMoney();

  for (Generator& record : list) {
    record.isAutomated = dataBase->playerManagers[static_cast<std::size_t>(record.id)].isActivated;
    scrGeneratorItem* row = gens[static_cast<std::size_t>(record.id)];
    row->currentRecoin = currentRecoin;
    row->SetUp(record);
  }

  languageId = store.GetInt("language", 0);
  languageDatabase->ChangeLanguage(languageId);
  languageSelector->SetValue(languageId);
  if (notationSelector) {
    ShowNotationOptions();
    notationSelector->SetValue(static_cast<int>(CurrentyConvert::CurrentNotation()));
  }

  GetUpgradeStuff();
  GetManagerPrices();
  IdleStart();
  LoadAvatars();

  // A damaged store may hold a position outside the list: show the free avatar then
  // rather than read past its end.
  std::int32_t avatar = store.GetInt("playerAvatar", 0);
  if (avatar < 0 || static_cast<std::size_t>(avatar) >= avatarList.size()) {
    Logger().Warning("Stored \"playerAvatar\" is not an avatar; using 0");
    avatar = 0;
  }
  if (!avatarList.empty()) {
    playerAvatar->SetSprite(avatarList[static_cast<std::size_t>(avatar)].avatar);
    profileAvatar->SetSprite(avatarList[static_cast<std::size_t>(avatar)].avatar);
  }

  DisplayCumulatedRecoin();
  DisplayRebornCoin();
  GetSkinPrices();
  LoadTeslaCoin();
  HandleRebornButtons();

  struct Setting {
    const char* key;
    bool& flag;
    UiToggle* toggle;
  };
  for (const Setting& s : {Setting{"sound", isSoundOn, soundToggle}, Setting{"music", isMusicOn, musicToggle},
                           Setting{"notification", isNotificationOn, notificationToggle}}) {
    s.flag = store.GetInt(s.key, 1) == 1;
    s.toggle->SetOn(s.flag);
  }
  HandleSettings();
  DisplayerBoostDuration();
  if (leaderBoardScript) leaderBoardScript->AuthenticateUser();
  Invoke("CloseLoadingPanel", 2);
}

void scrGameManager::CloseLoadingPanel() {
  Logger().Info("Loading done");
  loadingScreen->Hide();
}

void scrGameManager::OnFrame() {
  if (Rt().GetKeyDown("Escape")) Rt().Env().os->MoveTaskToBack();

  const float dt = static_cast<float>(DeltaTime());
  if (currentBoostDuration > 0) currentBoostDuration -= dt;

  autoSaveTimer += dt;
  if (autoSaveTimer >= kAutoSaveSeconds) SaveStuff();

  if (currentSupriseTimer > 0) {
    currentSupriseTimer -= dt;
    return;
  }
  const int roll = Rt().Env().random->NewGenerator()->Range(0, 100);
  if (roll < supriseChange) {
    currentSupriseTimer = supriseTimer;
    supriseChange = kDefaultSupriseChange;
    return;
  }
  scrAdController* ads = scrAdController::Instance();
  if (!ads) return;
  if (ads->isAnyAdsReady()) {
    suprizeBallon->SetTrigger("flow");
    currentSupriseTimer = supriseTimer;
  } else {
    currentSupriseTimer = kNoAdRetrySeconds;
  }
}

double scrGameManager::NextDue() const {
  // The balloon's roll comes in the frame after its timer ran out.
  double due = currentSupriseTimer > 0 ? currentSupriseTimer : 0;
  due = std::min<double>(due, kAutoSaveSeconds - autoSaveTimer);
  // The boost's end changes every income.
  if (currentBoostDuration > 0) due = std::min<double>(due, currentBoostDuration);
  return due > 0 ? due : 0;
}

void scrGameManager::OnPause(bool paused) {
  const float now = static_cast<float>(Clock().RealTimeSinceStartup());
  if (paused) {
    pauseBeginTime = now;
    SaveStuff();
    return;
  }
  totalTimeInBackground = now - pauseBeginTime;
  if (totalTimeInBackground > 1.0f) {
    const int seconds = static_cast<int>(totalTimeInBackground);
    BigInt earned = 0;
    for (scrGeneratorItem* row : gens) earned += row->GetIdleIncome(seconds);
    currentMoney += earned;
    if (statistics) statistics->MoneyEarned(earned);
    DisplayCurrentMoney();
    if (scrFeedback* fb = scrFeedback::Instance()) fb->Gained(earned);
  }
  totalTimeInBackground = 0;
}

void scrGameManager::OnQuit() { SaveStuff(); }

}  // namespace kw
