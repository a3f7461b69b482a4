#include "tools/step_command_json.h"

#include <string>

namespace zor {
namespace project_json {

namespace {

std::vector<uint32_t> CodesFromJson(const JsonValue& value) {
  std::vector<uint32_t> codes;
  for (const JsonValue& item : value.Elements()) codes.push_back(item.Uint32());
  return codes;
}

const char* WhenName(StepTime when) {
  switch (when) {
    case StepTime::kUninstall:
      return "uninstall";
    case StepTime::kBoth:
      return "both";
    case StepTime::kInstall:
      break;
  }
  return "install";
}

}  // namespace

StepCommand StepCommandFromJson(JsonObject& step, bool program) {
  StepCommand command;
  if (auto file = step.Get("file")) {
    command.file = file->String();
    if (command.file.empty()) file->Fail("name the file, or leave the key out");
  }
  if (!program) return command;
  if (auto arguments = step.Get("arguments")) command.arguments = arguments->String();
  if (auto when = step.Get("when")) {
    const std::string name = when->Utf8();
    if (name == "install")
      command.when = StepTime::kInstall;
    else if (name == "uninstall")
      command.when = StepTime::kUninstall;
    else if (name == "both")
      command.when = StepTime::kBoth;
    else
      when->Fail("expected \"install\", \"uninstall\" or \"both\"");
  }
  if (auto codes = step.Get("successCodes")) command.successCodes = CodesFromJson(*codes);
  if (auto codes = step.Get("rebootCodes")) command.rebootCodes = CodesFromJson(*codes);
  if (auto hidden = step.Get("hidden")) command.hidden = hidden->Flag() != 0;
  return command;
}

void StepCommandToJson(const StepCommand& command, Json& step) {
  if (!command.file.empty()) step["file"] = TextToJson(command.file);
  if (!command.arguments.empty()) step["arguments"] = TextToJson(command.arguments);
  if (command.when != StepTime::kInstall) step["when"] = WhenName(command.when);
  if (!command.successCodes.empty()) step["successCodes"] = command.successCodes;
  if (!command.rebootCodes.empty()) step["rebootCodes"] = command.rebootCodes;
  if (command.hidden) step["hidden"] = true;
}

}  // namespace project_json
}  // namespace zor
