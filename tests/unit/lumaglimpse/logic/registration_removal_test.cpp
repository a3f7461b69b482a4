// Maintenance ends an installation whose folder or uninstaller is gone.
#include "lumaglimpse/logic/registration_removal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumaglimpse/logic/install_sequence.h"
#include "lumaglimpse/logic/maintenance.h"
#include "lumaglimpse/logic/product_key_list.h"
#include "lumaglimpse/logic/setup_globals.h"
#include "lumaglimpse/logic/shared_files.h"
#include "tests/unit/engine/package_fixture.h"
#include "tests/unit/lumaglimpse/logic/install_fixture.h"

namespace {

using zor_test::Dword;
using zor_test::kDir;

const std::wstring kPackage = L"C:\\Out\\package.exe";
const std::wstring kDirText = kDir;
const std::wstring kRuntime = L"C:\\Windows\\msvcr80.dll";
const std::wstring kTheirs = L"C:\\Windows\\StreamAid.dll";
const std::wstring kDriver = L"C:\\Windows\\System32\\Drivers\\vcapfx.sys";
const std::wstring kComponent = L"C:\\Windows\\System32\\Vizorel.dll";
const std::wstring kService = std::wstring(zor::kServicesRoot) + L"\\" + zor::kDriverService;
const std::wstring kEntry = std::wstring(zor::kUninstallRoot) + L"\\" + zor::kUninstallEntry;

class NoRepair : public zor::IRepairWizard {
 public:
  void RunRepair() override { ++runs; }
  int runs = 0;
};

// The product installed silently into D:\Apps\Lumaglimpse, with a runtime
// file counted only by the product, one another product counts too, the
// driver and the COM library.
class RegistrationRemovalTest : public zor_test::ProductSequenceTest {
 protected:
  RegistrationRemovalTest()
      : ProductSequenceTest({L"D:\\Apps", L"C:\\Windows", L"C:\\Windows\\System32"}, kPackage, true) {
    int32_t lang = 0;
    EXPECT_EQ(sequence_.RunSilent(kDir, L"3.0.1", L"C:\\result.log", &lang), zor::InstallOutcome::kInstalled);
    for (const std::wstring& f : {kRuntime, kTheirs}) host().AddFile(kDirText + f.substr(11), "ours");
    host().AddFile(kTheirs, "another product's");
    zor::DeploySharedFile(kDirText + L"msvcr80.dll", kRuntime);   // nothing was there: ours alone
    zor::DeploySharedFile(kDirText + L"StreamAid.dll", kTheirs);  // found there: its owner counts too
    host().AddFile(kDriver, "driver");
    host().AddFile(kComponent, "component");
    strings_.texts[zor::kIdsRemovedWithoutUninstaller] = L"Removed.";
    strings_.texts[zor::kIdsNotReached] = L"Not reached:";
  }
  void DropFolder() {
    std::vector<zor::DirEntry> entries;
    for (const std::wstring& f : zor::ReadProductList(L"InstalledFiles")) host().DeleteFile(f);
    for (const wchar_t* f : {L"msvcr80.dll", L"StreamAid.dll"}) host().DeleteFile(kDirText + f);
    host().RemoveFolder(kDirText + L"gui");
    ASSERT_TRUE(host().RemoveFolder(kDirText));
  }

};

TEST_F(RegistrationRemovalTest, UninstallWithoutTheFolderRemovesWhatTheRegistrationNamesAndSaysWhatItCouldNotReach) {
  ASSERT_FALSE(host().shellLinks.empty());
  DropFolder();
  NoRepair repair;
  zor::CarryOutMaintenance(zor::MaintenanceChoice::kUninstall, kDir, repair, strings_);

  EXPECT_EQ(repair.runs, 0);
  for (const std::wstring& key : {std::wstring(zor::kProductKey), kEntry, kService})
    EXPECT_FALSE(host().HasRegKey(zor::kHkeyLocalMachine, key)) << zor::ToUtf8(key);
  EXPECT_FALSE(host().HasRegKey(zor::kHkeyLocalMachine, L"SOFTWARE\\Tarvex"));
  for (const zor::ShellLink& link : host().shellLinks)
    EXPECT_FALSE(host().HasFile(link.linkPath)) << zor::ToUtf8(link.linkPath);
  EXPECT_FALSE(host().DirectoryExists(std::wstring(zor_test::kPrograms) + zor::kShortcutFolder));
  // Counted by the product alone: the count and the file go. Counted by
  // its owner too: the file stays, counted once.
  EXPECT_FALSE(host().HasFile(kRuntime));
  EXPECT_FALSE(host().GetRegValue(zor::kHkeyLocalMachine, zor::kSharedDllsKey, kRuntime));
  EXPECT_TRUE(host().HasFile(kTheirs));
  auto count = host().GetRegValue(zor::kHkeyLocalMachine, zor::kSharedDllsKey, kTheirs);
  ASSERT_TRUE(count);
  EXPECT_EQ(count->data, Dword(1));
  EXPECT_FALSE(host().HasFile(kDriver));
  // The component is unregistered by the system's tool and goes at restart.
  ASSERT_FALSE(host().startedPrograms.empty());
  EXPECT_EQ(host().startedPrograms.back().file, L"RegSvr32.exe");
  EXPECT_EQ(host().startedPrograms.back().parameters, L"/u /s \"" + kComponent + L"\"");
  EXPECT_EQ(host().deletesAtRestart, std::vector<std::wstring>{kComponent});
  ASSERT_EQ(host().messages.size(), 1u);
  EXPECT_EQ(host().messages[0].text, L"Removed.\n\nNot reached:\n" + kDirText);
}

TEST_F(RegistrationRemovalTest, WithTheFolderLeftOnlyTheRecordedFilesGoAndTheFolderStaysWhenItHoldsOthers) {
  host().DeleteFile(kDirText + L"Uninstall.exe");
  host().AddFile(kDirText + L"notes.txt", "the user's");
  std::vector<std::wstring> left = zor::RemoveRegistration(kDir, strings_);
  EXPECT_EQ(left, std::vector<std::wstring>{kDirText});
  EXPECT_EQ(bench_.Bytes(kDirText + L"notes.txt"), "the user's");
  for (const wchar_t* f : {L"common.dat", L"app.exe", L"core.dll"}) EXPECT_FALSE(host().HasFile(kDirText + f));
  EXPECT_FALSE(host().DirectoryExists(kDirText + L"gui"));
  // Files of our names the installation never wrote are not its own.
  EXPECT_TRUE(host().HasFile(kDirText + L"StreamAid.dll"));
}

TEST_F(RegistrationRemovalTest, WhatCannotBeRemovedIsNamed) {
  DropFolder();
  host().failRegDeleteKey = true;
  host().failDeleteAtRestart = true;
  std::vector<std::wstring> left = zor::RemoveRegistration(kDir, strings_);
  EXPECT_EQ(left, (std::vector<std::wstring>{kDirText, kComponent, L"HKEY_LOCAL_MACHINE\\" + kService,
                                             L"HKEY_LOCAL_MACHINE\\" + kEntry,
                                             L"HKEY_LOCAL_MACHINE\\" + std::wstring(zor::kProductKey)}));
}

}  // namespace
