// Operations of this subsystem that are not written yet. Each is deleted from here as
// it is written in its own file; this file must be gone before the work lands.
#include "core/scrGameManager.h"
#include "generators/scrGeneratorItem.h"
#include "presentation/CurrentyConvert.h"
#include "presentation/scrLanguageDatabase.h"
#include "presentation/panel_helpers.h"
#include "presentation/scrTutarialManager.h"

namespace kw {

CurrentyConvert::~CurrentyConvert() {}
void CurrentyConvert::CreateInstance() {}
std::string CurrentyConvert::FormatFloat(float, bool, bool) { return {}; }
std::string CurrentyConvert::FormatBigInt(const BigInt&, bool, bool) { return {}; }
std::string CurrentyConvert::GeneralFloat(float) { return {}; }

}  // namespace kw
