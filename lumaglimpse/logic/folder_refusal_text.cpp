#include "lumaglimpse/logic/folder_refusal_text.h"

#include <cstdint>

namespace zor {

std::wstring FolderRefusalText(IStringSource& strings, const FolderRefusal& refusal) {
  uint32_t id = kIdsFolderNotQualified;
  switch (refusal.rule) {
    case FolderRule::kQualified: id = kIdsFolderNotQualified; break;
    case FolderRule::kName: id = kIdsFolderBadName; break;
    case FolderRule::kRoot: id = kIdsFolderRoot; break;
    case FolderRule::kLength: id = kIdsFolderTooLong; break;
    case FolderRule::kSystemFolder: id = kIdsFolderSystem; break;
    case FolderRule::kHoldsSystemFolder: id = kIdsFolderHoldsSystem; break;
    case FolderRule::kMade: id = kIdsFolderNotMade; break;
  }
  std::wstring text = strings.GetString(kIdsInvalidFolder);
  std::wstring why = strings.GetString(id);
  // Replaced once, and never read as a format: a folder name may hold a '%'.
  size_t at = why.find(L"%s");
  if (at != std::wstring::npos) why.replace(at, 2, refusal.detail);
  if (why.empty()) return text;
  return text.empty() ? why : text + L"\n\n" + why;
}

}  // namespace zor
