#include "rewards/scrTcControl.h"

#include "core/scrGameManager.h"

namespace kw {

void scrTcControl::HandleSelf() {
  scrGameManager* gm = scrGameManager::Instance();
  if (!gm) return;
  if (auto* button = Node().Get<UiButton>()) button->SetInteractable(!sold && gm->isTcEnough(tc));
}

void scrTcControl::OnShown() {
  // Before the controller exists its first balance display refreshes us instead.
  if (scrGameManager::Instance()) HandleSelf();
}

}  // namespace kw
