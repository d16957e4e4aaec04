// Operations of this subsystem that are not written yet. Each is deleted from here as
// it is written in its own file; this file must be gone before the work lands.
#include "core/scrGameManager.h"
#include "generators/scrGeneratorItem.h"
#include "generators/scrDatabase.h"

namespace kw {


}  // namespace kw
