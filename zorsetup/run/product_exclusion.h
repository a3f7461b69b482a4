// Two runs for one product never overlap, machine-wide: an installation,
// upgrade, repair or removal holds the product's names for its whole run
// (and the uninstaller for its move out of the install folder too), and a
// second run that finds one held stops before it looks at anything, with
// "Another setup of <product> is running" and exit code 1.
//
// A product has up to two names, both held: one for its id, when it has
// one, so no two runs of one product overlap whatever its entry is called;
// and one for its entry name (company and product name), which keys the
// entry, the state folder and its journal, so no two runs that would share
// those overlap either (two products of one name: the second is refused
// anyway, but only a run that does not overlap the first can tell).
// The names are kernel objects of the global namespace, which every
// session's processes share: "Global\ZorSetup.Product.<id or entry name>",
// in upper case (Windows tells entries and ids apart letter case aside, while
// object names keep it), with "\" and control characters written "_", and
// a long one cut with its digest kept, so it stays within what an object
// name may be. A holder that is killed lets go with its process.
#pragma once

#include <string>
#include <vector>

#include "platform/process.h"
#include "zorsetup/run/run.h"

namespace zor {

// The object name for a product id or an entry name.
std::wstring ProductRunName(const std::wstring& idOrEntryName);

class ProductExclusion {
 public:
  ProductExclusion() = default;
  ProductExclusion(const ProductExclusion&) = delete;
  ProductExclusion& operator=(const ProductExclusion&) = delete;
  ~ProductExclusion() { Release(); }

  // Holds the names of the product with `productId` (may be empty) and
  // `entryName`; `shown` names it for people. False, said in the log and to
  // the user, when another run holds one or the system cannot make them:
  // nothing is held then.
  bool Hold(const std::wstring& productId, const std::wstring& entryName, const std::wstring& shown, ZorRunUi& ui);
  bool Holds() const { return !held_.empty(); }
  void Release();

 private:
  std::vector<Process::NameHold> held_;
};

}  // namespace zor
