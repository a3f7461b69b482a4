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
#include "tools/zorpack/build_output.h"

namespace zorpack {

int NewProject(const std::string& path, bool force, std::ostream& out, std::ostream& err) {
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
