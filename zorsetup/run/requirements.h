// What must hold before an installation changes anything: the project's
// selectors (administrator, operating system, automatic condition) pass
// on this machine, and the install folder is one a product may go in.
#pragma once

#include <optional>
#include <string>

#include "setupkit/install_folder_check.h"
#include "zorsetup/plan/plan.h"

namespace zor {

// The first selector of the plan's flow that fails here, with what it
// says; none when all pass. A selector without a message of its own gets
// a sentence naming what it tested.
struct FailedSelector {
  std::string where;
  std::wstring message;
};
std::optional<FailedSelector> FirstFailingSelector(const InstallPlan& plan);

// What `step` says when it is a selector whose test fails here; nothing for
// a selector that passes, a language selector, or a step of another kind.
std::optional<std::wstring> SelectorRefusal(const PlannedStep& step);

// Why the plan's install folder is refused, or nothing: the folder rule
// every setup applies (a full path, no drive root, names Windows keeps, no
// folder of the system, room for the deepest file the run writes there).
std::optional<std::wstring> InstallFolderProblem(const InstallPlan& plan);
// The same rule's refusal, for a caller that words it itself.
std::optional<FolderRefusal> InstallFolderRefusal(const InstallPlan& plan);

}  // namespace zor
