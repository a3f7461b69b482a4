// Ours is ours: before a run acts on what it finds on the machine under
// its product's names, it makes sure that is its product's, and refuses
// (exit 1, nothing changed, the other product named) when it is another's.
//
// - The entry of the same name in the list of installed programs. A
//   product is who its id says (product_id.h): an entry that keeps an id
//   other than the run's, or one while the run's product has none, is
//   another product's. An entry without an id was made by an engine before
//   ids, or by another program: it is taken as this product's when the run's
//   product has no id either (the name is all either knows, as before ids),
//   and otherwise only when the uninstall log in its folder checks
//   (log_trust.h) and names this product.
// - The install folder. One that holds an uninstall log naming another
//   product (another name, or the same name with another id) is another
//   installation's: installing there would mix two products' files, and
//   removing one would take the other's. A file of that name this engine
//   cannot read as a log names no one; like any file the installation
//   finds at a target, it is kept aside and given back at the uninstall.
// - The /LOG= file. One that is a file of the product (a file it installs,
//   its uninstaller, its uninstall log or its uninstaller's texts) would be
//   written into by the log, or removed under it; so would the journal of
//   the run, which must stay readable for the run that finishes a killed one.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "zorsetup/plan/plan.h"
#include "zorsetup/run/run.h"
#include "zorsetup/run/upgrade.h"

namespace zor {

// Why the entry `entry`, registered under the name the run uses, is not the
// product with `productId` (empty: it has none) that the run is for;
// nullopt when it is. `logChecks` is asked only when the ids cannot tell.
std::optional<std::wstring> OtherProductsEntry(const std::wstring& productId, const std::wstring& entryName,
                                               const InstalledProduct& entry, const std::function<bool()>& logChecks);

// OtherProductsEntry for the plan's product, with the entry's log as the
// witness: it must check (log_trust.h) and name this product. Why the
// entry is another product's, or nullopt; what the log check found goes to
// `ui`'s log.
std::optional<std::wstring> OtherProductsEntryOf(const InstallPlan& plan, const InstalledProduct& entry, ZorRunUi& ui);

// Why `folder`, where the plan installs, holds another product's
// installation; nullopt when it holds none, or this product's. `vouched`:
// this product's entry (checked as above) names the folder, so a log of
// this name there is its own.
std::optional<std::wstring> OtherProductsFolder(const InstallPlan& plan, const std::wstring& folder, bool vouched);

// Why the /LOG= file `logFile` must not be written: it is one of the
// product's files `productFiles` (full paths; compared as Windows compares
// names, after completing `logFile` against the working folder). nullopt
// when it is none of them.
std::optional<std::wstring> LogFileRefusal(const std::wstring& logFile, const std::wstring& product,
                                           const std::vector<std::wstring>& productFiles);

// Judges the /LOG= file of `switches` (none: nothing to judge) against
// `productFiles` and the journal of the run in the state folder of the
// product's entry `entryName`, and tells `ui`; false, said in the log and
// to the user, when the run must stop.
bool CheckLogFile(const ZorSwitches& switches, const std::wstring& product, const std::wstring& entryName,
                  std::vector<std::wstring> productFiles, ZorRunUi& ui);

// The files of the product the plan installs: every file, shortcut, the
// uninstaller, its texts and the uninstall log.
std::vector<std::wstring> PlannedProductFiles(const InstallPlan& plan);
// The files an uninstall log lists, with the log itself.
std::vector<std::wstring> LoggedProductFiles(const UninstallLog& log, const std::wstring& logPath);

}  // namespace zor
