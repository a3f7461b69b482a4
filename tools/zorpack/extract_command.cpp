// zorpack extract: the file groups of a package unpacked by the package
// engine's own extractor, with system folders mapped to folders the user
// names, and an account of every file that did not arrive.
#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "common/wstr.h"
#include "engine/extract.h"
#include "engine/paths.h"
#include "engine/system_error.h"
#include "model/predefined_folder.h"
#include "tools/printable.h"
#include "tools/file_io.h"
#include "tools/zorpack/build_output.h"
#include "tools/zorpack/commands.h"
#include "platform/system.h"
#include "tools/zorpack/mapped_folders.h"
#include "tools/zorpack/package_streams.h"

namespace zorpack {

namespace {

// What became of every entry, as the extractor told it, kept for the report
// that follows the run; each file's arrival is shown as it happens.
class ExtractAccount : public zor::CExtractObserver {
 public:
  // Where each file's arrival is shown; `lines` (with -v) gets its path.
  void Show(ProgressDisplay* progress, std::ostream* lines) {
    m_progress = progress;
    m_lines = lines;
  }

  void OnOutcome(const zor::ExtractOutcome& o) override {
    const bool file = !o.IsFolder();
    if (file && m_progress) m_progress->FileDone(static_cast<uint64_t>(std::max(0, o.item->GetPackedSize())));
    if (o.result == zor::ExtractResult::kBelowFailed) {
      if (file) m_failures.push_back(o);
      return;
    }
    if (o.result == zor::ExtractResult::kNoAnchor) {
      if (file) m_unplaced.push_back(o);
      return;
    }
    if (!o.Arrived()) {
      m_failures.push_back(o);
      return;
    }
    if (!file) return;
    // A file of this run replaced by a later group's is one file, not two.
    if (o.result == zor::ExtractResult::kReplaced && o.earlier) {
      m_replaced.push_back(o);
      auto earlier = m_sizes.find(o.earlier);
      if (earlier != m_sizes.end()) {
        m_bytes -= earlier->second;
        m_sizes.erase(earlier);
      }
    }
    m_sizes[o.node] = o.size;
    m_bytes += o.size;
    if (m_progress && m_lines)
      m_progress->Line(*m_lines, "extracted " + zor::Printable(zor::Sys().paths().ShownPath(o.target)));
  }

  // Outcomes that are errors, in the order of the walk.
  const std::vector<zor::ExtractOutcome>& Failures() const { return m_failures; }
  // Files below nothing the extractor could place.
  const std::vector<zor::ExtractOutcome>& Unplaced() const { return m_unplaced; }
  // Files that replaced one an earlier group of the run wrote.
  const std::vector<zor::ExtractOutcome>& Replaced() const { return m_replaced; }
  // Files in place now, and their bytes.
  size_t Files() const { return m_sizes.size(); }
  uint64_t Bytes() const { return m_bytes; }

 private:
  std::vector<zor::ExtractOutcome> m_failures;
  std::vector<zor::ExtractOutcome> m_unplaced;
  std::vector<zor::ExtractOutcome> m_replaced;
  std::map<const CNode*, uint64_t> m_sizes;
  uint64_t m_bytes = 0;
  ProgressDisplay* m_progress = nullptr;
  std::ostream* m_lines = nullptr;
};

struct Mapping {
  std::string argument;
  std::wstring name;  // a bracketed folder name, when given by name
  int id = -1;
  std::wstring path;
};

std::optional<int> ParseFolderId(const std::string& text) {
  int base = 10;
  size_t start = 0;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    start = 2;
  }
  if (start >= text.size()) return std::nullopt;
  int64_t value = 0;
  for (size_t i = start; i < text.size(); ++i) {
    char c = text[i];
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : 99;
    if (digit >= base) return std::nullopt;
    value = value * base + digit;
    if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
  }
  return static_cast<int>(value);
}

// The id a bracketed folder name stands for: the built-in names first, then
// the system folders the package itself names.
std::optional<int> FolderIdOf(const std::wstring& name, const CInstallProject& project) {
  std::unique_ptr<CPreDefineFolderTable> table = GetPreDefineFolderTable();
  for (const CPreDefineFolder* folder : table->GetList())
    if (zor::EqualsNoCase(folder->GetName(), name)) return folder->GetFolderId();
  for (const CExtractFileList* group : project.GetFileGroups())
    for (const CNode* node : PreOrder(group->GetTree().GetRoot())) {
      auto* item = DynamicDowncast<CZipFileIndexObject>(node->GetData());
      if (item && item->GetPredefinedFlag() && zor::EqualsNoCase(item->GetPredefinedFolderName(), name))
        return item->GetPredefinedFolder().GetFolderId();
    }
  return std::nullopt;
}

// The system folders the package names, by id, with the name it uses; the
// quick-launch bar counts as the application data it lies in.
std::map<int, std::wstring> FoldersNamed(const CInstallProject& project) {
  std::map<int, std::wstring> named;
  for (const CExtractFileList* group : project.GetFileGroups())
    for (const CNode* node : PreOrder(group->GetTree().GetRoot())) {
      auto* item = DynamicDowncast<CZipFileIndexObject>(node->GetData());
      if (!item || !item->GetPredefinedFlag()) continue;
      int id = item->GetPredefinedFolder().GetFolderId();
      if (id == CPreDefineFolder::kQuickLaunchId) named.emplace(zor::kCsidlAppData, L"[AppDataFolder]");
      else if (id >= 0) named.emplace(id, item->GetPredefinedFolderName());
    }
  return named;
}

std::string FolderList(const std::map<int, std::wstring>& folders) {
  std::string list;
  for (const auto& [id, name] : folders)
    list += (list.empty() ? "" : ", ") + std::to_string(id) + " " + zor::Printable(name);
  return list.empty() ? "it names none" : "the ones it names: " + list;
}

std::string GroupList(const CInstallProject& project) {
  std::string names;
  for (const CExtractFileList* group : project.GetFileGroups())
    names += (names.empty() ? "\"" : ", \"") + zor::Printable(group->GetName()) + "\"";
  return names.empty() ? "none" : names;
}

// One run of the command, step by step; each step that refuses says why on
// the error stream and gives the exit code, kExitOk letting the run go on.
class ExtractRun {
 public:
  ExtractRun(const ExtractOptions& options, std::ostream& out, std::ostream& err)
      : m_options(options), m_package(options.package), m_out(out), m_err(err) {
    m_extract.SetObserver(&m_account);
    m_extract.SetLaterGroupsReplace(options.laterGroupsReplace);
  }

  int Execute() {
    int exit = ParseMappings();
    if (exit == kExitOk) exit = OpenPackage();
    if (exit == kExitOk) exit = ResolveMappings();
    if (exit == kExitOk) exit = ChooseGroups();
    if (exit != kExitOk) return exit;
    // From here on, system folders are the mapped ones and nothing else.
    MappedFolders mapped(m_folders);
    zor::ScopedSystem scope(&mapped);
    exit = MakeDestination();
    if (exit == kExitOk) exit = Unpack();
    if (exit != kExitOk) return exit;
    ReportFailures();
    const size_t placeless = ReportUnplaced();
    return Summarize(placeless);
  }

 private:
  int ParseMappings();
  int OpenPackage();
  int ResolveMappings();
  int ResolveMapping(Mapping& m, const std::map<int, std::wstring>& named);
  int ChooseGroups();
  int MakeDestination();
  int Unpack();
  void ReportFailures();
  std::string FailureReason(const zor::ExtractOutcome& o) const;
  // Returns the files that have no place at all.
  size_t ReportUnplaced();
  int Summarize(size_t placeless);
  std::string Shown(const std::wstring& path) const { return zor::Printable(zor::Sys().paths().ShownPath(path)); }

  bool Quiet() const { return m_options.console.verbosity == Verbosity::kQuiet; }

  const ExtractOptions& m_options;
  const std::string& m_package;
  std::ostream& m_out;
  std::ostream& m_err;
  ExtractAccount m_account;
  zor::CMyExtract m_extract;
  std::wstring m_packagePath;
  std::vector<Mapping> m_mappings;
  std::map<int, std::wstring> m_folders;  // system folder id to its mapped path
  std::vector<const CExtractFileList*> m_lists;
  std::vector<std::wstring> m_groups;  // the groups named, none for all
  std::wstring m_destination;
  size_t m_skipped = 0;
};

int ExtractRun::ParseMappings() {
  if (m_options.destination.empty()) {
    m_err << "zorpack: --dest needs a folder\n";
    return kExitUsage;
  }
  for (const std::string& argument : m_options.folders) {
    size_t equals = argument.find('=');
    Mapping m;
    m.argument = argument;
    std::string key = equals == std::string::npos ? argument : argument.substr(0, equals);
    std::optional<int> id;
    if (!key.empty() && key.front() == '[' && key.back() == ']')
      m.name = zor::FromUtf8(key);
    else if ((id = ParseFolderId(key)))
      m.id = *id;
    if (equals == std::string::npos || equals + 1 == argument.size() || (m.name.empty() && !id)) {
      m_err << "zorpack: --folder \"" << argument
            << "\": expected ID=PATH, with ID a folder number such as 37 or a folder name such as [SystemFolder]\n";
      return kExitUsage;
    }
    // As the folder the system reaches: "." and "x/../y" hold files as
    // "/home/me/y" does, and a link to the destination is the destination,
    // so files placed through both are compared as one place.
    m.path = zor::Sys().paths().SystemPath(zor::FromUtf8(argument.substr(equals + 1)));
    m_mappings.push_back(m);
  }
  return kExitOk;
}

int ExtractRun::OpenPackage() {
  m_packagePath = zor::FromUtf8(m_package);
  int32_t result = m_extract.Open(m_packagePath);
  if (result != zor::kResultOk) {
    m_err << "zorpack: " << m_package << " "
          << OpenFailure(result, m_extract.GetTrailer(), m_packagePath, zor::LastSystemError()) << "\n";
    return kExitBadInput;
  }
  return kExitOk;
}

int ExtractRun::ResolveMappings() {
  const std::map<int, std::wstring> named = FoldersNamed(*m_extract.GetProject());
  for (Mapping& m : m_mappings) {
    int exit = ResolveMapping(m, named);
    if (exit != kExitOk) return exit;
  }
  return kExitOk;
}

int ExtractRun::ResolveMapping(Mapping& m, const std::map<int, std::wstring>& named) {
  if (!m.name.empty()) {
    std::optional<int> id = FolderIdOf(m.name, *m_extract.GetProject());
    if (!id) {
      m_err << "zorpack: --folder \"" << m.argument << "\": no system folder is named " << zor::ToUtf8(m.name)
            << "\n";
      return kExitUsage;
    }
    m.id = *id;
  }
  if (m.id == CPreDefineFolder::kQuickLaunchId) {
    // The engine finds the quick-launch bar inside the application data.
    m_err << "zorpack: --folder \"" << m.argument
          << "\": the quick-launch folder lies in the application-data folder; map that one instead (--folder "
             "26=PATH)\n";
    return kExitUsage;
  }
  // A mapping the package never uses is a mistyped number or name.
  if (!named.count(m.id)) {
    m_err << "zorpack: --folder \"" << m.argument << "\": " << m_package << " places nothing in system folder "
          << m.id << " (" << FolderList(named) << ")\n";
    return kExitUsage;
  }
  auto [it, added] = m_folders.emplace(m.id, m.path);
  if (!added && it->second != m.path) {
    m_err << "zorpack: folder " << m.id << " is mapped twice (\"" << m.argument << "\")\n";
    return kExitUsage;
  }
  return kExitOk;
}

int ExtractRun::ChooseGroups() {
  const CInstallProject& project = *m_extract.GetProject();
  for (const std::string& name : m_options.groups) {
    const std::wstring group = zor::FromUtf8(name);
    const CExtractFileList* list = project.FindFileGroup(group);
    if (!list) {
      m_err << "zorpack: " << m_package << " has no file group \"" << name << "\" (its groups: "
            << GroupList(project);
      for (const CExtractFileList* other : project.GetFileGroups())
        if (zor::EqualsNoCase(other->GetName(), group)) {
          m_err << "; names match case-sensitively";
          break;
        }
      m_err << ")\n";
      return kExitUsage;
    }
    if (std::find(m_groups.begin(), m_groups.end(), group) != m_groups.end()) continue;
    m_groups.push_back(group);
    m_lists.push_back(list);
  }
  if (m_groups.empty())
    for (const CExtractFileList* list : project.GetFileGroups()) m_lists.push_back(list);
  return kExitOk;
}

int ExtractRun::MakeDestination() {
  for (const auto& folder : m_folders) zor::CreateDirectoryChain(folder.second);
  m_destination = zor::Sys().paths().SystemPath(zor::FromUtf8(m_options.destination));
  zor::FileSystem& files = zor::Sys().files();
  if (files.FileExists(m_destination)) {
    m_err << "zorpack: --dest " << m_options.destination << " is a file, not a folder\n";
    return kExitBadInput;
  }
  zor::CreateDirectoryChain(m_destination);
  long destinationError = zor::kErrSuccess;
  if (!files.DirectoryExists(m_destination) && !files.CreateDirectory(m_destination, &destinationError)) {
    m_err << "zorpack: --dest " << m_options.destination
          << " cannot be created: " << WriteProblem(m_destination, destinationError) << "\n";
    return kExitBadInput;
  }
  return kExitOk;
}

int ExtractRun::Unpack() {
  m_extract.SetPackagePath(m_packagePath);
  m_extract.SetDestination(m_destination);
  ProgressDisplay progress(m_err, m_options.console.progress, "Extracting");
  const PackedTotals totals = CountPacked(m_lists);
  progress.SetTotal(totals.files, totals.packedBytes);
  m_account.Show(&progress, m_options.console.verbosity == Verbosity::kVerbose ? &m_out : nullptr);
  int32_t result = zor::kResultOk;
  if (m_groups.empty()) {
    result = m_extract.ExtractAll(m_destination, nullptr, nullptr);
  } else {
    for (const std::wstring& group : m_groups) {
      result = m_extract.ExtractGroup(m_destination, group, nullptr, nullptr);
      if (result == zor::kResultCannotOpen) break;
    }
  }
  progress.Finish();
  m_account.Show(nullptr, nullptr);
  if (result == zor::kResultCannotOpen) {
    m_err << "zorpack: " << m_package << " "
          << OpenFailure(result, zor::TrailerInfo(), m_packagePath, zor::LastSystemError()) << "\n";
    return kExitBadInput;
  }
  return kExitOk;
}

void ExtractRun::ReportFailures() {
  for (const zor::ExtractOutcome& o : m_account.Failures())
    m_err << "zorpack: " << m_package << ": group \"" << zor::Printable(o.group ? o.group->GetName() : L"")
          << "\": " << zor::Printable(TreePath(o.node)) << ": " << FailureReason(o) << "; not extracted\n";
}

std::string ExtractRun::FailureReason(const zor::ExtractOutcome& o) const {
  using zor::ExtractResult;
  const std::string target = Shown(o.target);
  switch (o.result) {
    case ExtractResult::kRefusedName: return NodeNameProblem(*o.item) + "; refused";
    case ExtractResult::kClash: {
      const std::string earlier = zor::Printable(TreePath(o.earlier));
      // Names Windows keeps apart that reach one file here (names that are
      // no valid Unicode lose what tells them apart on this system).
      if (o.earlier && !zor::IsWithinFolder(o.target, o.earlierTarget))
        return target + " is the file " + earlier + " went to: this system cannot keep the two names apart; refused";
      if (o.earlierGroup == o.group) return "its name is the one of " + earlier + " for Windows, letter case aside; refused";
      return "group \"" + zor::Printable(o.earlierGroup ? o.earlierGroup->GetName() : L"") + "\" writes " + earlier +
             " there too; refused (--later-groups-replace lets the later group's file win)";
    }
    case ExtractResult::kDamagedStream: return StreamFaultProblem(o, m_extract.GetFileLimit());
    case ExtractResult::kCannotWrite:
      if (o.IsFolder()) return "the folder " + target + " cannot be made: " + WriteProblem(o.target, o.error);
      return "cannot write " + target + ": " + WriteProblem(o.target, o.error);
    case ExtractResult::kLinkInTheWay:
      return "a link in the way: " + Shown(o.link) + " is a symbolic link, junction or other reparse point, "
             "which extraction does not follow";
    case ExtractResult::kNotAFile: return target + " is " + zor::KindText(o.found) + "; it is not written over";
    case ExtractResult::kIsThePackage:
      return target + " is the package being extracted; it is not written over: extract elsewhere";
    case ExtractResult::kBelowFailed:
      return "it lies below " + zor::Printable(TreePath(o.earlier)) + ", which was not extracted";
    case ExtractResult::kPlaced:
    case ExtractResult::kReplaced:
    case ExtractResult::kNoAnchor: break;
  }
  return "not placed";
}

// Only an unmapped system folder is the user's choice; a file with no
// place at all is a fault of the package.
size_t ExtractRun::ReportUnplaced() {
  // by group, system folder name and id: below a system folder without a
  // mapping; by group: below nothing the extractor could place
  std::map<std::tuple<const CExtractFileList*, std::wstring, int>, size_t> unmapped;
  std::map<const CExtractFileList*, size_t> nowhere;
  for (const zor::ExtractOutcome& o : m_account.Unplaced()) {
    auto* system = o.anchor ? DynamicDowncast<CZipFileIndexObject>(o.anchor->GetData()) : nullptr;
    if (system)
      ++unmapped[{o.group, system->GetPredefinedFolderName(), system->GetPredefinedFolder().GetFolderId()}];
    else
      ++nowhere[o.group];
  }
  size_t placeless = 0;
  for (const auto& [key, n] : unmapped) {
    const auto& [list, name, id] = key;
    const std::string files = "group \"" + zor::Printable(list ? list->GetName() : L"") + "\": " + Plural(n, "file") +
                              " below " + zor::Printable(name);
    if (id >= 0) {
      m_skipped += n;
      if (!Quiet())
        m_err << "zorpack: warning: " << files << " (folder " << id
              << ") skipped: no path is mapped for it (--folder " << id << "=PATH)\n";
    } else {
      placeless += n;
      m_err << "zorpack: " << m_package << ": " << files
            << ": it stands for no system folder and no destination folder lies between, so they have no place; "
               "not extracted\n";
    }
  }
  for (const auto& [list, n] : nowhere) {
    placeless += n;
    m_err << "zorpack: " << m_package << ": group \"" << zor::Printable(list ? list->GetName() : L"") << "\": "
          << Plural(n, "file")
          << " below neither the destination nor a system folder, so they have no place; not extracted\n";
  }
  return placeless;
}

int ExtractRun::Summarize(size_t placeless) {
  for (const zor::ExtractOutcome& r : m_account.Replaced())
    if (!Quiet())
      m_err << "zorpack: warning: group \"" << zor::Printable(r.group ? r.group->GetName() : L"") << "\": "
            << zor::Printable(TreePath(r.node)) << ": replaced " << Shown(r.target) << ", which group \""
            << zor::Printable(r.earlierGroup ? r.earlierGroup->GetName() : L"") << "\" wrote\n";
  // A refused folder counts as one entry, and so does each file below it.
  const size_t failures = m_account.Failures().size() + placeless;
  if (!Quiet()) {
    m_out << "Extracted " << Plural(m_account.Files(), "file") << " (" << m_account.Bytes() << " bytes) from "
          << Plural(m_lists.size(), "group") << " into " << m_options.destination;
    if (m_skipped) m_out << "; " << m_skipped << " skipped";
    if (failures) m_out << "; " << failures << " not extracted";
    m_out << "\n";
  }
  if (failures) {
    m_err << "zorpack: " << m_package << ": " << failures << (failures == 1 ? " entry" : " entries")
          << " could not be extracted\n";
    return kExitBadInput;
  }
  return kExitOk;
}

}  // namespace

int ExtractPackage(const ExtractOptions& options, std::ostream& out, std::ostream& err) {
  return ExtractRun(options, out, err).Execute();
}

}  // namespace zorpack
