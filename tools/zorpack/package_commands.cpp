// The commands that read or write packages through the package engine.
#include <algorithm>

#include "common/wstr.h"
#include "engine/build.h"
#include "engine/extract.h"
#include "engine/replacing_file.h"
#include "engine/stored_paths.h"
#include "model/archive.h"
#include "model/byte_stream.h"
#include "engine/system_error.h"
#include "model/install_project.h"
#include "platform/absolute_path.h"
#include "platform/system.h"
#include "tools/file_io.h"
#include "tools/printable.h"
#include "tools/project_json.h"
#include "tools/zorpack/build_report.h"
#include "tools/zorpack/build_output.h"
#include "tools/zorpack/engine_checks.h"
#include "tools/zorpack/engine_lookup.h"
#include "tools/zorpack/commands.h"
#include "tools/zorpack/package_streams.h"

namespace zorpack {

std::string Plural(size_t n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

namespace {

// Nodes the builder gave a stream.
int PackedFiles(const CNode* node) {
  if (!node) return 0;
  auto* item = DynamicDowncast<CZipFileIndexObject>(node->GetData());
  int n = item && item->GetOffset() >= 0 ? 1 : 0;
  for (int i = 0; i < node->GetChildCount(); ++i) n += PackedFiles(node->GetChild(i));
  return n;
}

// Why the builder cannot pack the file at `source`; empty when it can.
std::string SourceFault(const std::wstring& source) {
  zor::FileSystem& files = zor::Sys().files();
  if (source.find(L'\0') != std::wstring::npos) return "its source path holds a NUL character";
  if (files.DirectoryExists(source)) return "its source " + zor::Printable(source) + " is a folder, not a file";
  // Checked before anything opens it: a pipe or a device would block or
  // never end.
  if (!files.FileExists(source))
    return "its source " + zor::Printable(source) + " does not exist or is no regular file";
  long error = 0;
  std::unique_ptr<zor::File> file = files.OpenFile(source, zor::FileAccess::kRead, zor::kShareRead | zor::kShareWrite,
                                                  zor::FileCreate::kOpenExisting, &error);
  if (!file) {
    std::wstring reason = zor::SystemErrorText(error);
    while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r')) reason.pop_back();
    return "cannot read the source file " + zor::Printable(source) + " (" + zor::ToUtf8(reason) + ")";
  }
  // The reader stops any stream that expands past this, so such a file
  // would be packed only to be refused on every machine that unpacks it.
  if (file->Size() > zor::kMaxFileBytes)
    return "its source " + zor::Printable(source) + " holds " + std::to_string(file->Size()) +
           " bytes, more than a file of a package can (" + std::to_string(zor::kMaxFileBytes) + ")";
  return std::string();
}

// Why the builder must not be given `node`, whose record is `item`; empty
// when it may. Only leaves are packed, so only a leaf's source matters.
std::string NodeFault(const CNode& node, const CZipFileIndexObject& item) {
  if (item.GetPredefinedFlag()) return std::string();
  const bool folder = item.GetFolderFlag() != 0;
  if (folder && item.GetName().empty()) return "it is a folder without a name";
  std::string problem = NodeNameProblem(item);
  if (!problem.empty()) return problem;
  const std::wstring& source = item.GetSourcePath();
  if (source.find(L'\0') != std::wstring::npos) return "its source path holds a NUL character";
  zor::FileSystem& files = zor::Sys().files();
  if (folder) {
    if (!source.empty() && files.FileExists(source))
      return "it is a folder, but its source " + zor::Printable(source) + " is a file";
    return std::string();
  }
  if (node.HasChildren()) return std::string();
  if (source.empty()) return "it is a file without a source";
  return SourceFault(source);
}

// What a build asks of the pictures: every one packed (--strict), or the
// ones the description marks "required".
struct PictureDemands {
  bool strict = false;
  std::vector<zor::PicturePlace> required;
  bool Required(const PictureEntry& p) const {
    const zor::PicturePlace place{static_cast<size_t>(p.tableNumber - 1), static_cast<size_t>(p.entryNumber - 1)};
    return std::find(required.begin(), required.end(), place) != required.end();
  }
};

// Every node of the project the builder must not be given, one line each,
// and a warning for each picture it keeps without a stream.
std::vector<std::string> ProjectFaults(const CInstallProject& project, const PictureDemands& demands,
                                       std::vector<std::string>* warnings) {
  std::vector<std::string> faults;
  for (const RepeatedGroup& repeat : RepeatedGroupNames(project))
    faults.push_back("file group \"" + zor::Printable(repeat.group->GetName()) + "\": " + RepeatedGroupProblem(repeat));
  for (const CExtractFileList* group : project.GetFileGroups()) {
    const std::string where = "file group \"" + zor::Printable(group->GetName()) + "\": ";
    const CNode* root = group->GetTree().GetRoot();
    for (const CNode* node : PreOrder(root))
      if (auto* item = DynamicDowncast<CZipFileIndexObject>(node->GetData())) {
        std::string fault = NodeFault(*node, *item);
        if (!fault.empty()) faults.push_back(where + zor::Printable(TreePath(node)) + ": " + fault);
      }
    for (const NameClash& clash : NameClashes(root))
      faults.push_back(where + zor::Printable(TreePath(clash.node)) + ": " + ClashProblem(clash));
  }
  // The builder packs every picture that names a source, whatever its
  // kind; one it cannot read would stop the build halfway, and a folder it
  // passes over would leave the setup a picture without a stream. One whose
  // source is not on this machine at all is kept as it is, without a
  // stream, as packages made elsewhere and their listings carry it, unless
  // it must be packed.
  for (const PictureEntry& p : PackedPictures(project)) {
    const CZipFileIndexObject& picture = p.bitmap->GetPicture();
    const std::wstring& source = picture.GetSourcePath();
    std::string fault = source.empty() ? std::string() : SourceFault(source);
    if (fault.empty()) continue;
    const bool required = demands.Required(p);
    if (zor::PictureSourceAbsent(picture) && !required && !demands.strict) {
      warnings->push_back(PictureLabel(p) + ": its source " + zor::Printable(source) +
                          " does not exist; it is kept without a stream and the setup shows its built-in picture "
                          "(--strict makes this an error)");
      continue;
    }
    faults.push_back(PictureLabel(p) + ": " + fault + (required ? " (the description marks it \"required\")" : ""));
  }
  return faults;
}

}  // namespace

int ListPackage(const std::string& package, bool json, std::ostream& out, std::ostream& err) {
  zor::CMyExtract extract;
  const std::wstring path = zor::FromUtf8(package);
  int32_t result = extract.Open(path);
  if (result != zor::kResultOk) {
    err << "zorpack: " << package << " " << OpenFailure(result, extract.GetTrailer(), path, zor::LastSystemError())
        << "\n";
    return kExitBadInput;
  }
  PrintProject(*extract.GetProject(), json, out);
  return kExitOk;
}

namespace {

// A package runs as its engine: one that is no Windows program gives a
// "package" nothing can start. Only a warning, since tests and tools pack
// any bytes on purpose.
void WarnUnlessProgram(const std::wstring& engine, const BuildOptions& options, std::ostream& err) {
  if (options.console.verbosity == Verbosity::kQuiet) return;
  std::unique_ptr<zor::File> file = zor::Sys().files().OpenFile(engine, zor::FileAccess::kRead, zor::kShareRead,
                                                                zor::FileCreate::kOpenExisting);
  char head[2] = {};
  const int64_t got = file ? file->Read(head, sizeof head) : -1;
  if (got < 0) return;  // said when the build reads it
  if (got == 0)
    err << "zorpack: warning: the engine executable " << zor::Printable(engine)
        << " is empty; the package will be no program\n";
  else if (got < 2 || head[0] != 'M' || head[1] != 'Z')
    err << "zorpack: warning: the engine executable " << zor::Printable(engine)
        << " is no Windows program (it does not begin with \"MZ\"); the package will not run\n";
}

// Loads the description and names whatever the builder or the extractor
// would refuse, before anything is written.
bool LoadBuildable(const BuildOptions& options, CInstallProject* project, std::vector<std::wstring>* sourceFolders,
                   EngineKind* kind, std::ostream& err) {
  std::string error;
  std::vector<std::string> warnings;
  PictureDemands demands;
  demands.strict = options.strict;
  if (!zor::LoadProjectDescription(zor::FromUtf8(options.project), project, &error, sourceFolders,
                                   options.variables, &warnings, &demands.required)) {
    err << "zorpack: " << error << "\n";
    return false;
  }
  if (options.console.verbosity != Verbosity::kQuiet)
    for (const std::string& warning : warnings) err << "zorpack: warning: " << options.project << ": " << warning << "\n";
  CInstallProductInfo* product = project->GetProductInfo();
  // Paths on the command line are the user's, taken against the working
  // folder; the engine's is stored in the index as the full path it is.
  const bool generic64 = options.engine == kGenericEngine64;
  if (generic64 || options.engine == kGenericEngine || (options.engine.empty() && product->GetEnginePath().empty())) {
    std::optional<std::wstring> found = FindGenericEngine(zor::Sys().modules().ModulePath(), generic64);
    if (!found) {
      err << "zorpack: the generic engine (" << (generic64 ? "64-bit" : "32-bit")
          << ") is not there; zorpack looks for it at:\n";
      for (const std::wstring& place : GenericEngineCandidates(zor::Sys().modules().ModulePath(), generic64))
        err << "zorpack:   " << zor::Printable(place) << "\n";
      err << "zorpack: build it (cmake --preset " << (generic64 ? "win64" : "win32") << " && cmake --build --preset "
          << (generic64 ? "win64" : "win32") << ") or give --engine FILE\n";
      return false;
    }
    product->SetEnginePath(*found);
  } else if (!options.engine.empty()) {
    product->SetEnginePath(zor::AbsoluteOrAsGiven(zor::FromUtf8(options.engine)));
  }
  const std::wstring& engine = product->GetEnginePath();
  const std::string notFile = zor::NotAFileProblem(engine);
  if (!notFile.empty() || !zor::Sys().files().FileExists(engine)) {
    err << "zorpack: the engine executable " << zor::Printable(engine) << " "
        << (notFile.empty() ? "does not exist" : notFile) << "\n";
    return false;
  }
  WarnUnlessProgram(engine, options, err);
  std::vector<std::string> keptWithoutStream;
  std::vector<std::string> faults = ProjectFaults(*project, demands, &keptWithoutStream);
  bool engine64 = false;
  *kind = IdentifyEngine(engine, &engine64);
  const EngineFindings findings = CheckForEngine(*project, *kind, engine64);
  faults.insert(faults.end(), findings.errors.begin(), findings.errors.end());
  if (options.strict) faults.insert(faults.end(), findings.warnings.begin(), findings.warnings.end());
  if (!options.strict && options.console.verbosity != Verbosity::kQuiet) {
    for (const std::string& warning : findings.warnings)
      err << "zorpack: warning: " << options.project << ": " << warning << "\n";
    for (const std::string& warning : keptWithoutStream)
      err << "zorpack: warning: " << options.project << ": " << warning << "\n";
  }
  for (const std::string& fault : faults) err << "zorpack: " << options.project << ": " << fault << "\n";
  return faults.empty();
}

// Refuses an output or a log that is one of the build's own inputs.
bool OutputsApart(const BuildOptions& options, CInstallProject& project,
                  const std::vector<std::wstring>& sourceFolders, const std::wstring& log, const std::wstring& output,
                  std::ostream& err) {
  const std::wstring description = zor::AbsoluteOrAsGiven(zor::FromUtf8(options.project));
  std::vector<std::string> problems =
      OutputProblems(options.output, output, BuildInputs(project, description, log, sourceFolders), !options.noCreate);
  // The log is appended to line by line: a log that is another input would
  // be written into, whatever the output.
  if (!log.empty()) {
    std::vector<std::string> logProblems =
        SameFileProblems(options.log.empty() ? "the build log " + zor::Printable(log) : "--log " + options.log, log,
                         BuildInputs(project, description, std::wstring(), sourceFolders),
                         "the build would write its log into it");
    problems.insert(problems.end(), logProblems.begin(), logProblems.end());
  }
  for (const std::string& problem : problems) err << "zorpack: " << problem << "\n";
  return problems.empty();
}

// Every reader refuses a project index over kMaxIndexBytes as damaged:
// found out before anything is packed, with the paths as they will be
// stored (a long --path-prefix-map NEW counts too).
bool IndexFits(CInstallProject& project, const zor::StoredPathMap& stored, const BuildOptions& options,
               std::ostream& err) {
  MemoryStream bytes;
  try {
    zor::StoredPathRewrite rewrite(&project, stored);
    CArchive ar(&bytes, CArchive::store);
    project.Serialize(ar);
    ar.Close();
  } catch (const std::exception&) {
    return true;  // the builder says what failed
  }
  if (bytes.Bytes().size() <= static_cast<size_t>(zor::kMaxIndexBytes)) return true;
  err << "zorpack: " << options.project << ": the project index would hold " << bytes.Bytes().size()
      << " bytes, more than the " << zor::kMaxIndexBytes
      << " any reader accepts; pack fewer files, or shorter names and paths\n";
  return false;
}

// The build writes its index into a folder of its own below the temporary
// folder, last: an unusable one is found out now, not after compressing
// every file.
bool TemporaryFolderUsable(std::ostream& err) {
  zor::PathNames& paths = zor::Sys().paths();
  zor::FileSystem& files = zor::Sys().files();
  const std::wstring temp = paths.TempFolder();
  long error = zor::kErrSuccess;
  const std::wstring probe = zor::CreateTemporaryFolder(temp, L"ZorBuild", &error);
  if (probe.empty()) {
    err << "zorpack: the temporary folder " << zor::Printable(temp) << " (from TMPDIR or TEMP) cannot be used: "
        << WriteProblem(temp + L"ZorBuild", error) << "\n";
    return false;
  }
  files.RemoveFolder(probe);
  // Compression spills are made only when needed; their leftovers go now.
  zor::SweepTemporaries(temp, L"Zsp");
  return true;
}

// The log is a by-product: one that cannot be written (the template's
// "c:\buildlog.log" on a system without drive letters) is said once here
// rather than dropped line by line without a word. Returns the log to keep,
// empty for none.
std::wstring WritableLog(const std::wstring& log, const BuildOptions& options, std::ostream& err) {
  if (log.empty()) return log;
  long logError = zor::kErrSuccess;
  if (zor::Sys().files().OpenFile(log, zor::FileAccess::kReadWrite, zor::kShareRead | zor::kShareWrite,
                                  zor::FileCreate::kOpenAlways, &logError))
    return log;
  if (options.console.verbosity != Verbosity::kQuiet)
    err << "zorpack: warning: the build log " << zor::Printable(log) << " cannot be written ("
        << WriteProblem(log, logError) << "); building without a log (--log FILE keeps one)\n";
  return std::wstring();
}

// What a build that succeeded says: the report with --json, else a line.
int ReportBuilt(const BuildOptions& options, const std::wstring& output, CInstallProject& project,
                const zor::CMyBuild& builder, const BuildWatch& watch, std::ostream& out, std::ostream& err) {
  if (options.json) {
    int64_t size = 0;
    const std::string sha256 = FileSha256(output, &size);
    if (sha256.empty()) {
      err << "zorpack: " << options.output << " cannot be read back\n";
      return kExitBadInput;
    }
    out << BuildReport(options.output, size, sha256, project, builder, watch.Files()).dump(2) << "\n";
    return kExitOk;
  }
  int files = 0;
  for (const CExtractFileList* group : project.GetFileGroups()) files += PackedFiles(group->GetTree().GetRoot());
  size_t pictures = 0;
  for (const PictureEntry& p : PackedPictures(project))
    if (IsPacked(p)) ++pictures;
  if (options.console.verbosity != Verbosity::kQuiet) {
    out << "Built " << options.output << " with " << Plural(files, "packed file");
    if (pictures > 0) out << " and " << Plural(pictures, "picture");
    out << "\n";
    const zor::BuildSharing& sharing = builder.GetSharing();
    if (sharing.files > 0)
      out << Plural(static_cast<size_t>(sharing.files), "file") << " share " << Plural(static_cast<size_t>(sharing.streams), "stream")
          << "; " << sharing.bytesSaved << " bytes saved\n";
  }
  return kExitOk;
}

// The output's folder is made as `mkdir -p` would, after every other check
// passed, unless --no-create.
bool MakeOutputFolder(const BuildOptions& options, const std::wstring& output, std::vector<std::wstring>* made,
                      std::ostream& out, std::ostream& err) {
  std::string problem;
  std::vector<std::wstring> missing = MissingFolders(output, &problem);
  if (problem.empty() && !MakeFolders(missing, &problem))
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) zor::Sys().files().RemoveFolder(*it);
  if (!problem.empty()) {
    err << "zorpack: -o " << options.output << ": " << problem << "\n";
    return false;
  }
  if (options.console.verbosity == Verbosity::kVerbose)
    for (const std::wstring& folder : missing)
      (options.json ? err : out) << "Made the folder " << zor::Printable(folder) << "\n";
  *made = std::move(missing);
  return true;
}

}  // namespace

int BuildPackage(const BuildOptions& options, std::ostream& out, std::ostream& err) {
  CInstallProject project;
  std::vector<std::wstring> sourceFolders;
  EngineKind engine = EngineKind::kOther;
  if (!LoadBuildable(options, &project, &sourceFolders, &engine, err)) return kExitBadInput;
  // Placed where the system will put them: "lnk/../x.exe" is beside
  // what lnk names, not beside lnk.
  std::wstring log = options.log.empty() ? project.GetProjectInfo()->GetBuildLogPath()
                                         : zor::SystemPlace(zor::FromUtf8(options.log));
  const std::wstring output = zor::SystemPlace(zor::FromUtf8(options.output));
  if (!OutputsApart(options, project, sourceFolders, log, output, err)) return kExitBadInput;
  const zor::StoredPathMap stored = StoredPathsFor(options);
  if (!IndexFits(project, stored, options, err) || !TemporaryFolderUsable(err)) return kExitBadInput;
  std::vector<std::wstring> madeFolders;
  if (!MakeOutputFolder(options, output, &madeFolders, out, err)) return kExitBadInput;
  log = WritableLog(log, options, err);

  zor::CMyBuild builder;
  // One thread is the caller's own: file by file, no workers.
  builder.SetCompressionThreads(options.threads == 0 ? -1 : options.threads == 1 ? 0 : options.threads);
  builder.SetProject(&project);
  builder.SetStoredPathMap(stored);
  builder.SetShareIdenticalFiles(options.dedupe.value_or(engine == EngineKind::kGeneric));
  // With --json, standard output carries the report alone.
  BuildWatch watch(FilesToPack(project), options.console, options.json ? err : out, err);
  builder.SetLog(watch.MakeLog(log));
  const bool existed = zor::Sys().files().FileExists(output);
  int32_t result = builder.Build(output, &BuildWatch::Callback, &watch);
  watch.Finish();
  if (result != zor::kResultOk) {
    err << "zorpack: building " << options.output << " failed: " << BuildFailureText(builder.GetFault(), result)
        << "\n";
    err << "zorpack: " << (existed ? "the existing " + options.output + " is left as it was" : "no package was written");
    if (!log.empty()) err << " (the build log " << zor::Printable(log) << " has every step)";
    err << "\n";
    // Folders made for this package go again when they stayed empty.
    for (auto it = madeFolders.rbegin(); it != madeFolders.rend(); ++it) zor::Sys().files().RemoveFolder(*it);
    return kExitBadInput;
  }
  return ReportBuilt(options, output, project, builder, watch, out, err);
}

}  // namespace zorpack
