// The generic engine's installation plan as people and programs read it:
// `zorpack plan` prints it as text or as one JSON document. Both list
// everything in the plan's own order (the order the engine works in), so
// two runs on one package give the same output.
#pragma once

#include <string>

#include "tools/json_input.h"
#include "zorsetup/plan/plan.h"

namespace zor {

// UTF-8 lines, each ending in "\n"; the problems last.
std::string PlanText(const PlanResult& result);
Json PlanJson(const PlanResult& result);

}  // namespace zor
