#include "tools/zorpack/build_output.h"

#include "common/wstr.h"
#include "engine/extract.h"
#include "engine/paths.h"
#include "engine/replacing_file.h"
#include "model/install_project.h"
#include "platform/absolute_path.h"
#include "platform/system.h"
#include "tools/file_io.h"
#include "tools/printable.h"
#include "tools/zorpack/package_streams.h"

namespace zorpack {

namespace {

std::wstring WithoutSeparator(std::wstring path) {
  while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  return path;
}

// The folder `path` lies in, without its separator; empty at the top.
std::wstring ParentOf(const std::wstring& path) {
  std::wstring parent = WithoutSeparator(zor::FolderOf(WithoutSeparator(path)));
  return parent == WithoutSeparator(path) ? std::wstring() : parent;
}

// The system's reason in words, and what to do where that is obvious.
std::string ReasonWithAdvice(long error) {
  std::string reason = zor::HostErrorText(error);
  switch (error) {
    case zor::kErrAccessDenied: return reason + "; choose a folder you may write to";
    case zor::kErrWriteProtect: return reason + "; write to another disk";
    case zor::kErrDiskFull:
    case zor::kErrHandleDiskFull: return reason + "; free space on that disk or write to another one";
    case zor::kErrFileTooLarge: return reason + "; raise the limit (ulimit -f) or write to another disk";
    default: return reason;
  }
}

std::string Quoted(const std::wstring& name) { return "\"" + zor::Printable(name) + "\""; }

}  // namespace


std::vector<BuildInput> BuildInputs(CInstallProject& project, const std::wstring& description,
                                    const std::wstring& log, const std::vector<std::wstring>& sourceFolders) {
  std::vector<BuildInput> inputs;
  inputs.push_back({description, "the project description"});
  const std::wstring& engine = project.GetProductInfo()->GetEnginePath();
  if (!engine.empty()) inputs.push_back({engine, "the engine executable"});
  if (!log.empty()) inputs.push_back({log, "the build log"});
  zor::FileSystem& files = zor::Sys().files();
  zor::Modules& modules = zor::Sys().modules();
  for (const CExtractFileList* group : project.GetFileGroups())
    for (const CNode* node : PreOrder(group->GetTree().GetRoot())) {
      auto* item = DynamicDowncast<CZipFileIndexObject>(node->GetData());
      if (!item || item->GetSourcePath().empty()) continue;
      const std::string where = "of file group " + Quoted(group->GetName()) + ": " + zor::Printable(TreePath(node));
      if (item->GetFolderFlag()) {
        if (files.DirectoryExists(item->GetSourcePath())) inputs.push_back({item->GetSourcePath(), "the source folder " + where, true});
      } else if (!item->GetPredefinedFlag()) {
        inputs.push_back({item->GetSourcePath(), "the source " + where});
      }
    }
  for (const std::wstring& folder : sourceFolders)
    inputs.push_back({folder, "a folder the description packs from (\"fromFolder\"): " + zor::Printable(folder), true});
  // Not read, but no file to write over: the system refuses to write a
  // running program ("text file busy"), which would otherwise be reported
  // as a permission the user lacks.
  const std::wstring self = modules.ModulePath();
  if (!self.empty()) inputs.push_back({self, "this running zorpack program (text file busy)"});
  return inputs;
}

std::vector<std::string> SameFileProblems(const std::string& named, const std::wstring& path,
                                          const std::vector<BuildInput>& inputs, const std::string& consequence) {
  zor::FileSystem& files = zor::Sys().files();
  std::vector<std::string> problems;
  zor::FileId id;
  const bool exists = files.GetFileId(path, &id);
  for (const BuildInput& input : inputs) {
    if (input.folder) continue;
    // A file not there yet (the build log, made by the build itself) is
    // compared by where the system would put it: its folder resolved
    // through links, so a log and an output that are one file through a
    // folder link are told.
    zor::FileId other;
    const bool same = exists && files.GetFileId(input.path, &other)
                          ? other == id
                          : zor::PathComponents(zor::SystemPlace(input.path)) ==
                                zor::PathComponents(zor::SystemPlace(path));
    if (same) problems.push_back(named + " is " + input.role + "; " + consequence + ": write it elsewhere");
  }
  return problems;
}

std::vector<std::string> OutputProblems(const std::string& spelled, const std::wstring& output,
                                        const std::vector<BuildInput>& inputs, bool folderMayBeMade) {
  zor::FileSystem& files = zor::Sys().files();
  const std::string o = "-o " + spelled;
  if (files.DirectoryExists(output)) return {o + " is a folder; name the package file inside it"};
  // A package replaces what is at its name: never a device node (a CI job
  // as root would lose /dev/null), a pipe or a socket.
  const std::string notFile = zor::NotAFileProblem(output);
  if (!notFile.empty()) return {o + " " + notFile + "; a package is written only as a regular file: name a file"};
  const std::wstring folder = ParentOf(output);
  if (!folder.empty() && !files.DirectoryExists(folder)) {
    std::string blocker;
    MissingFolders(output, &blocker);
    if (!folderMayBeMade || !blocker.empty()) return {o + ": " + WriteProblem(output, zor::kErrPathNotFound)};
  }

  std::vector<std::string> problems = SameFileProblems(o, output, inputs, "the package would replace it");
  // Each folder above the output, compared with each folder packed from:
  // a link to a source folder is inside it as much as the folder itself.
  std::vector<std::pair<zor::FileId, const BuildInput*>> folders;
  for (const BuildInput& input : inputs) {
    zor::FileId folderId;
    if (input.folder && files.GetFileId(input.path, &folderId)) folders.emplace_back(folderId, &input);
  }
  for (std::wstring above = folder; !above.empty() && !folders.empty(); above = ParentOf(above)) {
    zor::FileId aboveId;
    if (!files.GetFileId(above, &aboveId)) continue;
    for (const auto& [folderId, input] : folders)
      if (folderId == aboveId)
        problems.push_back(o + " lies inside " + input->role + "; the next build would pack this package: write it "
                           "elsewhere");
  }
  return problems;
}

std::string WriteProblem(const std::wstring& path, long error) {
  zor::FileSystem& sysFiles = zor::Sys().files();
  if (sysFiles.DirectoryExists(path)) return "it is a folder; name a file inside it";
  const std::string notFile = zor::NotAFileProblem(path);
  if (!notFile.empty()) return "it " + notFile + "; name a regular file";
  // A file that may not be written in a folder that takes new files: its
  // own permissions refuse, and "choose another folder" would mislead.
  if (error == zor::kErrAccessDenied && sysFiles.FileExists(path)) {
    const std::wstring folder = zor::FolderOf(path);
    std::wstring probe;
    if (zor::CreateTemporaryFile(folder.empty() ? L".\\" : folder, L"~zp", &probe)) {
      sysFiles.DeleteFile(probe);
      return "the file is read-only (permission denied); make it writable or write elsewhere";
    }
  }
  if (error == zor::kErrSharingViolation)
    return "the file is in use (text file busy: a running program, or open in another one); write elsewhere";
  if (error == zor::kErrFileNotFound || error == zor::kErrPathNotFound) {
    std::string blocker;
    const std::vector<std::wstring> missing = MissingFolders(path, &blocker);
    if (!blocker.empty()) return blocker;
    if (!missing.empty()) return "the folder " + zor::Printable(missing.front()) + " does not exist; create it first";
  }
  return ReasonWithAdvice(error);
}

std::vector<std::wstring> MissingFolders(const std::wstring& path, std::string* blocker) {
  zor::FileSystem& files = zor::Sys().files();
  std::vector<std::wstring> missing;
  for (std::wstring above = ParentOf(path); !above.empty(); above = ParentOf(above)) {
    if (files.DirectoryExists(above)) break;
    if (files.FileExists(above)) {
      *blocker = zor::Printable(above) + " is a file, not a folder; move it away or choose another folder";
      return {};
    }
    missing.insert(missing.begin(), above);
  }
  // A drive letter on a system without drives (the template's
  // "c:\\buildlog.log" on Linux) is no folder to make.
  if (!missing.empty() && missing.front().size() == 2 && missing.front()[1] == L':') {
    *blocker = "there is no drive " + zor::Printable(missing.front());
    return {};
  }
  return missing;
}

bool MakeFolders(const std::vector<std::wstring>& folders, std::string* problem) {
  zor::FileSystem& files = zor::Sys().files();
  for (const std::wstring& folder : folders) {
    long error = zor::kErrSuccess;
    // Another build may make the same folder at the same moment.
    if (!files.CreateDirectory(folder, &error) && !files.DirectoryExists(folder)) {
      *problem = "cannot make the folder " + zor::Printable(folder) + ": " + ReasonWithAdvice(error);
      return false;
    }
  }
  return true;
}

std::string BuildFailureText(const zor::BuildFault& fault, int32_t result) {
  const std::string path = zor::Printable(fault.path);
  const std::string read = fault.error == zor::kErrSuccess ? "read error" : zor::HostErrorText(fault.error);
  switch (fault.kind) {
    case zor::BuildFault::kOutput: return "cannot write the package " + path + ": " + WriteProblem(fault.path, fault.error);
    case zor::BuildFault::kEngine: return "cannot read the engine executable " + path + ": " + read;
    case zor::BuildFault::kSource: return "cannot read the source file " + path + ": " + read;
    case zor::BuildFault::kChanged:
      return "the source file " + path + " changed while it was read; build again when it is stable";
    case zor::BuildFault::kTemporary:
      return "cannot write the project index into the temporary folder (" + path + ", from TMPDIR or TEMP): " +
             ReasonWithAdvice(fault.error);
    case zor::BuildFault::kTooLarge:
      return "the package would pass 2147483647 bytes, the most a package can hold; pack fewer or smaller files";
    case zor::BuildFault::kIndexTooLarge:
      return "the project index would pass " + std::to_string(zor::kMaxIndexBytes) +
             " bytes, the most any reader accepts; pack fewer files or shorter paths";
    case zor::BuildFault::kNone: break;
  }
  return "the build failed with engine result " + std::to_string(result);
}

}  // namespace zorpack
