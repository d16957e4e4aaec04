// The controller's side of buying generators: payment, grants, the quantity button.
#include "core/scrGameManager.h"
#include "generators/scrDatabase.h"
#include "generators/scrGeneratorItem.h"
#include "platform/os.h"
#include "records/numeric.h"
#include "services/scrLeaderboard.h"

namespace kw {

namespace {
constexpr int kBuyBuzzMilliseconds = 12;
}  // namespace

bool scrGameManager::BuyGen(int _id, const BigInt& _val, int _count, int _currentCount) {
  if (currentMoney < _val) return false;
  currentMoney -= _val;
  if (dataBase) dataBase->IncreaseGenCount(_id, _count);
  DisplayCurrentMoney();
  // The row saturates its count at the 32-bit limit; the saved count does the same.
  Store().SetInt("g" + std::to_string(_id), SaturatingAdd(_currentCount, _count));
  HandleGenBuyButton();
  if (clickSound) clickSound->Play();
  // Felt as well as heard: a buy held down repeats ten times a second.
  if (isSoundOn)
    if (OperatingSystem* os = Rt().Env().os) os->Vibrate(kBuyBuzzMilliseconds);
  IncreaseArchievement(_id, _count);
  if (!isFirstGeneratorBought) {
    isFirstGeneratorBought = true;
    Store().SetInt("isFirstGeneratorBought", 1);
    if (leaderBoardScript) leaderBoardScript->PostToLeaderboard(ToInt32(currentLevel));
  }
  SaveStuff();
  return true;
}

void scrGameManager::BuyGen(int _id, int _count) {
  Logger().Info("BUYGEN");
  if (dataBase) dataBase->IncreaseGenCount(_id, _count);
  scrGeneratorItem* row = GetWantedGen(_id);
  const int n = row ? row->GetGenFromChest(_count) : _count;
  Store().SetInt("g" + std::to_string(_id), n);
  IncreaseArchievement(_id, _count);
  // Each batch of a chest is on disk as it is shown: the coins were spent before the first.
  SaveStuff();
}

scrGeneratorItem* scrGameManager::GetWantedGen(int _id) const {
  for (scrGeneratorItem* g : gens)
    if (g && g->genId == _id) return g;
  return nullptr;
}

void scrGameManager::HandleGenBuyButton() {
  for (scrGeneratorItem* g : gens)
    if (g) g->HandleBuyButton();
}

std::string scrGameManager::QuantityName(const Sprite& sprite) {
  std::string name = sprite.substr(sprite.rfind('/') + 1);
  if (name == "max") return "MAX";
  return name;
}

void scrGameManager::MultiplierButton() {
  if (clickSound) clickSound->Play();
  const int modes = static_cast<int>(multiplierButtonSprites.size());
  currentMultiplierButtonId += 1;
  if (currentMultiplierButtonId >= modes) currentMultiplierButtonId = 0;
  if (multiplierButton) {
    if (currentMultiplierButtonId < modes) {
      multiplierButton->SetSprite(multiplierButtonSprites[currentMultiplierButtonId]);
      if (multiplierButtonText) multiplierButtonText->SetText(QuantityName(multiplierButtonSprites[currentMultiplierButtonId]));
    }
    if (auto* a = multiplierButton->Node().Get<UiAnimator>()) a->SetTrigger("click");
  }
  isXNextOn = false;
  int m = 1;
  if (currentMultiplierButtonId == 1) m = 10;
  if (currentMultiplierButtonId == 2) m = 100;
  if (currentMultiplierButtonId == 3) isXNextOn = true;
  for (scrGeneratorItem* g : gens) {
    if (!g) continue;
    g->isXNextOn = isXNextOn;
    if (isXNextOn)
      g->CheckXNext(currentMoney);
    else
      g->ChangeMultiplier(m);
  }
}

}  // namespace kw
