// Operations of this subsystem that are not written yet. Each is deleted from here as
// it is written in its own file; this file must be gone before the work lands.
#include "core/scrGameManager.h"
#include "generators/scrGeneratorItem.h"
#include "presentation/CurrentyConvert.h"
#include "presentation/scrLanguageDatabase.h"
#include "presentation/panel_helpers.h"
#include "presentation/scrTutarialManager.h"

namespace kw {

void scrGameManager::SelectLanguage(int) {}
void scrGameManager::PanelToggle(UiNode*) {}
void scrGameManager::TabToggle(UiNode*) {}
void scrGameManager::SaveSettings() {}
void scrGameManager::HandleSettings() {}
void scrGameManager::RateUs() {}
CurrentyConvert::~CurrentyConvert() {}
void CurrentyConvert::CreateInstance() {}
std::string CurrentyConvert::FormatFloat(float, bool, bool) { return {}; }
std::string CurrentyConvert::FormatBigInt(const BigInt&, bool, bool) { return {}; }
std::string CurrentyConvert::GeneralFloat(float) { return {}; }
void scrLanguageDatabase::OnStart() {}
std::string scrLanguageDatabase::GetTranslation(int) const { return {}; }
std::string scrLanguageDatabase::GetTranslation(int, int) const { return {}; }
void scrLanguageDatabase::ChangeLanguage(int) {}
void scrTranslator::OnCreate() {}
void scrTranslator::GetText() {}
void scrTranslator::DisplayText(const std::string&) {}
void scrDisableOnEnable::OnShown() {}
void scrEnableOnEnable::OnShown() {}
void scrDisableOnDisable::OnHidden() {}
void scrLoadingAnim::OnStart() {}
void scrTutarialManager::OnStart() {}
void scrTutarialManager::LanguageSelect(int) {}
void scrTutarialManager::BuyGen() {}
void scrTutarialManager::GenFinished() {}
void scrTutarialManager::BuyManager() {}
void scrTutarialManager::PanelToggle(UiNode*) {}
void scrTutarialManager::OpenStage5() {}
void scrTutarialManager::OpenStage8() {}
void scrTutarialManager::Reborn() {}
void scrTutarialManager::StartGame() {}
void scrTutarialManager::SkipTutarial() {}
void scrGeneratorItem::TutarialGenBuy(scrTutarialManager*) {}
void scrGeneratorItem::RebornTutarial() {}

}  // namespace kw
