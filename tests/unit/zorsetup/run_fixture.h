// A machine for the generic engine's run: the test host as a 64-bit
// Windows, "Acme Sketch" built into a real package behind an engine, a
// user interface that records what the run says, and snapshots of files,
// folders and registry to compare a machine before and after.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/wstr.h"
#include "engine/build.h"
#include "model/selectors.h"
#include "tests/unit/zorsetup/plan_fixture.h"
#include "zorsetup/run/run.h"

namespace zor::test {

// Records every line, message and question; answers questions with
// `answer` and reports a cancel once `cancelAfterFiles` files are logged
// (-1: never; 0: from the start).
class RecordingUi : public ZorRunUi {
 public:
  void Log(const std::wstring& line) override {
    lines.push_back(line);
    if (line.rfind(L"file ", 0) == 0) ++filesLogged;
    if (onLine) onLine(line);
  }
  void Progress(uint64_t done, uint64_t total) override {
    EXPECT_LE(done, total);
    EXPECT_GE(done, lastDone) << "progress never goes back";
    lastDone = done;
    lastTotal = total;
  }
  bool Cancelled() override { return cancelAfterFiles >= 0 && filesLogged >= cancelAfterFiles; }
  void Message(const std::wstring& text) override { messages.push_back(text); }
  bool Ask(const std::wstring& question) override {
    questions.push_back(question);
    return answer;
  }
  bool LogFileChecked(bool usable) override {
    logVerdicts.push_back(usable);
    return true;
  }

  // Every line joined, for searching and for failure output.
  std::string Text() const {
    std::string out;
    for (const std::wstring& l : lines) out += ToUtf8(l) + "\n";
    for (const std::wstring& m : messages) out += "[message] " + ToUtf8(m) + "\n";
    return out;
  }
  bool Said(const std::wstring& part) const {
    for (const std::wstring& l : lines)
      if (l.find(part) != std::wstring::npos) return true;
    for (const std::wstring& m : messages)
      if (m.find(part) != std::wstring::npos) return true;
    return false;
  }

  std::vector<std::wstring> lines, messages, questions;
  std::vector<bool> logVerdicts;  // what the run said of /LOG=, in order
  // Called with each line as the run logs it: what another program does
  // on the machine while the run is at that point.
  std::function<void(const std::wstring&)> onLine;
  bool answer = true;
  int cancelAfterFiles = -1;
  int filesLogged = 0;
  uint64_t lastDone = 0, lastTotal = 0;
};

// The whole machine as text: every folder, every file with its bytes,
// every registry key with its values, every library registered, sorted, so two snapshots compare as
// one string and a difference shows as lines.
inline void WalkFolder(TestHost& host, const std::wstring& folder, std::map<std::wstring, std::string>* out) {
  std::vector<DirEntry> entries;
  if (!host.ListDirectory(folder, &entries)) return;
  for (const DirEntry& e : entries) {
    std::wstring path = folder + (folder.back() == L'\\' ? L"" : L"\\") + e.name;
    if (e.isDirectory) {
      (*out)[AsciiLower(path) + L"\\"] = "<folder>";
      WalkFolder(host, path, out);
    } else {
      (*out)[AsciiLower(path)] = *host.FileBytes(path);
    }
  }
}

inline std::map<std::wstring, std::string> Snapshot(TestHost& host) {
  std::map<std::wstring, std::string> out;
  WalkFolder(host, L"C:\\", &out);
  for (const auto& [where, key] : host.registry) {
    std::wstring name = L"reg:" + ToHex(where.first) + L"\\" + where.second;
    out[name] = "<key>";
    for (const auto& [valueName, value] : key.values)
      out[name + L" \"" + valueName + L"\""] =
          std::to_string(value.type) + ":" + std::string(value.data.begin(), value.data.end());
  }
  for (const std::wstring& library : host.registeredLibraries) out[L"registered:" + library] = "<registered>";
  return out;
}

// The lines by which `after` differs from `before`: "+ name" added,
// "- name" gone, "* name" changed.
inline std::vector<std::string> Differences(const std::map<std::wstring, std::string>& before,
                                            const std::map<std::wstring, std::string>& after) {
  std::vector<std::string> out;
  for (const auto& [name, bytes] : after) {
    auto it = before.find(name);
    if (it == before.end())
      out.push_back("+ " + ToUtf8(name));
    else if (it->second != bytes)
      out.push_back("* " + ToUtf8(name));
  }
  for (const auto& [name, bytes] : before)
    if (!after.count(name)) out.push_back("- " + ToUtf8(name));
  return out;
}

inline std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// The versions of Acme Sketch the tests build. 1.1 no longer has the
// brush plug-in, and its program and readme differ from 1.0's.
struct Release {
  Release(std::wstring v = L"1.0", bool b = true) : version(std::move(v)), brush(b) {}
  std::wstring version;
  bool brush;
  std::wstring id;  // the product id; empty: none
  std::wstring name = L"Sketch";
};

class RunBench {
 public:
  static constexpr wchar_t kPackage[] = L"C:\\Downloads\\SketchSetup.exe";
  static constexpr wchar_t kFolder[] = L"C:\\Program Files\\Acme\\Sketch";
  static constexpr wchar_t kPrograms[] = L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs";
  static constexpr wchar_t kEntry[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Acme Sketch";

  RunBench() : scope_(&host) {
    SetWindowsFolders(host, true);
    // Where the engine keeps its journal and what a product replaced.
    host.specialFolders[kCsidlCommonAppData] = L"C:\\ProgramData";
    for (const wchar_t* folder :
         {L"C:\\Program Files", L"C:\\Program Files (x86)", L"C:\\Windows", L"C:\\Windows\\system32",
          L"C:\\ProgramData", L"C:\\ProgramData\\Microsoft", L"C:\\ProgramData\\Microsoft\\Windows",
          L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu", kPrograms, L"C:\\Users", L"C:\\Users\\Public",
          L"C:\\Users\\Public\\Desktop", L"C:\\Downloads", L"C:\\Build", L"C:\\Temp"})
      host.AddDirectory(folder);
    // Every Windows has these keys; the test host makes only what it is given.
    for (const wchar_t* key :
         {L"Software", L"Software\\Microsoft", L"Software\\Microsoft\\Windows",
          L"Software\\Microsoft\\Windows\\CurrentVersion", L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"})
      host.registry[{kHkeyLocalMachine, TestHost::Normalize(key)}];
    host.registry[{kHkeyCurrentUser, L"software"}];
    // What the installation replaces and removes.
    host.SetRegValue(kHkeyCurrentUser, L"Software\\Shared", L"Mode", kRegSz, Utf16Z(L"plain"));
    host.SetRegValue(kHkeyCurrentUser, L"Software\\Shared", L"Legacy", kRegDword, {1, 0, 0, 0});
    host.AddFile(L"C:\\Build\\engine.exe", "MZ" + std::string(3000, 'e'));
  }

  std::string Content(const std::wstring& name, const Release& release) const {
    std::string bytes = ToUtf8(name) + " of Acme Sketch " + ToUtf8(release.version) + "\n";
    for (int i = 0; i < 200; ++i) bytes += "line " + std::to_string(i) + " of " + ToUtf8(name) + "\n";
    return bytes;
  }

  CNode* FileNode(const std::wstring& name, const Release& release) {
    std::wstring source = L"C:\\Build\\" + release.version + L"\\" + name;
    host.AddFile(source, Content(name, release));
    CZipFileIndexObject* item = FileItem(name);
    item->SetSourcePath(source);
    return Node(item);
  }

  // Acme Sketch as `release` describes it: files in "Common" and one per
  // language, a value of its own, one it replaces and one it removes, and
  // a Start-menu folder with a link.
  std::unique_ptr<CInstallProject> Project(const Release& release) {
    std::unique_ptr<CInstallProject> project = AcmeSketch();
    project->GetProductInfo()->SetVersion(release.version);
    project->GetProductInfo()->SetProductId(release.id);
    project->GetProductInfo()->SetProductName(release.name);
    project->GetProductInfo()->SetEnginePath(L"C:\\Build\\engine.exe");
    project->GetProjectInfo()->SetBuildLogPath(L"C:\\Build\\build.log");
    std::vector<CNode*> plugins;
    CNode* plugin = Node(FolderItem(L"plugins"));
    if (release.brush) plugin->AddChild(FileNode(L"brush.dll", release));
    plugin->AddChild(FileNode(L"pen.dll", release));
    project->AddFileGroup(
        GroupInInstallFolder(L"Common", {FileNode(L"sketch.exe", release), FileNode(L"readme.txt", release), plugin}));
    project->AddFileGroup(GroupInInstallFolder(L"English", {FileNode(L"en.dll", release)}));
    project->AddFileGroup(GroupInInstallFolder(L"German", {FileNode(L"de.dll", release)}));
    auto* table = new CRegistryTable;
    table->AddValue(RegValue(L"HKLM\\Software\\Acme\\Sketch", L"Path", kRegSz, Utf16Z(L"[InstallFolder]")));
    table->AddValue(RegValue(L"HKCU\\Software\\Shared", L"Mode", kRegSz, Utf16Z(L"sketch")));
    table->AddValue(RegValue(L"HKCU\\Software\\Shared", L"Legacy", kRegDword, {0, 0, 0, 0}, true));
    project->AddRegistryTable(table);
    project->AddShortCutTable(ShortcutTable(
        Node(ShortcutFolder(L"Shortcuts"),
             {Node(ShortcutSystemFolder(L"[CommonProgramsMenuFolder]", 23),
                   {Node(ShortcutFolder(L"Acme Sketch"),
                         {Node(Link(L"Sketch", L"[InstallFolder]\\sketch.exe", L"", L"[InstallFolder]"))})})})));
    return project;
  }

  // Builds `project` behind the engine at `path`.
  void Build(CInstallProject& project, const std::wstring& path = kPackage) {
    CMyBuild builder;
    builder.SetProject(&project);
    ASSERT_EQ(builder.Build(path, nullptr, nullptr), kResultOk);
  }
  void Build(const Release& release, const std::wstring& path = kPackage) {
    std::unique_ptr<CInstallProject> project = Project(release);
    Build(*project, path);
  }

  int Install(ZorSwitches switches = Silent(), const std::wstring& package = kPackage) {
    ui = RecordingUi();
    return RunZorSetup({switches, package, package}, ui);
  }
  // As the uninstaller in the install folder runs.
  int Uninstall(ZorSwitches switches = Silent()) {
    ui = RecordingUi();
    switches.uninstall = true;
    std::wstring self = std::wstring(kFolder) + L"\\Uninstall.exe";
    return RunZorSetup({switches, self, self}, ui);
  }
  static ZorSwitches Silent() {
    ZorSwitches s;
    s.silent = true;
    return s;
  }

  std::wstring In(const std::wstring& name) const { return std::wstring(kFolder) + L"\\" + name; }
  std::optional<std::wstring> Text(uint32_t root, const std::wstring& key, const std::wstring& name) const {
    std::optional<TestHost::RegValue> v = host.GetRegValue(root, key, name);
    if (!v) return std::nullopt;
    std::wstring text = FromUtf16Le(v->data.data(), v->data.size() / 2);
    return text.substr(0, text.find(L'\0'));
  }

  TestHost host;
  RecordingUi ui;

 private:
  ScopedSystem scope_;
};

}  // namespace zor::test
