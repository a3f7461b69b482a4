// zorpack plan of a package whose engine is the Lumaglimpse setup: that
// setup installs as its own product whatever the description's tables say,
// so its plan is its fixed steps (lumaglimpse/logic/fixed_steps.h), printed
// as text or as one JSON document.
#pragma once

#include <string>

#include "lumaglimpse/logic/fixed_steps.h"
#include "tools/json_input.h"

namespace zorpack {

// `bits`: 32 or 64, the engine's.
std::string LumaglimpsePlanText(const zor::FixedSteps& steps, int bits);
zor::Json LumaglimpsePlanJson(const zor::FixedSteps& steps, int bits);

}  // namespace zorpack
