/*
 * Pays out chests as generator units, bought with Tesla coins or earned by a video. A purchase
 * goes from ChestButton, which checks and charges the price, to ChestAnimation, a routine that
 * hands out the units in random batches with a pause after each. The video path grants a single
 * unit at once. Both empty the list first and then use GrantBatch, which raises the generator's
 * count through the game and keeps one row per generator.
 */
#include "rewards/chests.h"

#include <string>
#include <vector>

#include "generators/scrDatabase.h"
#include "generators/scrGeneratorItem.h"
#include "rewards/rewards_game.h"
#include "rewards/scrAdController.h"
#include "rewards/scrChestRewardItem.h"
#include "rewards/tesla_coins.h"

namespace kw {

namespace {
// The pointers are gathered first so that the loop does not walk the child list while Destroy may
// be changing it.
void DestroyChildren(Runtime& rt, UiNode& container) {
  std::vector<UiNode*> rows;
  for (auto& c : container.Children()) rows.push_back(c.get());
  for (UiNode* r : rows) rt.Destroy(*r);
}
}  // namespace

void Chests::Play(UiSound* sound) const {
  if (isSoundOn_ && sound) sound->Play();
}

// Grants `units` of generator `id` and shows them in the chest list: a generator already
// listed adds them to its row, another gets a new last row.
void Chests::GrantBatch(int id, int units) {
  scrGeneratorItem& gen = *gens_[id];
  // SetUnits takes the new total, not the increase: 7 owned and a batch of 3 passes 10.
  game_.SetUnits(id, gen.currentGenCount + units);
  scrChestRewardItem* item = nullptr;
  for (auto& c : ui_.chestContent->Children())
    if (auto* listed = c->Get<scrChestRewardItem>(); listed && listed->genId == id) item = listed;
  if (!item) {
    UiNode& row = owner_.Rt().Instantiate(ui_.chestItemMold->Node(), *ui_.chestContent);
    row.Show();  // the template itself may be kept hidden
    item = row.Get<scrChestRewardItem>();
    if (!item) return;
    // The id is what later batches search for; without it each batch for this generator would add
    // another row.
    item->genId = id;
    item->SetImage(gen.genAvatar);
  }
  item->units += units;
  if (item->info) item->info->SetText("x" + std::to_string(item->units) + " " + gen.genName);
}

void Chests::ChestButton(int index) {
  Play(ui_.clickSound);
  ChestItem chest = dataBase_->GetChestItem(index);
  if (coins_.Balance() < chest.price) {
    owner_.Logger().Info("you can't buy this");
    return;
  }
  coins_.SpendTeslaCoin(chest.price);
  game_.SaveAll();
  DestroyChildren(owner_.Rt(), *ui_.chestContent);
  ui_.chestPanel->Show();
  owner_.StartRoutine(ChestAnimation(chest.rewardValue));
}

FrameRoutine Chests::ChestAnimation(int count) {
  auto random = owner_.Rt().Env().random->NewGenerator();
  ui_.chestClaimButton->Node().Hide();
  FixChestScroll();
  // With no generators there is no index to draw, so the loop is skipped and the claim button
  // simply returns. Each batch is at least 1, so the loop ends after at most `count` rounds.
  while (count > 0 && !gens_.empty()) {
    // The upper bound is exclusive, hence the + 1: a count of 10 draws 1 to 10, and could be spent
    // as 4, 5 and 1.
    int batch = random->Range(1, count + 1);
    int id = random->Range(0, static_cast<int>(gens_.size()));
    GrantBatch(id, batch);
    count -= batch;
    Play(ui_.chestAnimSfx);
    co_await WaitSeconds{chestAnimationSpeed_};
  }
  ui_.chestClaimButton->Node().Show();
}

void Chests::ClaimChestReward() {
  ui_.chestPanel->Hide();
  Play(ui_.chestClaimSfx);
}

// Only asks for the video; the reward comes back later through RewardsGame::Rewarded with the type
// given here.
void Chests::WatchChestAd() {
  Play(ui_.clickSound);
  if (auto* ads = scrAdController::Instance()) ads->ShowRewardAd(RewardType::chestReward);
}

void Chests::GetChestRewardFromAd() {
  FixChestScroll();
  DestroyChildren(owner_.Rt(), *ui_.chestContent);
  // One of the first four generators, owned or not.
  int choices = gens_.size() < 4 ? static_cast<int>(gens_.size()) : 4;
  if (choices > 0) GrantBatch(owner_.Rt().Env().random->NewGenerator()->Range(0, choices), 1);
  ui_.chestPanel->Show();
}

void Chests::FixChestScroll() { ui_.chestContent->SetLocalPosition({0, 0, 0}); }

void Chests::FixShopScroll(UiNode* content) {
  if (content) content->SetLocalPosition({0, 0, 0});
}

}  // namespace kw
