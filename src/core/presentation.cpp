// The controller's panel and settings operations, handed to the presentation's own objects,
// and the presentation's figures of this game.
#include "core/scrGameManager.h"
#include "presentation/feedback.h"
#include "presentation/statistics.h"

namespace kw {

void scrGameManager::SelectLanguage(int lang) { settings_.SelectLanguage(lang); }
void scrGameManager::PanelToggle(UiNode* _panel) { panels_.PanelToggle(_panel); }
void scrGameManager::TabToggle(UiNode* _tab) { panels_.TabToggle(_tab); }
void scrGameManager::SaveSettings() { settings_.SaveSettings(); }
void scrGameManager::HandleSettings() { settings_.HandleSettings(); }
void scrGameManager::ShowNotationOptions() { settings_.ShowNotationOptions(); }
void scrGameManager::RateUs() { settings_.RateUs(); }

BigInt IncomePerSecond(const scrGameManager& gm) { return IncomePerSecond(gm.view); }
BigInt RunningIncomeMicros(const scrGameManager& gm) { return RunningIncomeMicros(gm.view); }

}  // namespace kw
