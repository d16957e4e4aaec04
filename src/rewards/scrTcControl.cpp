#include "rewards/scrTcControl.h"

#include "rewards/rewards_game.h"

namespace kw {

void scrTcControl::HandleSelf() {
  const RewardsGame* game = RewardsGame::Current();
  if (!game) return;
  if (auto* button = Node().Get<UiButton>()) button->SetInteractable(!sold && game->TeslaCoinsPay(tc));
}

void scrTcControl::OnShown() {
  // Before the controller exists its first balance display refreshes us instead.
  if (RewardsGame::Current()) HandleSelf();
}

}  // namespace kw
