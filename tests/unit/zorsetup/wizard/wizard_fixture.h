// A machine for the wizard's session: the generic engine's run bench (the
// test host as a 64-bit Windows, snapshots), with the wizard's test product
// "Notely" (tests/e2e/zorsetup_wizard, also what the Wine tests install)
// copied into the test host and built behind an engine, and Acme Sketch
// with a flow of steps a test chooses.
#pragma once

#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/component.h"
#include "model/selectors.h"
#include "model/stream_object.h"
#include "tests/unit/zorsetup/run_fixture.h"
#include "tools/project_json.h"
#include "zorsetup/wizard/wizard_session.h"

namespace zor::test {

inline std::string RealFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A run's reporting that records its lines and answers nothing.
inline std::string Joined(const std::vector<std::wstring>& lines) {
  std::string out;
  for (const std::wstring& l : lines) out += ToUtf8(l) + "\n";
  return out;
}

class WizardBench : public RunBench {
 public:
  static constexpr wchar_t kNotelyPackage[] = L"C:\\Downloads\\NotelySetup.exe";
  static constexpr wchar_t kNotelyFolder[] = L"C:\\Program Files\\Acme\\Notely";
  static constexpr wchar_t kNotelySource[] = L"C:\\Build\\notely";

  // The product's files, as the checked-in folder has them.
  static constexpr const char* kNotelyFiles[] = {
      "files/common/Notely.exe", "files/en/License.txt", "files/en/ReadMe.txt", "files/de/Lizenz.txt",
      "files/de/LiesMich.txt",   "pictures/side.bmp",    "pictures/banner.bmp", "pictures/splash.bmp"};

  static std::string NotelyPath(const std::string& name) {
    return std::string(ZOR_SOURCE_DIR) + "/tests/e2e/zorsetup_wizard/" + name;
  }

  WizardBench() {
    for (const char* name : kNotelyFiles) {
      std::wstring inHost = std::wstring(kNotelySource) + L"\\" + FromUtf8(name);
      for (wchar_t& c : inHost)
        if (c == L'/') c = L'\\';
      host.AddDirectory(inHost.substr(0, inHost.rfind(L'\\')));
      host.AddFile(inHost, RealFileBytes(NotelyPath(name)));
    }
  }

  // Notely as its description says, with the test engine in front.
  std::unique_ptr<CInstallProject> Notely() {
    auto project = std::make_unique<CInstallProject>();
    ProjectFromJsonText(RealFileBytes(NotelyPath("product.json")), kNotelySource, project.get());
    project->GetProductInfo()->SetEnginePath(L"C:\\Build\\engine.exe");
    project->GetProjectInfo()->SetBuildLogPath(L"C:\\Build\\build.log");
    return project;
  }
  void BuildNotely() {
    std::unique_ptr<CInstallProject> project = Notely();
    Build(*project, kNotelyPackage);
  }

  // Opens `session` on the package at `package`, as the program would.
  void Open(WizardSession& session, ZorSwitches switches = {}, const std::wstring& package = kNotelyPackage) {
    session.SetLog([this](const std::wstring& line) { log.push_back(line); });
    std::wstring problem;
    ASSERT_TRUE(session.Open({switches, package, package}, &problem)) << ToUtf8(problem);
    // The package's line; what a test looks for comes after.
    log.clear();
  }

  bool Logged(const std::wstring& part) const {
    for (const std::wstring& l : log)
      if (l.find(part) != std::wstring::npos) return true;
    return false;
  }

  std::vector<std::wstring> log;
};

// Steps of a flow, as a project's component holds them.
template <class T = CStreamObject>
CStreamObject* Step(int type, bool enabled = true) {
  auto* step = new T;
  step->SetType(type);
  step->SetEnabled(enabled ? 1 : 0);
  return step;
}
inline CStreamObject* AdminSelector(bool passes, const std::wstring& message) {
  auto* admin = new CAdminSelect;
  admin->SetCheckEnabled(passes ? 0 : 1);
  admin->SetMessageText(message);
  admin->SetType(13);
  return admin;
}
inline CStreamObject* LanguageSelector(std::initializer_list<uint32_t> languages) {
  auto* lang = new CLangSelect;
  lang->SetType(14);
  for (uint32_t id : languages) lang->AddLang(id);
  return lang;
}
inline CInstallCompent* Component(std::initializer_list<CStreamObject*> steps) {
  auto* component = new CInstallCompent;
  component->SetName(L"Main");
  component->SetEnabled(1);
  for (CStreamObject* step : steps) component->AddStep(step);
  return component;
}

}  // namespace zor::test
