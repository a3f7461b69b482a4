#include "tools/shared_streams.h"

#include <vector>

#include "model/bitmap_table.h"
#include "model/file_list.h"
#include "model/install_project.h"

namespace zor {

std::map<int32_t, int> StreamUsers(const CInstallProject& project) {
  std::map<int32_t, int> users;
  auto count = [&users](const CZipFileIndexObject& item) {
    if (!item.GetFolderFlag() && !item.GetPredefinedFlag() && item.GetOffset() >= 0) ++users[item.GetOffset()];
  };
  for (const CExtractFileList* group : project.GetFileGroups()) {
    // Without recursion: a package's tree may be as deep as it likes.
    std::vector<const CNode*> pending;
    if (group && group->GetTree().GetRoot()) pending.push_back(group->GetTree().GetRoot());
    while (!pending.empty()) {
      const CNode* node = pending.back();
      pending.pop_back();
      if (auto* item = DynamicDowncast<CZipFileIndexObject>(node->GetData())) count(*item);
      for (int i = 0; i < node->GetChildCount(); ++i) pending.push_back(node->GetChild(i));
    }
  }
  for (const CBitmapTable* table : project.GetBitmapTables())
    if (table)
      for (const CIDBitmap* bitmap : table->GetEntries())
        if (bitmap) count(bitmap->GetPicture());
  return users;
}

}  // namespace zor
