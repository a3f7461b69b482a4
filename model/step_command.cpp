#include "model/step_command.h"

#include <algorithm>

bool StepCommand::AsksRestart(uint32_t code) const {
  return std::find(rebootCodes.begin(), rebootCodes.end(), code) != rebootCodes.end();
}

bool StepCommand::Succeeded(uint32_t code) const {
  if (AsksRestart(code)) return true;
  if (successCodes.empty()) return code == 0;
  return std::find(successCodes.begin(), successCodes.end(), code) != successCodes.end();
}
