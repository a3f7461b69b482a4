// The generic engine's installation plan as people and programs read it:
// `zorpack plan` prints it as text or as one JSON document. Both list
// everything in the plan's own order (the order the engine works in), so
// two runs on one package give the same output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/json_input.h"
#include "zorsetup/plan/plan.h"

namespace zor {

// One picture of the generic engine's wizard and where it comes from: the
// package, or the wizard's built-in one and why.
struct PlannedPicture {
  int id = 0;                // its number in the bitmap tables (3000 ...)
  std::string use;           // where the wizard shows it: "side", "banner", "splash"
  bool fromPackage = false;  // else the built-in picture
  std::wstring table;        // the bitmap table the wizard reads; empty when there is none
  int tableNumber = 0;       // from 1; 0 without a table
  int entryNumber = 0;       // from 1; 0 when the table has no such picture
  uint64_t size = 0;         // the package's picture's bytes
  std::string reason;        // why the built-in one
};

// UTF-8 lines, each ending in "\n"; the problems last. The wizard's
// pictures follow the steps when they are given.
std::string PlanText(const PlanResult& result, const std::vector<PlannedPicture>* pictures = nullptr);
Json PlanJson(const PlanResult& result, const std::vector<PlannedPicture>* pictures = nullptr);

}  // namespace zor
