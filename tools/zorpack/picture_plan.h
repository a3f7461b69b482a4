// Which pictures the generic engine's wizard will show for a package, as
// `zorpack plan` prints them: the wizard's own choice of bitmap table and
// its own checks, so the plan and the pages agree.
#pragma once

#include <string>
#include <vector>

#include "model/install_project.h"
#include "platform/system.h"
#include "tools/plan_print.h"

namespace zorpack {

// The side, banner and splash pictures for a wizard speaking the language
// `languageId` (0 or less: the project declares none) named `languageName`.
// A picture comes from the package when the chosen table has it, its entry
// records a stream, the stream expands whole from `package` and the bytes
// are a bitmap the pages draw; otherwise it is the built-in one, with the
// reason.
std::vector<zor::PlannedPicture> PlanWizardPictures(const CInstallProject& project, zor::File& package,
                                                    int languageId, const std::wstring& languageName);

}  // namespace zorpack
