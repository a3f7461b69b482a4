#include "tools/describe.h"

#include <map>
#include <string>

#include "model/bitmap_table.h"
#include "model/component.h"
#include "model/file_list.h"
#include "model/install_project.h"
#include "model/registry.h"
#include "model/shortcut.h"
#include "model/string_table.h"
#include "tools/printable.h"
#include "tools/shared_streams.h"

namespace zor {
namespace {

// Package text may hold anything; a terminal must not act on it.
std::string U(const std::wstring& s) { return Printable(s); }

// Where an entry's stream lies, and how many entries use it when it is one
// the builder stored once for files of identical content.
std::string StreamPlace(const CZipFileIndexObject& item, const std::map<int32_t, int>& users) {
  std::string text = "  [offset " + std::to_string(item.GetOffset()) + ", packed " +
                     std::to_string(item.GetPackedSize());
  auto it = users.find(item.GetOffset());
  if (it != users.end() && it->second > 1) text += ", shared by " + std::to_string(it->second) + " entries";
  return text + "]";
}

void DescribeFileNode(std::ostream& out, const CNode* node, int depth, const std::map<int32_t, int>& users) {
  if (!node) return;
  std::string indent(static_cast<size_t>(depth) * 2, ' ');
  if (auto* item = DynamicDowncast<CZipFileIndexObject>(node->GetData())) {
    out << indent << U(item->GetName());
    if (item->GetPredefinedFlag()) out << "  (system folder " << item->GetPredefinedFolder().GetFolderId() << ")";
    if (item->GetDestinationFlag()) out << "  (destination)";
    if (!item->GetFolderFlag() && !item->GetPredefinedFlag())
      out << StreamPlace(*item, users);
    out << "\n";
  } else {
    out << indent << "(no record)\n";
  }
  for (int i = 0; i < node->GetChildCount(); ++i) DescribeFileNode(out, node->GetChild(i), depth + 1, users);
}

// A picture entry names a file; a package carries its stream, or not (one
// made elsewhere, or whose picture was not on the building machine): the
// setup then shows its built-in picture.
void DescribePicture(std::ostream& out, const CIDBitmap& bitmap, const std::map<int32_t, int>& users) {
  const CZipFileIndexObject& picture = bitmap.GetPicture();
  out << "  picture " << bitmap.GetId();
  if (!picture.GetSourcePath().empty()) out << "  " << U(picture.GetSourcePath());
  if (picture.GetOffset() >= 0)
    out << StreamPlace(picture, users) << "\n";
  else
    out << (picture.GetSourcePath().empty() ? "  (no picture file)\n" : "  [not packed]\n");
}

void DescribeShortcutNode(std::ostream& out, const CNode* node, int depth) {
  if (!node) return;
  std::string indent(static_cast<size_t>(depth) * 2, ' ');
  if (auto* s = DynamicDowncast<CShortcut>(node->GetData())) {
    out << indent << U(s->GetName());
    if (s->GetPredefinedFlag() && s->GetPredefinedFolder().GetFolderId() != -1)
      out << "  (folder id " << s->GetPredefinedFolder().GetFolderId() << ")";
    if (!s->GetPage().empty()) out << "  page " << U(s->GetPage());
    out << "\n";
  }
  for (int i = 0; i < node->GetChildCount(); ++i) DescribeShortcutNode(out, node->GetChild(i), depth + 1);
}

}  // namespace

void DescribeProject(std::ostream& out, CInstallProject& project) {
  const CInsallProjectInfo& pi = *project.GetProjectInfo();
  const CInstallProductInfo& prod = *project.GetProductInfo();
  const CInstallAuthorInfo& author = *project.GetAuthorInfo();
  const std::map<int32_t, int> users = StreamUsers(project);
  out << "Project:  " << U(pi.GetProjectName()) << " by " << U(pi.GetAuthor()) << ", build log "
      << U(pi.GetBuildLogPath()) << "\n";
  out << "Product:  " << U(prod.GetProductName()) << " " << U(prod.GetVersion()) << " (" << U(prod.GetCompany())
      << "), default folder " << U(prod.GetDefaultInstallFolder()) << "\n";
  out << "Author:   " << U(author.GetName()) << ", " << U(author.GetAddress()) << "\n";
  for (CStringTable* t : project.GetStringTables())
    out << "String table \"" << U(t->GetName()) << "\", language " << t->GetLanguage() << ", "
        << t->GetEntries().GetCount() << " entries\n";
  for (CBitmapTable* t : project.GetBitmapTables()) {
    out << "Bitmap table \"" << U(t->GetName()) << "\", " << t->GetEntries().GetCount() << " entries\n";
    for (const CIDBitmap* b : t->GetEntries())
      if (b) DescribePicture(out, *b, users);
  }
  for (CInstallCompent* c : project.GetComponents()) {
    out << "Component \"" << U(c->GetName()) << "\":";
    for (CStreamObject* s : c->GetSteps())
      out << " " << U(s->GetName()) << (s->GetEnabled() ? "" : "(off)");
    out << "\n";
  }
  for (CRegistryTable* t : project.GetRegistryTables())
    out << "Registry table \"" << U(t->GetName()) << "\", " << t->GetValues().GetCount() << " values\n";
  for (CShortCutTable* t : project.GetShortCutTables()) {
    out << "Shortcut table \"" << U(t->GetName()) << "\":\n";
    DescribeShortcutNode(out, t->GetTree().GetRoot(), 1);
  }
  for (CExtractFileList* g : project.GetFileGroups()) {
    out << "File group \"" << U(g->GetName()) << "\":\n";
    DescribeFileNode(out, g->GetTree().GetRoot(), 1, users);
  }
}

}  // namespace zor
