// The files and folders of the groups that install, placed as the reader
// places them: below the nearest node marked as the install folder, or
// below the nearest system folder.
#include <map>

#include "common/wstr.h"
#include "engine/extract.h"
#include "engine/paths.h"
#include "model/file_list.h"
#include "model/install_project.h"
#include "platform/absolute_path.h"
#include "zorsetup/plan/plan_parts.h"

namespace zor {

namespace {

struct Walk {
  PlanContext& c;
  std::wstring group;
  // Targets placed so far by NameKey of the whole path: two files of one
  // place would leave only the later one installed, and uninstalling would
  // remove what the first one's owner expects to find.
  std::map<std::wstring, std::string>& placed;
};

std::wstring TargetKey(const std::wstring& path) {
  std::wstring key;
  for (const std::wstring& part : PathComponents(path)) key += NameKey(part) + L"\\";
  return key;
}

// The folder a node's item goes in, or nullopt when its ancestors lead
// nowhere the engine may write; a file there is a problem (named here), a
// folder only groups the tree (the root "Destination Computer" does).
std::optional<std::wstring> FolderOf(Walk& w, CNode* node, const std::string& where, bool isFolder) {
  std::vector<std::wstring> names;
  for (CNode* a = node->GetParent(); a; a = a->GetParent()) {
    auto* item = DynamicDowncast<CZipFileIndexObject>(a->GetData());
    if (!item) continue;
    std::optional<std::wstring> anchor;
    if (item->GetDestinationFlag()) {
      anchor = w.c.plan().installFolder;
    } else if (item->GetPredefinedFlag()) {
      const CPreDefineFolder& folder = item->GetPredefinedFolder();
      anchor = w.c.SystemFolder(folder.GetFolderId(), folder.GetName(), where);
      if (!anchor) return std::nullopt;
    } else {
      // A folder without a name is passed over, as the reader passes it.
      if (item->GetName().empty()) continue;
      names.insert(names.begin(), item->GetName());
      continue;
    }
    std::wstring path = *anchor;
    for (const std::wstring& name : names) path = WithSeparator(path) + name;
    return path;
  }
  if (!isFolder)
    w.c.Problem(where, "lies below neither the install folder (a node marked as destination) nor a system folder");
  return std::nullopt;
}

void PlanNode(Walk& w, CNode* node, const std::string& where, const std::wstring& packedPath) {
  auto* item = DynamicDowncast<CZipFileIndexObject>(node->GetData());
  std::wstring here = packedPath;
  if (item) {
    std::wstring shown = item->GetPredefinedFlag() ? item->GetPredefinedFolderName() : item->GetName();
    here = packedPath.empty() ? shown : packedPath + L"\\" + shown;
  }
  bool own = item && !item->GetPredefinedFlag() && !(item->GetFolderFlag() && item->GetName().empty());
  if (own && !(item->GetFolderFlag() && CMyExtract::OnlyLeadsToDestination(node))) {
    std::string problem = NameProblem(item->GetName());
    if (!problem.empty()) {
      w.c.Problem(where, "its name \"" + ToUtf8(item->GetName()) + "\" cannot be installed: its name " + problem);
    } else if (std::optional<std::wstring> folder = FolderOf(w, node, where, item->GetFolderFlag() != 0)) {
      std::wstring target = WithSeparator(*folder) + item->GetName();
      if (item->GetFolderFlag()) {
        AddPlannedFolder(w.c.plan(), target, w.group);
      } else {
        auto [it, added] = w.placed.emplace(TargetKey(target), where);
        if (!added) {
          w.c.Problem(where, ToUtf8(target) + " is also installed by " + it->second +
                                 ": one place can hold only one of them");
        } else {
          w.c.plan().files.push_back({w.group, target, here, item});
        }
      }
    }
  }
  for (int i = 0; i < node->GetChildCount(); ++i)
    PlanNode(w, node->GetChild(i), where + ".children[" + std::to_string(i) + "]", here);
}

}  // namespace

void PlanFiles(PlanContext& c) {
  InstallPlan& plan = c.plan();
  const CTypedPtrList<CPreLang>& languages = c.project.GetProjectInfo()->GetLanguages();
  const CPreLang* chosen = nullptr;
  for (const CPreLang* lang : languages)
    if (lang->GetLangId() == plan.language.id && lang->GetName() == plan.language.name) chosen = lang;

  std::map<std::wstring, std::string> placed;
  // The engine writes its own copy there as the uninstaller.
  placed.emplace(TargetKey(plan.uninstall.uninstaller), "the engine as the uninstaller");
  int index = 0;
  for (CExtractFileList* group : c.project.GetFileGroups()) {
    std::string where = "fileGroups[" + std::to_string(index++) + "]";
    PlannedGroup planned;
    planned.name = group->GetName();
    bool forChosen = false;
    for (const CPreLang* lang : languages)
      if (IsGroupNamedFor(group->GetName(), *lang)) {
        planned.languages.push_back(lang->GetName());
        forChosen = forChosen || lang == chosen;
      }
    planned.installs = planned.languages.empty() || forChosen;
    plan.groups.push_back(planned);
    if (!planned.installs || !group->GetTree().GetRoot()) continue;
    Walk walk{c, group->GetName(), placed};
    PlanNode(walk, group->GetTree().GetRoot(), where + ".tree", std::wstring());
  }
}

}  // namespace zor
