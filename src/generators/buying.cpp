// The game's side of buying generators: payment, grants, the quantity button.
#include "generators/buying.h"

#include "generators/row_host.h"
#include "generators/scrDatabase.h"
#include "generators/scrGeneratorItem.h"
#include "platform/os.h"
#include "records/numeric.h"

namespace kw {

namespace {
constexpr int kBuyBuzzMilliseconds = 12;
}  // namespace

bool Buying::BuyGen(int _id, const BigInt& _val, int _count, int _currentCount) {
  if (f_.currentMoney < _val) return false;
  f_.currentMoney -= _val;
  if (f_.dataBase) f_.dataBase->IncreaseGenCount(_id, _count);
  host_.MoneyChanged();
  // The row saturates its count at the 32-bit limit; the saved count does the same.
  owner_.Store().SetInt("g" + std::to_string(_id), SaturatingAdd(_currentCount, _count));
  HandleGenBuyButton();
  if (f_.clickSound) f_.clickSound->Play();
  // Felt as well as heard: a buy held down repeats ten times a second.
  if (f_.isSoundOn)
    if (OperatingSystem* os = owner_.Rt().Env().os) os->Vibrate(kBuyBuzzMilliseconds);
  host_.UnitsGained(_id, _count);
  if (!f_.isFirstGeneratorBought) {
    f_.isFirstGeneratorBought = true;
    owner_.Store().SetInt("isFirstGeneratorBought", 1);
    host_.FirstGeneratorBought();
  }
  host_.SaveAll();
  return true;
}

void Buying::BuyGen(int _id, int _count) {
  owner_.Logger().Info("BUYGEN");
  if (f_.dataBase) f_.dataBase->IncreaseGenCount(_id, _count);
  scrGeneratorItem* row = GetWantedGen(_id);
  const int n = row ? row->GetGenFromChest(_count) : _count;
  owner_.Store().SetInt("g" + std::to_string(_id), n);
  host_.UnitsGained(_id, _count);
  // Each batch of a chest is on disk as it is shown: the coins were spent before the first.
  host_.SaveAll();
}

scrGeneratorItem* Buying::GetWantedGen(int _id) const {
  for (scrGeneratorItem* g : f_.gens)
    if (g && g->genId == _id) return g;
  return nullptr;
}

void Buying::HandleGenBuyButton() {
  for (scrGeneratorItem* g : f_.gens)
    if (g) g->HandleBuyButton();
}

std::string Buying::QuantityName(const Sprite& sprite) {
  std::string name = sprite.substr(sprite.rfind('/') + 1);
  if (name == "max") return "MAX";
  return name;
}

void Buying::MultiplierButton() {
  if (f_.clickSound) f_.clickSound->Play();
  const std::vector<Sprite>& sprites = f_.multiplierButtonSprites;
  const int modes = static_cast<int>(sprites.size());
  std::int32_t& mode = f_.currentMultiplierButtonId;
  mode += 1;
  if (mode >= modes) mode = 0;
  if (UiImage* button = f_.multiplierButton) {
    if (mode < modes) {
      button->SetSprite(sprites[mode]);
      if (f_.multiplierButtonText) f_.multiplierButtonText->SetText(QuantityName(sprites[mode]));
    }
    if (auto* a = button->Node().Get<UiAnimator>()) a->SetTrigger("click");
  }
  f_.isXNextOn = false;
  int m = 1;
  if (mode == 1) m = 10;
  if (mode == 2) m = 100;
  if (mode == 3) f_.isXNextOn = true;
  for (scrGeneratorItem* g : f_.gens) {
    if (!g) continue;
    g->isXNextOn = f_.isXNextOn;
    if (f_.isXNextOn)
      g->CheckXNext(f_.currentMoney);
    else
      g->ChangeMultiplier(m);
  }
}

}  // namespace kw
