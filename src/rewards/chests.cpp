#include <string>
#include <vector>

#include "core/scrGameManager.h"
#include "generators/scrDatabase.h"
#include "generators/scrGeneratorItem.h"
#include "rewards/scrAdController.h"
#include "rewards/scrChestRewardItem.h"

namespace kw {

namespace {
void DestroyChildren(Runtime& rt, UiNode& container) {
  std::vector<UiNode*> rows;
  for (auto& c : container.Children()) rows.push_back(c.get());
  for (UiNode* r : rows) rt.Destroy(*r);
}

// Grants `units` of generator `id` and shows them in the chest list: a generator already
// listed adds them to its row, another gets a new last row.
void GrantBatch(scrGameManager& gm, int id, int units) {
  scrGeneratorItem& gen = *gm.gens[id];
  gm.BuyGen(id, gen.currentGenCount + units);
  scrChestRewardItem* item = nullptr;
  for (auto& c : gm.chestContent->Children())
    if (auto* listed = c->Get<scrChestRewardItem>(); listed && listed->genId == id) item = listed;
  if (!item) {
    UiNode& row = gm.Rt().Instantiate(gm.chestItemMold->Node(), *gm.chestContent);
    row.Show();  // the template itself may be kept hidden
    item = row.Get<scrChestRewardItem>();
    if (!item) return;
    item->genId = id;
    item->SetImage(gen.genAvatar);
  }
  item->units += units;
  if (item->info) item->info->SetText("x" + std::to_string(item->units) + " " + gen.genName);
}
}  // namespace

void scrGameManager::ChestButton(int index) {
  if (isSoundOn && clickSound) clickSound->Play();
  ChestItem chest = dataBase->GetChestItem(index);
  if (teslaCoin < chest.price) {
    Logger().Info("you can't buy this");
    return;
  }
  SpendTeslaCoin(chest.price);
  SaveStuff();
  DestroyChildren(Rt(), *chestContent);
  chestPanel->Show();
  StartRoutine(ChestAnimation(chest.rewardValue));
}

FrameRoutine scrGameManager::ChestAnimation(int count) {
  auto random = Rt().Env().random->NewGenerator();
  chestClaimButton->Node().Hide();
  FixChestScroll();
  while (count > 0 && !gens.empty()) {
    int batch = random->Range(1, count + 1);
    int id = random->Range(0, static_cast<int>(gens.size()));
    GrantBatch(*this, id, batch);
    count -= batch;
    if (isSoundOn && chestAnimSfx) chestAnimSfx->Play();
    co_await WaitSeconds{chestAnimationSpeed};
  }
  chestClaimButton->Node().Show();
}

void scrGameManager::ClaimChestReward() {
  chestPanel->Hide();
  if (isSoundOn && chestClaimSfx) chestClaimSfx->Play();
}

void scrGameManager::WatchChestAd() {
  if (isSoundOn && clickSound) clickSound->Play();
  if (auto* ads = scrAdController::Instance()) ads->ShowRewardAd(RewardType::chestReward);
}

void scrGameManager::GetChestRewardFromAd() {
  FixChestScroll();
  DestroyChildren(Rt(), *chestContent);
  // One of the first four generators, owned or not.
  int choices = gens.size() < 4 ? static_cast<int>(gens.size()) : 4;
  if (choices > 0) GrantBatch(*this, Rt().Env().random->NewGenerator()->Range(0, choices), 1);
  chestPanel->Show();
}

void scrGameManager::FixChestScroll() { chestContent->SetLocalPosition({0, 0, 0}); }

void scrGameManager::FixShopScroll(UiNode* content) {
  if (content) content->SetLocalPosition({0, 0, 0});
}

}  // namespace kw
