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
#include "tools/zorpack/build_output.h"
#include "tools/zorpack/commands.h"
#include "tools/zorpack/folder_map_host.h"
#include "tools/zorpack/package_streams.h"

namespace zorpack {

namespace {

// The extractor, watched: which group and node it is at, and what became of
// every item it was asked to place. Where things go is still decided by
// the engine alone.
class WatchedExtract : public zor::CMyExtract {
 public:
  struct Failure {
    const CExtractFileList* group;
    const CNode* node;
    const CZipFileIndexObject* item;
    std::wstring target;
    std::string why;  // when known before the extractor is asked
    long error;       // the system's, when the extractor met one
  };

  // With `replace`, a file a later group writes where an earlier one wrote
  // takes its place (and is reported); without, it is refused.
  explicit WatchedExtract(bool replace) : m_replace(replace) {}

  // `item` is not to be extracted, for the reason given.
  void Refuse(const CZipFileIndexObject* item, std::string why) { m_refused[item] = std::move(why); }

  // Where each file's arrival is shown; `lines` (with -v) gets its path.
  void Show(ProgressDisplay* progress, std::ostream* lines) {
    m_progress = progress;
    m_lines = lines;
  }

  int32_t ExtractFileList(zor::File* package, CExtractFileList* list, zor::ProgressCallback callback,
                          void* userData) override {
    m_group = list;
    return CMyExtract::ExtractFileList(package, list, callback, userData);
  }

  int32_t ExtractNode(zor::File* package, CNode* node, zor::ProgressCallback callback, void* userData) override {
    m_nodes.push_back(node);
    int32_t result = CMyExtract::ExtractNode(package, node, callback, userData);
    m_nodes.pop_back();
    return result;
  }

  int32_t ExtractItem(zor::File* package, CZipFileIndexObject* item, const std::wstring& folderPath,
                      zor::ProgressCallback callback, void* userData) override {
    const CNode* node = m_nodes.empty() ? nullptr : m_nodes.back();
    auto refused = m_refused.find(item);
    if (refused != m_refused.end()) {
      m_placed.insert(item);
      m_failures.push_back({m_group, node, item, std::wstring(), refused->second, zor::kErrSuccess});
      return zor::kResultCannotCreate;
    }
    const bool file = item && !item->GetFolderFlag() && !item->GetPredefinedFlag() && !folderPath.empty();
    std::wstring target = item ? zor::WithSeparator(folderPath) + item->GetName() : std::wstring();
    // Two files of the run at one place: the later would silently replace
    // the earlier.
    std::wstring key = file ? PlaceKey(target) : std::wstring();
    auto earlier = file ? m_written.find(key) : m_written.end();
    if (earlier != m_written.end()) {
      const Written& first = earlier->second;
      const std::string firstText = "group \"" + zor::Printable(first.group->GetName()) + "\" writes " +
                                    zor::Printable(TreePath(first.node)) + " there too";
      if (!m_replace || first.group == m_group) {
        m_placed.insert(item);
        m_failures.push_back({m_group, node, item, target,
                              firstText + "; refused" +
                                  (first.group == m_group ? "" : " (--later-groups-replace lets the later group's file win)"),
                              zor::kErrSuccess});
        return zor::kResultCannotCreate;
      }
      m_replaced.push_back({m_group, node, target, first.group});
    }
    int32_t result = CMyExtract::ExtractItem(package, item, folderPath, callback, userData);
    if (!item) return result;
    m_placed.insert(item);
    if (result != zor::kResultOk) {
      m_failures.push_back({m_group, node, item, target, std::string(), zor::LastSystemError()});
    } else if (file) {
      m_written[key] = {m_group, node};
      ++m_files;
      std::unique_ptr<zor::File> written = zor::CurrentHost().OpenFile(
          target, zor::FileAccess::kRead, zor::kShareRead | zor::kShareWrite, zor::FileCreate::kOpenExisting);
      if (written) m_bytes += static_cast<uint64_t>(std::max<int64_t>(0, written->Size()));
      if (m_progress) {
        m_progress->FileDone(static_cast<uint64_t>(std::max(0, item->GetPackedSize())));
        if (m_lines) m_progress->Line(*m_lines, "extracted " + zor::Printable(target));
      }
    }
    return result;
  }

  struct Replaced {
    const CExtractFileList* group;
    const CNode* node;
    std::wstring target;
    const CExtractFileList* earlier;  // the group that wrote it before
  };

  bool Placed(const CZipFileIndexObject* item) const { return m_placed.count(item) != 0; }
  const std::vector<Failure>& Failures() const { return m_failures; }
  const std::vector<Replaced>& ReplacedFiles() const { return m_replaced; }
  size_t Files() const { return m_files; }
  uint64_t Bytes() const { return m_bytes; }

 private:
  struct Written {
    const CExtractFileList* group;
    const CNode* node;
  };

  // One place, however its names are spelled: Windows compares names
  // without letter case and trailing dots or spaces.
  static std::wstring PlaceKey(const std::wstring& path) {
    std::wstring key;
    for (const std::wstring& part : zor::PathComponents(path)) key += zor::NameKey(part) + L"\\";
    return key;
  }

  bool m_replace;
  std::map<std::wstring, Written> m_written;
  std::vector<Replaced> m_replaced;
  const CExtractFileList* m_group = nullptr;
  std::vector<CNode*> m_nodes;
  std::set<const CZipFileIndexObject*> m_placed;
  std::map<const CZipFileIndexObject*, std::string> m_refused;
  std::vector<Failure> m_failures;
  size_t m_files = 0;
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

// Files the extractor never reached, counted by why.
struct Unreached {
  // below a refused folder
  size_t belowFailed = 0;
  // by group, system folder name and id: below a system folder without a
  // mapping
  std::map<std::tuple<const CExtractFileList*, std::wstring, int>, size_t> unmapped;
  // by group: below nothing the extractor could place
  std::map<const CExtractFileList*, size_t> nowhere;
};

// One run of the command, step by step; each step that refuses says why on
// the error stream and gives the exit code, kExitOk letting the run go on.
class ExtractRun {
 public:
  ExtractRun(const ExtractOptions& options, std::ostream& out, std::ostream& err)
      : m_options(options), m_package(options.package), m_out(out), m_err(err),
        m_extract(options.laterGroupsReplace) {}

  int Execute() {
    int exit = ParseMappings();
    if (exit == kExitOk) exit = OpenPackage();
    if (exit == kExitOk) exit = ResolveMappings();
    if (exit == kExitOk) exit = ChooseGroups();
    if (exit != kExitOk) return exit;
    RefuseClashes();
    // From here on, system folders are the mapped ones and nothing else.
    FolderMapHost mapped(zor::CurrentHost(), m_folders);
    zor::ScopedHost scope(&mapped);
    exit = MakeDestination();
    if (exit == kExitOk) exit = Unpack();
    if (exit != kExitOk) return exit;
    const std::set<const CZipFileIndexObject*> failed = ReportFailures();
    const size_t placeless = ReportUnreached(CountUnreached(failed));
    return Summarize(placeless);
  }

 private:
  int ParseMappings();
  int OpenPackage();
  int ResolveMappings();
  int ResolveMapping(Mapping& m, const std::map<int, std::wstring>& named);
  int ChooseGroups();
  void RefuseClashes();
  int MakeDestination();
  int Unpack();
  std::set<const CZipFileIndexObject*> ReportFailures();
  std::string FailureReason(const WatchedExtract::Failure& f, int64_t filesEnd);
  Unreached CountUnreached(const std::set<const CZipFileIndexObject*>& failed);
  // Returns the files that have no place at all.
  size_t ReportUnreached(const Unreached& unreached);
  int Summarize(size_t placeless);

  bool Quiet() const { return m_options.console.verbosity == Verbosity::kQuiet; }

  const ExtractOptions& m_options;
  const std::string& m_package;
  std::ostream& m_out;
  std::ostream& m_err;
  WatchedExtract m_extract;
  std::wstring m_packagePath;
  std::vector<Mapping> m_mappings;
  std::map<int, std::wstring> m_folders;  // system folder id to its mapped path
  std::vector<const CExtractFileList*> m_lists;
  std::vector<std::wstring> m_groups;  // the groups named, none for all
  std::wstring m_destination;
  size_t m_belowFailed = 0;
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
    m.path = zor::CurrentHost().SystemPath(zor::FromUtf8(argument.substr(equals + 1)));
    m_mappings.push_back(m);
  }
  return kExitOk;
}

int ExtractRun::OpenPackage() {
  m_packagePath = zor::FromUtf8(m_package);
  int32_t result = m_extract.Open(m_packagePath);
  if (result != zor::kResultOk) {
    m_err << "zorpack: " << m_package << " " << OpenFailure(result, m_extract.GetTrailer()) << "\n";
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

// Two entries Windows takes for one file: the later one would replace the
// earlier, so it is refused with what lies below it.
void ExtractRun::RefuseClashes() {
  for (const CExtractFileList* list : m_lists)
    for (const NameClash& clash : NameClashes(list->GetTree().GetRoot()))
      m_extract.Refuse(static_cast<const CZipFileIndexObject*>(clash.node->GetData()),
                       ClashProblem(clash) + "; refused");
}

int ExtractRun::MakeDestination() {
  for (const auto& folder : m_folders) zor::CreateDirectoryChain(folder.second);
  m_destination = zor::CurrentHost().SystemPath(zor::FromUtf8(m_options.destination));
  zor::Host& host = zor::CurrentHost();
  if (host.FileExists(m_destination)) {
    m_err << "zorpack: --dest " << m_options.destination << " is a file, not a folder\n";
    return kExitBadInput;
  }
  zor::CreateDirectoryChain(m_destination);
  long destinationError = zor::kErrSuccess;
  if (!host.DirectoryExists(m_destination) && !host.CreateDirectory(m_destination, &destinationError)) {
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
  m_extract.Show(&progress, m_options.console.verbosity == Verbosity::kVerbose ? &m_out : nullptr);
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
  m_extract.Show(nullptr, nullptr);
  if (result == zor::kResultCannotOpen) {
    m_err << "zorpack: " << m_package << " " << OpenFailure(result) << "\n";
    return kExitBadInput;
  }
  return kExitOk;
}

// Why each failed item failed. The extractor says only that it did; the
// stream is checked again, in the package the extractor read, to tell
// damage from a target that refused.
std::set<const CZipFileIndexObject*> ExtractRun::ReportFailures() {
  int64_t filesEnd = std::numeric_limits<int64_t>::max();
  for (int i = 0; i < m_extract.GetCount(); ++i)
    filesEnd = std::min<int64_t>(filesEnd, m_extract.GetEntry(i).m_nOffset);
  std::set<const CZipFileIndexObject*> failed;
  for (const WatchedExtract::Failure& f : m_extract.Failures()) {
    failed.insert(f.item);
    m_err << "zorpack: " << m_package << ": group \"" << zor::Printable(f.group ? f.group->GetName() : L"")
          << "\": " << zor::Printable(TreePath(f.node)) << ": " << FailureReason(f, filesEnd) << "; not extracted\n";
  }
  return failed;
}

std::string ExtractRun::FailureReason(const WatchedExtract::Failure& f, int64_t filesEnd) {
  // decided before the extractor was asked
  if (!f.why.empty()) return f.why;
  const std::string nameProblem = NodeNameProblem(*f.item);
  if (!nameProblem.empty()) return nameProblem + "; refused";
  if (f.item->GetFolderFlag()) return "the folder cannot be created";
  if (f.item->GetOffset() < 0) return "it has no packed stream";
  zor::File* file = m_extract.GetPackage();
  if (!file) return "the package cannot be read again to check its stream";
  StreamCheck check = CheckStream(*file, f.item->GetOffset(), filesEnd, m_extract.GetFileLimit());
  if (!check.ok) return check.problem;
  if (f.error != zor::kErrSuccess)
    return "cannot write " + zor::Printable(f.target) + ": " + WriteProblem(f.target, f.error);
  return "cannot write " + zor::Printable(f.target);
}

// Files the extractor never reached: below a refused folder, below a
// system folder without a mapping, or below nothing it could place.
Unreached ExtractRun::CountUnreached(const std::set<const CZipFileIndexObject*>& failed) {
  Unreached unreached;
  for (const CExtractFileList* list : m_lists) {
    for (const CNode* node : PreOrder(list->GetTree().GetRoot())) {
      const CZipFileIndexObject* item = FileItemOf(node);
      if (!item || m_extract.Placed(item)) continue;
      bool refused = false;
      const CZipFileIndexObject* system = nullptr;
      for (const CNode* a = node->GetParent(); a && !refused; a = a->GetParent()) {
        auto* above = DynamicDowncast<CZipFileIndexObject>(a->GetData());
        if (!above) continue;
        refused = failed.count(above) != 0;
        if (!system && above->GetPredefinedFlag() && above->GetTargetName().empty()) system = above;
      }
      if (refused)
        ++unreached.belowFailed;
      else if (system)
        ++unreached.unmapped[{list, system->GetPredefinedFolderName(), system->GetPredefinedFolder().GetFolderId()}];
      else
        ++unreached.nowhere[list];
    }
  }
  return unreached;
}

// Only an unmapped system folder is the user's choice; a file with no
// place at all is a fault of the package.
size_t ExtractRun::ReportUnreached(const Unreached& unreached) {
  m_belowFailed = unreached.belowFailed;
  size_t placeless = 0;
  for (const auto& [key, n] : unreached.unmapped) {
    const auto& [list, name, id] = key;
    const std::string files = "group \"" + zor::Printable(list->GetName()) + "\": " + Plural(n, "file") + " below " +
                              zor::Printable(name);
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
  for (const auto& [list, n] : unreached.nowhere) {
    placeless += n;
    m_err << "zorpack: " << m_package << ": group \"" << zor::Printable(list->GetName()) << "\": "
          << Plural(n, "file")
          << " below neither the destination nor a system folder, so they have no place; not extracted\n";
  }
  return placeless;
}

int ExtractRun::Summarize(size_t placeless) {
  for (const WatchedExtract::Replaced& r : m_extract.ReplacedFiles())
    if (!Quiet())
      m_err << "zorpack: warning: group \"" << zor::Printable(r.group->GetName()) << "\": "
            << zor::Printable(TreePath(r.node)) << ": replaced " << zor::Printable(r.target) << ", which group \""
            << zor::Printable(r.earlier->GetName()) << "\" wrote\n";
  // A refused folder counts as one entry, and so does each file below it.
  const size_t failures = m_extract.Failures().size() + m_belowFailed + placeless;
  if (!Quiet()) {
    m_out << "Extracted " << Plural(m_extract.Files(), "file") << " (" << m_extract.Bytes() << " bytes) from "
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
