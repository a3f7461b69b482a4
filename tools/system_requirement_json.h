// The description's side of an operating-system selector's system
// requirement: the keys "systems", "architectures" and "messageId" of an
// "os" step, which the package stores apart from the selector's record.
#pragma once

#include "model/system_requirement.h"
#include "tools/json_input.h"

namespace zor {
namespace project_json {

// Reads the keys from `step` (leaving the others to the step's members).
SystemRequirement RequirementFromJson(JsonObject& step);
// Adds the keys a requirement needs to `step`; nothing for an empty one.
void RequirementToJson(const SystemRequirement& requirement, Json& step);

}  // namespace project_json
}  // namespace zor
