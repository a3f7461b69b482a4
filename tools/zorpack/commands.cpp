#include "tools/zorpack/commands.h"

#include "common/wstr.h"
#include "engine/replacing_file.h"
#include "model/archive.h"
#include "model/default_box.h"
#include "model/install_project.h"
#include "platform/absolute_path.h"
#include "platform/system.h"
#include "tools/describe.h"
#include "tools/file_io.h"
#include "tools/project_json.h"
#include "tools/printable.h"
#include "tools/zorpack/build_output.h"
#include "tools/zorpack/product_template.h"

namespace zorpack {

namespace {

int NewLumaglimpseProject(const std::string& path, bool force, std::ostream& out, std::ostream& err) {
  CInstallProject project;
  FillProject(&project);
  std::string text = zor::ProjectToJsonText(project);
  std::string reason;
  if (!zor::WriteWholeFile(zor::FromUtf8(path), text, force, &reason)) {
    if (!force && zor::Sys().files().FileExists(zor::FromUtf8(path)))
      err << "zorpack: " << path << " already exists; use --force to replace it\n";
    else
      err << "zorpack: " << path << ": " << reason << "\n";
    return kExitBadInput;
  }
  out << "Wrote the default project to " << path << "\n";
  return kExitOk;
}

// The description and the files it packs, beside it; nothing is written
// when one of them is there already (unless forced) or a folder cannot be
// made.
int NewGenericProduct(const std::string& path, bool force, std::ostream& out, std::ostream& err) {
  const std::wstring description = zor::AbsoluteOrAsGiven(zor::FromUtf8(path));
  const std::wstring folder = zor::FolderOf(description);
  const std::vector<TemplateFile> files =
      ProductTemplate(zor::ToUtf8(description.substr(folder.size())), NewProductId());
  std::vector<std::pair<std::wstring, const TemplateFile*>> targets;
  // The system's own separator below the description's folder.
  const wchar_t sep = folder.empty() ? L'/' : folder.back();
  for (const TemplateFile& file : files) {
    std::wstring relative = zor::FromUtf8(file.path);
    for (wchar_t& c : relative)
      if (c == L'/') c = sep;
    targets.emplace_back(folder + relative, &file);
  }
  std::vector<std::string> there;
  for (const auto& [target, file] : targets)
    if (zor::Sys().files().FileExists(target) || zor::Sys().files().DirectoryExists(target))
      there.push_back(zor::Printable(target));
  if (!there.empty() && !force) {
    for (const std::string& name : there) err << "zorpack: " << name << " already exists\n";
    err << "zorpack: nothing was written; use --force to replace them, or write the product elsewhere\n";
    return kExitBadInput;
  }
  for (const auto& [target, file] : targets) {
    std::string reason;
    const std::vector<std::wstring> missing = MissingFolders(target, &reason);
    if (reason.empty()) MakeFolders(missing, &reason);
    if (reason.empty()) zor::WriteWholeFile(target, file->text, force, &reason);
    if (!reason.empty()) {
      err << "zorpack: " << zor::Printable(target) << ": " << reason << "\n";
      return kExitBadInput;
    }
  }
  out << "Wrote a product for the generic engine: " << path << " and the files it packs in files/\n"
      << "Build it with: zorpack build " << path << " -o dist/MyProduct-setup.exe -D VERSION=1.0.0\n";
  return kExitOk;
}

}  // namespace

int NewProject(const std::string& path, const std::string& templateName, bool force, std::ostream& out,
               std::ostream& err) {
  if (templateName == kLumaglimpseTemplate) return NewLumaglimpseProject(path, force, out, err);
  return NewGenericProduct(path, force, out, err);
}

void PrintProject(const CInstallProject& project, bool json, std::ostream& out) {
  if (json) {
    zor::ProjectJsonOptions options;
    options.allFields = true;
    options.buildOutputs = true;
    out << zor::ProjectToJsonText(project, options);
  } else {
    // The summary's accessors are not const; it changes nothing.
    zor::DescribeProject(out, const_cast<CInstallProject&>(project));
  }
}

int DescribeProject(const std::string& path, bool json, const zor::DescriptionVariables& variables, std::ostream& out,
                    std::ostream& err) {
  CInstallProject project;
  std::string error;
  if (!zor::LoadProjectDescription(zor::FromUtf8(path), &project, &error, nullptr, variables)) {
    err << "zorpack: " << error << "\n";
    return kExitBadInput;
  }
  PrintProject(project, json, out);
  return kExitOk;
}

int WriteIndex(const std::string& path, const std::string& output, const zor::DescriptionVariables& variables,
               std::ostream& out, std::ostream& err) {
  CInstallProject project;
  std::string error;
  std::vector<std::wstring> sourceFolders;
  if (!zor::LoadProjectDescription(zor::FromUtf8(path), &project, &error, &sourceFolders, variables)) {
    err << "zorpack: " << error << "\n";
    return kExitBadInput;
  }
  // The same refusals as a package's output: never over the description,
  // an input of the project, a device or a folder.
  const std::wstring target = zor::SystemPlace(zor::FromUtf8(output));
  const std::vector<std::string> problems =
      OutputProblems(output, target, BuildInputs(project, zor::SystemPlace(zor::FromUtf8(path)), std::wstring(), sourceFolders));
  for (const std::string& problem : problems) err << "zorpack: " << problem << "\n";
  if (!problems.empty()) return kExitBadInput;
  MemoryStream bytes;
  CArchive ar(&bytes, CArchive::store);
  project.Serialize(ar);
  ar.Close();
  const std::vector<uint8_t>& index = bytes.Bytes();
  // Written whole beside the target and renamed into place, as a package.
  zor::ReplacingFile file(target);
  long code = zor::kErrSuccess;
  bool written = file.Open(&code);
  if (written && !index.empty() && file.Get()->Write(index.data(), index.size()) != static_cast<int64_t>(index.size())) {
    code = file.Get()->LastError() != zor::kErrSuccess ? file.Get()->LastError() : zor::kErrIoDevice;
    written = false;
  }
  if (!written || !file.Commit(&code)) {
    err << "zorpack: cannot write the project index " << output << ": " << WriteProblem(target, code) << "\n";
    return kExitBadInput;
  }
  out << "Wrote a project index of " << index.size() << " bytes to " << output << "\n";
  return kExitOk;
}

}  // namespace zorpack
