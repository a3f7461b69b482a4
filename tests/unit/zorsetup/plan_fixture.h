// A small product ("Acme Sketch") built in code for the generic engine's
// plan tests, and a test host that answers as a 64-bit Windows does.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "model/file_list.h"
#include "model/install_project.h"
#include "model/obtree.h"
#include "model/prelang.h"
#include "model/registry.h"
#include "model/shortcut.h"
#include "platform/testhost/test_host.h"
#include "zorsetup/plan/plan.h"

namespace zor::test {

// A test host with the special folders of a default 64-bit Windows (or a
// 32-bit one), system language English (United States).
inline void SetWindowsFolders(TestHost& host, bool windows64) {
  host.is64BitWindows = windows64;
  host.specialFolders = {
      {38, L"C:\\Program Files"},
      {43, L"C:\\Program Files\\Common Files"},
      {37, L"C:\\Windows\\system32"},
      {36, L"C:\\Windows"},
      {26, L"C:\\Users\\Ann\\AppData\\Roaming"},
      {28, L"C:\\Users\\Ann\\AppData\\Local"},
      {23, L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs"},
      {25, L"C:\\Users\\Public\\Desktop"},
  };
  if (windows64) {
    host.specialFolders[42] = L"C:\\Program Files (x86)";
    host.specialFolders[44] = L"C:\\Program Files (x86)\\Common Files";
    host.specialFolders[41] = L"C:\\Windows\\SysWOW64";
  }
}

// A tree node carrying `data` (owned), with `children` below it.
inline CNode* Node(CObject* data, std::initializer_list<CNode*> children = {}) {
  auto* node = new CNode;
  node->SetData(data);
  for (CNode* child : children) node->AddChild(child);
  return node;
}

inline CZipFileIndexObject* FileItem(const std::wstring& name) {
  auto* item = new CZipFileIndexObject;
  item->SetName(name);
  return item;
}
inline CZipFileIndexObject* FolderItem(const std::wstring& name, bool destination = false) {
  CZipFileIndexObject* item = FileItem(name);
  item->SetFolderFlag(1);
  item->SetDestinationFlag(destination ? 1 : 0);
  return item;
}
inline CZipFileIndexObject* SystemFolderItem(const std::wstring& keyword, int id) {
  auto* item = new CZipFileIndexObject;
  CPreDefineFolder folder(keyword, id);
  item->SetFolderFlag(1);
  item->SetPredefinedFlag(1);
  item->SetPredefinedFolder(&folder);
  return item;
}

// A group whose tree is "Destination Computer" > [ProgramFilesFolder] >
// "Acme" > the install folder ("Sketch"), holding `installed`.
inline CExtractFileList* GroupInInstallFolder(const std::wstring& name, std::initializer_list<CNode*> installed) {
  auto* group = new CExtractFileList;
  group->SetName(name);
  CNode* destination = Node(FolderItem(L"Sketch", true));
  for (CNode* n : installed) destination->AddChild(n);
  group->GetTree().SetRoot(Node(FolderItem(L"Destination Computer"),
                                {Node(SystemFolderItem(L"[ProgramFilesFolder]", 38),
                                      {Node(FolderItem(L"Acme"), {destination})})}));
  return group;
}

inline CShortcut* ShortcutFolder(const std::wstring& name) {
  auto* s = new CShortcut;
  s->SetName(name);
  s->SetFolderFlag(1);
  return s;
}
inline CShortcut* ShortcutSystemFolder(const std::wstring& keyword, int id) {
  auto* s = new CShortcut;
  CPreDefineFolder folder(keyword, id);
  s->SetPredefinedFlag(1);
  s->SetPredefinedFolder(&folder);
  return s;
}
inline CShortcut* Link(const std::wstring& name, const std::wstring& target, const std::wstring& arguments = L"",
                       const std::wstring& working = L"", const std::wstring& icon = L"") {
  auto* s = new CShortcut;
  s->SetName(name);
  s->SetFirstText(target);
  s->SetSecondText(arguments);
  s->SetThirdText(working);
  s->SetFourthText(icon);
  return s;
}
inline CShortCutTable* ShortcutTable(CNode* root) {
  auto* table = new CShortCutTable;
  table->SetName(L"Shortcuts");
  table->GetTree().SetRoot(root);
  return table;
}

inline std::vector<uint8_t> Utf16Z(const std::wstring& text) {
  std::vector<uint8_t> out;
  for (wchar_t c : text) {
    out.push_back(static_cast<uint8_t>(c & 0xFF));
    out.push_back(static_cast<uint8_t>((c >> 8) & 0xFF));
  }
  out.push_back(0);
  out.push_back(0);
  return out;
}

inline CRegistryValue* RegValue(const std::wstring& key, const std::wstring& name, uint32_t type,
                                std::vector<uint8_t> data, bool remove = false) {
  auto* v = new CRegistryValue;
  v->SetKeyPath(key);
  v->SetValueName(name);
  v->SetValueType(type);
  v->SetData(std::move(data));
  v->SetDeleteFlag(remove ? 1 : 0);
  return v;
}

// "Acme Sketch" 1.0 by Acme, in German and English, with no tables yet.
inline std::unique_ptr<CInstallProject> AcmeSketch() {
  auto project = std::make_unique<CInstallProject>();
  CInstallProductInfo* product = project->GetProductInfo();
  product->SetProductName(L"Sketch");
  product->SetCompany(L"Acme");
  product->SetVersion(L"1.0");
  product->SetWebSite(L"https://acme.example/sketch");
  product->SetTelephone(L"+1 555 0100");
  product->SetDefaultInstallFolder(L"[ProgramFile]\\[Company]\\[ProductName]");
  project->GetProjectInfo()->AddLanguage(CPreLang(L"German (Standard) ", 0x0407));
  project->GetProjectInfo()->AddLanguage(CPreLang(L"English (United States)", 0x0409));
  return project;
}

// The problems of a result, one "where: message" per line, for messages.
inline std::string ProblemText(const PlanResult& result) {
  std::string text;
  for (const PlanProblem& p : result.problems) text += p.where + ": " + p.message + "\n";
  return text;
}

}  // namespace zor::test
