#include "engine/stored_paths.h"

#include "model/bitmap_table.h"
#include "model/file_list.h"
#include "model/install_project.h"
#include "model/obtree.h"

namespace zor {
namespace {

void CollectSources(CNode* node, std::vector<std::pair<CZipFileIndexObject*, std::wstring>>* out) {
  // Iterative: trees may be as deep as the archive allows.
  std::vector<CNode*> pending{node};
  while (!pending.empty()) {
    CNode* n = pending.back();
    pending.pop_back();
    if (!n) continue;
    if (auto* item = DynamicDowncast<CZipFileIndexObject>(n->GetData()))
      if (!item->GetSourcePath().empty()) out->emplace_back(item, item->GetSourcePath());
    for (int i = n->GetChildCount() - 1; i >= 0; --i) pending.push_back(n->GetChild(i));
  }
}

}  // namespace

StoredPathRewrite::StoredPathRewrite(CInstallProject* project, const StoredPathMap& map) : m_project(project) {
  if (!m_project || !map) {
    m_project = nullptr;
    return;
  }
  CInstallProductInfo* product = m_project->GetProductInfo();
  CInsallProjectInfo* info = m_project->GetProjectInfo();
  m_engine = product->GetEnginePath();
  m_log = info->GetBuildLogPath();
  for (CExtractFileList* group : m_project->GetFileGroups()) CollectSources(group->GetTree().GetRoot(), &m_sources);
  for (CBitmapTable* table : m_project->GetBitmapTables())
    for (CIDBitmap* bitmap : table->GetEntries())
      if (bitmap && !bitmap->GetPicture().GetSourcePath().empty())
        m_sources.emplace_back(&bitmap->GetPicture(), bitmap->GetPicture().GetSourcePath());
  if (!m_engine.empty()) product->SetEnginePath(map(m_engine));
  if (!m_log.empty()) info->SetBuildLogPath(map(m_log));
  for (auto& [item, source] : m_sources) item->SetSourcePath(map(source));
}

StoredPathRewrite::~StoredPathRewrite() {
  if (!m_project) return;
  m_project->GetProductInfo()->SetEnginePath(m_engine);
  m_project->GetProjectInfo()->SetBuildLogPath(m_log);
  for (auto& [item, source] : m_sources) item->SetSourcePath(source);
}

}  // namespace zor
