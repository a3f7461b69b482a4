#include "lumaglimpse/logic/payload_sweep.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testhost/test_host.h"
#include "lumaglimpse/logic/payloads.h"

namespace {

using zor::TestHost;

const std::wstring kTemp = L"C:\\Temp\\";

// What lies in the temp folder before start-up sweeps it, and whether the
// sweep may take it.
struct Case {
  const char* what;
  const wchar_t* name;                // in the temp folder
  std::vector<const wchar_t*> files;  // inside it
  bool swept;
  enum Extra { kNone, kSubfolder, kJunction, kLinkedFile, kHiddenLink, kUndeletable, kFile } extra = kNone;
};

TEST(PayloadSweep, OnlyFoldersOfOurNameHoldingOnlyOurFilesGo) {
  const Case cases[] = {
      {"a killed run's language modules", L"LumaglimpseLanguages.1", {L"InstallEn.dll", L"Install.dll"}, true},
      {"a killed run's renderer libraries, the last name", L"LumaglimpseRenderer.100",
       {L"DevIL.dll", L"ILU.dll", L"ILUT.dll", L"Orbiscene.dll", L"d3dx9_35.dll"}, true},
      {"a run killed before it wrote anything", L"LumaglimpseRenderer.7", {}, true},
      {"number 0", L"LumaglimpseRenderer.0", {L"DevIL.dll"}, false},
      {"a leading zero", L"LumaglimpseRenderer.07", {L"DevIL.dll"}, false},
      {"past the last name", L"LumaglimpseRenderer.101", {L"DevIL.dll"}, false},
      {"no number", L"LumaglimpseRenderer.", {L"DevIL.dll"}, false},
      {"more after the number", L"LumaglimpseRenderer.1.old", {L"DevIL.dll"}, false},
      {"another spelling", L"lumaglimpserenderer.2", {L"DevIL.dll"}, false},
      {"another prefix", L"OldLumaglimpseLanguages.3", {L"InstallEn.dll"}, false},
      {"a foreign file beside ours", L"LumaglimpseRenderer.4", {L"d3dx9_35.dll", L"notes.txt"}, false},
      {"the other kind's file", L"LumaglimpseRenderer.5", {L"InstallEn.dll"}, false},
      {"a file name in another spelling", L"LumaglimpseLanguages.6", {L"installen.dll"}, false},
      {"a subfolder", L"LumaglimpseLanguages.8", {L"InstallEn.dll"}, false, Case::kSubfolder},
      {"a junction of our name", L"LumaglimpseLanguages.9", {L"InstallEn.dll"}, false, Case::kJunction},
      {"a link of our file's name", L"LumaglimpseLanguages.10", {L"Install.dll"}, false, Case::kLinkedFile},
      // Listed as a plain file, beside a file of ours that must stay too:
      // a hard link, or a Unix symbolic link as Wine lists it.
      {"a second name of a file, listed as a plain file", L"LumaglimpseLanguages.13", {L"Install.dll"}, false,
       Case::kHiddenLink},
      {"a file of ours that cannot be deleted", L"LumaglimpseLanguages.11", {L"InstallFr.dll"}, false,
       Case::kUndeletable},
      {"a file of our folder's name", L"LumaglimpseRenderer.12", {}, false, Case::kFile},
  };
  for (const Case& c : cases) {
    TestHost host;
    zor::ScopedSystem scope(&host);
    host.AddDirectory(L"C:\\Temp");
    // Files straight in the temp folder are never ours.
    host.AddFile(kTemp + L"InstallEn.dll", "planted");
    const std::wstring folder = kTemp + c.name;
    if (c.extra == Case::kFile) {
      host.AddFile(folder, "a file");
    } else {
      host.AddDirectory(folder);
    }
    for (const wchar_t* f : c.files) host.AddFile(folder + L"\\" + f, "bytes");
    switch (c.extra) {
      case Case::kSubfolder: host.AddDirectory(folder + L"\\Sub"); break;
      case Case::kJunction: host.reparsePoints.insert(TestHost::Normalize(folder)); break;
      case Case::kLinkedFile:
        host.AddFile(folder + L"\\InstallEn.dll", "a link");
        host.reparsePoints.insert(TestHost::Normalize(folder + L"\\InstallEn.dll"));
        break;
      case Case::kHiddenLink:
        host.AddFile(folder + L"\\InstallEn.dll", "someone's document");
        host.linkedFiles.insert(TestHost::Normalize(folder + L"\\InstallEn.dll"));
        break;
      case Case::kUndeletable: host.readOnlyFiles.insert(TestHost::Normalize(folder + L"\\InstallFr.dll")); break;
      default: break;
    }
    const std::vector<std::wstring> before = host.FilePaths();

    EXPECT_EQ(zor::SweepEarlierPayloadFolders(), c.swept ? 1 : 0) << c.what;

    if (c.swept) {
      EXPECT_FALSE(host.HasDirectory(folder)) << c.what;
      EXPECT_EQ(host.FilePaths().size(), before.size() - c.files.size()) << c.what;
    } else if (c.extra == Case::kUndeletable) {
      // Ours, so the sweep tried; what could not go keeps the folder for
      // a later run.
      EXPECT_TRUE(host.HasFile(folder + L"\\InstallFr.dll")) << c.what;
      EXPECT_TRUE(host.HasDirectory(folder)) << c.what;
    } else {
      EXPECT_EQ(host.FilePaths(), before) << c.what;
      EXPECT_EQ(host.HasDirectory(folder), c.extra != Case::kFile) << c.what;
    }
    EXPECT_EQ(host.FileBytes(kTemp + L"InstallEn.dll"), std::optional<std::string>("planted")) << c.what;
    EXPECT_FALSE(host.IsHeld(folder)) << c.what;
  }
}

TEST(PayloadSweep, EveryFolderOfEarlierRunsGoesAndNothingElse) {
  TestHost host;
  zor::ScopedSystem scope(&host);
  host.AddDirectory(L"C:\\Temp");
  for (int n : {1, 2, 5}) {
    const std::wstring languages = kTemp + zor::kLanguageFolderPrefix + std::to_wstring(n);
    const std::wstring renderer = kTemp + zor::kRendererFolderPrefix + std::to_wstring(n);
    host.AddDirectory(languages);
    host.AddDirectory(renderer);
    for (const zor::PayloadFile& f : zor::kLanguageModules) host.AddFile(languages + L"\\" + f.fileName, "m");
    for (const zor::PayloadFile& f : zor::kRendererLibraries) host.AddFile(renderer + L"\\" + f.fileName, "l");
  }
  host.AddDirectory(L"C:\\Temp\\Other");
  host.AddFile(L"C:\\Temp\\Other\\DevIL.dll", "another product's");
  EXPECT_EQ(zor::SweepEarlierPayloadFolders(), 6);
  EXPECT_EQ(host.FilePaths(), std::vector<std::wstring>{L"C:\\Temp\\Other\\DevIL.dll"});
  std::vector<zor::DirEntry> left;
  ASSERT_TRUE(host.ListDirectory(L"C:\\Temp", &left));
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].name, L"Other");

  // No temp folder, or one that cannot be read: nothing to do.
  host.tempFolder.clear();
  EXPECT_EQ(zor::SweepEarlierPayloadFolders(), 0);
  host.tempFolder = L"C:\\Missing\\";
  EXPECT_EQ(zor::SweepEarlierPayloadFolders(), 0);
}

}  // namespace
