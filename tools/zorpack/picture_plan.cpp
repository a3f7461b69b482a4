#include "tools/zorpack/picture_plan.h"

#include <memory>
#include <utility>

#include "engine/expand_stream.h"
#include "engine/zip.h"
#include "model/bitmap_table.h"
#include "tools/printable.h"
#include "tools/zorpack/package_streams.h"
#include "zorsetup/plan/language.h"
#include "zorsetup/wizard/wizard_pictures.h"

namespace zorpack {

namespace {

// Reads the entry's picture as the wizard does; empty `reason` when the
// pages would draw it.
void ReadPicture(const CZipFileIndexObject& item, zor::File& package, zor::PlannedPicture* planned) {
  if (item.GetOffset() < 0 || item.GetPackedSize() <= 0) {
    planned->reason = "not packed" + (item.GetSourcePath().empty()
                                          ? std::string()
                                          : " (its source " + zor::Printable(item.GetSourcePath()) + ")");
    return;
  }
  auto zip = std::make_unique<zor::CMyZip>();  // its buffers stay off the stack
  zor::MemoryWriteFile out(0, zor::kMaxPictureBytes);
  zor::ExpandResult expanded =
      zor::ExpandStream(*zip, {package, item.GetOffset(), item.GetPackedSize()}, out, {zor::kMaxFileBytes, {}});
  if (!expanded.ok) {
    zor::ExtractOutcome outcome;
    outcome.fault = expanded.fault;
    outcome.detail = std::move(expanded.detail);
    planned->reason = out.Overflowed() ? "larger than the " + std::to_string(zor::kMaxPictureBytes) +
                                             " bytes a wizard picture may have"
                                       : StreamFaultProblem(outcome, zor::kMaxFileBytes);
    return;
  }
  const std::vector<uint8_t> bytes(out.Bytes().begin(), out.Bytes().end());
  std::string why;
  if (!zor::IsDrawableBitmap(bytes, &why)) {
    planned->reason = "no picture the pages draw: " + why;
    return;
  }
  planned->fromPackage = true;
  planned->size = bytes.size();
}

}  // namespace

std::vector<zor::PlannedPicture> PlanWizardPictures(const CInstallProject& project, zor::File& package,
                                                    int languageId, const std::wstring& languageName) {
  const CTypedPtrList<CBitmapTable>& tables = project.GetBitmapTables();
  const CBitmapTable* table = zor::BitmapTableFor(tables, languageId, languageName);
  int tableNumber = 0;
  for (const CBitmapTable* t : tables) {
    ++tableNumber;
    if (t == table) break;
  }
  std::vector<zor::PlannedPicture> pictures;
  for (const auto& [id, use] : {std::pair{zor::WizardPicture::kSide, "side"},
                                std::pair{zor::WizardPicture::kBanner, "banner"},
                                std::pair{zor::WizardPicture::kSplash, "splash"}}) {
    zor::PlannedPicture planned;
    planned.id = static_cast<int>(id);
    planned.use = use;
    if (!table) {
      planned.reason = "the package has no bitmap table";
      pictures.push_back(planned);
      continue;
    }
    planned.table = table->GetName();
    planned.tableNumber = tableNumber;
    // The wizard takes the table's first entry of the number, as a reader
    // of the table finds it.
    int entryNumber = 0;
    const CIDBitmap* entry = nullptr;
    for (const CIDBitmap* b : table->GetEntries()) {
      ++entryNumber;
      if (b && b->GetId() == planned.id) {
        entry = b;
        break;
      }
    }
    if (!entry) {
      planned.reason = "the table has no picture " + std::to_string(planned.id);
    } else {
      planned.entryNumber = entryNumber;
      ReadPicture(entry->GetPicture(), package, &planned);
    }
    pictures.push_back(planned);
  }
  return pictures;
}

}  // namespace zorpack
