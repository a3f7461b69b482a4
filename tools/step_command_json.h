// The description's side of what a program ("exe") or library ("dll")
// step acts on: the keys "file", and for a program "arguments", "when",
// "successCodes", "rebootCodes" and "hidden", which the package stores
// apart from the step's record.
#pragma once

#include "model/step_command.h"
#include "tools/json_input.h"

namespace zor {
namespace project_json {

// Reads the keys from `step` (leaving the others to the step's members);
// `program` allows the keys only a program has.
StepCommand StepCommandFromJson(JsonObject& step, bool program);
// Adds the keys a command needs to `step`; nothing for an empty one.
void StepCommandToJson(const StepCommand& command, Json& step);

}  // namespace project_json
}  // namespace zor
