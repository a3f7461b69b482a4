// The links of every shortcut table: a shortcut node below a system-folder
// node is a link in that folder, with the plain folder nodes between them
// as folders. Its four texts are the target, the arguments, the working
// folder and the icon ("path,index").
#include "common/wstr.h"
#include "engine/paths.h"
#include "model/install_project.h"
#include "model/shortcut.h"
#include "platform/absolute_path.h"
#include "zorsetup/plan/plan_parts.h"
#include "zorsetup/plan/system_folders.h"

namespace zor {

namespace {

// Where the nodes below a node go: nowhere yet above the first system
// folder, nor below one this machine does not have (then `missing` says
// so, for the shortcuts there).
struct Place {
  std::optional<std::wstring> folder;
  std::string missing;
};

// "C:\p\app.exe,2" -> path and index. The index is the digits after the
// last comma (a minus sign allowed); without them the whole text is the
// path and the index 0, since paths may hold commas of their own.
void SplitIcon(const std::wstring& icon, std::wstring* path, int* index) {
  *path = icon;
  *index = 0;
  size_t comma = icon.rfind(L',');
  if (comma == std::wstring::npos) return;
  std::wstring digits = icon.substr(comma + 1);
  size_t start = !digits.empty() && digits[0] == L'-' ? 1 : 0;
  if (digits.size() == start || digits.size() > start + 9) return;
  for (size_t i = start; i < digits.size(); ++i)
    if (digits[i] < L'0' || digits[i] > L'9') return;
  *index = std::stoi(ToUtf8(digits));
  *path = icon.substr(0, comma);
}

bool EndsWithLnk(const std::wstring& name) {
  return name.size() >= 4 && EqualsNoCase(std::wstring_view(name).substr(name.size() - 4), L".lnk");
}

void PlanLink(PlanContext& c, const CShortcut& s, const Place& place, const std::string& where) {
  if (!place.folder) {
    c.Problem(where, "the shortcut \"" + ToUtf8(s.GetName()) + "\" " +
                         (place.missing.empty() ? "is not below a system folder node ([CommonProgramsMenuFolder], "
                                                  "[CommonDesktopFolder] ...), so it has no place"
                                                : "has no place: " + place.missing));
    return;
  }
  std::string problem = NameProblem(s.GetName());
  if (!problem.empty()) {
    c.Problem(where, "the shortcut's name \"" + ToUtf8(s.GetName()) + "\" cannot be a file name: its name " + problem);
    return;
  }
  if (s.GetFirstText().empty()) {
    c.Problem(where + ".target", "the shortcut \"" + ToUtf8(s.GetName()) + "\" has no target");
    return;
  }
  PlannedShortcut link;
  link.where = where;
  link.link = WithSeparator(*place.folder) + s.GetName() + (EndsWithLnk(s.GetName()) ? L"" : L".lnk");
  std::optional<std::wstring> target = c.Expand(s.GetFirstText(), where + ".target");
  std::optional<std::wstring> arguments = c.Expand(s.GetSecondText(), where + ".arguments");
  std::optional<std::wstring> working = c.Expand(s.GetThirdText(), where + ".workingFolder");
  std::optional<std::wstring> icon = c.Expand(s.GetFourthText(), where + ".icon");
  if (!target || !arguments || !working || !icon) return;
  link.target = *target;
  link.arguments = *arguments;
  link.workingFolder = *working;
  SplitIcon(*icon, &link.iconPath, &link.iconIndex);
  c.plan().shortcuts.push_back(std::move(link));
}

void PlanShortcutNode(PlanContext& c, CNode* node, Place place, const std::string& where) {
  auto* s = DynamicDowncast<CShortcut>(node->GetData());
  if (s && s->GetPredefinedFlag()) {
    // A system folder this machine lacks (or a node naming none, as the
    // default project's root does) matters only to the shortcuts below it.
    const CPreDefineFolder& folder = s->GetPredefinedFolder();
    std::wstring path = ResolveSystemFolder(folder.GetFolderId(), c.options.engine64);
    place.folder = path.empty() ? std::nullopt : std::optional<std::wstring>(path);
    place.missing = folder.GetName().empty()
                        ? "its system-folder node names no folder"
                        : "the system folder " + ToUtf8(folder.GetName()) + " has no path on this machine";
  } else if (s && s->GetFolderFlag()) {
    // Folder nodes above the first system folder (the table's root) only
    // group the tree; below one they are folders of the machine.
    if (place.folder) {
      std::string problem = NameProblem(s->GetName());
      if (!problem.empty()) {
        c.Problem(where, "the folder name \"" + ToUtf8(s->GetName()) + "\" cannot be installed: its name " + problem);
        return;
      }
      place.folder = WithSeparator(*place.folder) + s->GetName();
      AddPlannedFolder(c.plan(), *place.folder, L"shortcuts");
    }
  } else if (s) {
    PlanLink(c, *s, place, where);
    if (node->GetChildCount() > 0) c.Problem(where, "a shortcut cannot hold other nodes; make it a folder");
    return;
  }
  for (int i = 0; i < node->GetChildCount(); ++i)
    PlanShortcutNode(c, node->GetChild(i), place, where + ".children[" + std::to_string(i) + "]");
}

}  // namespace

void PlanShortcuts(PlanContext& c) {
  int index = 0;
  for (const CShortCutTable* table : c.project.GetShortCutTables()) {
    std::string where = "shortcutTables[" + std::to_string(index++) + "].tree";
    if (CNode* root = table->GetTree().GetRoot()) PlanShortcutNode(c, root, Place(), where);
  }
}

}  // namespace zor
