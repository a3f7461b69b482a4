// What the tests of the install folder rule, and of what a setup tells the
// user of it, start from: a test host in use as the current host, the room
// the demo package needs, and a machine with the system folders of a 64-bit
// Windows.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/extract.h"
#include "platform/testhost/test_host.h"
#include "setupkit/install_folder_check.h"

namespace zor_test {

class FolderCheckTest : public testing::Test {
 protected:
  zor::TestHost host_;
  zor::ScopedSystem scoped_{&host_};
};

// What the demo package needs: "Microsoft.VC80.CRT.manifest" in the folder
// itself, "gui\main.ini" below it.
inline const zor::DestinationRoom kDemoRoom{27, 3};

// A machine whose system folders are where a 64-bit Windows keeps them.
inline void MapSystemFolders(zor::TestHost& h) {
  h.windowsFolder = L"C:\\Windows";
  h.systemFolder = L"C:\\Windows\\system32";
  h.tempFolder = L"C:\\Users\\admin\\AppData\\Local\\Temp\\";
  h.specialFolders[zor::kCsidlProgramFiles] = L"C:\\Program Files";
  h.specialFolders[zor::kCsidlProgramFilesX86] = L"C:\\Program Files (x86)";
  h.specialFolders[zor::kCsidlProgramFilesCommon] = L"C:\\Program Files\\Common Files";
  h.specialFolders[zor::kCsidlCommonAppData] = L"C:\\ProgramData";
  h.specialFolders[zor::kCsidlAppData] = L"C:\\Users\\admin\\AppData\\Roaming";
  h.specialFolders[zor::kCsidlLocalAppData] = L"C:\\Users\\admin\\AppData\\Local";
  h.specialFolders[zor::kCsidlProfile] = L"C:\\Users\\admin";
  h.specialFolders[zor::kCsidlPersonal] = L"C:\\Users\\admin\\Documents";
  h.specialFolders[zor::kCsidlCommonDesktop] = L"C:\\Users\\Public\\Desktop";
  h.specialFolders[zor::kCsidlCommonPrograms] =
      L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs";
  h.specialFolders[zor::kCsidlFonts] = L"C:\\Windows\\Fonts";
}


// "C:\" plus one folder name and a backslash: `length` characters in all.
inline std::wstring FolderOfLength(size_t length) { return L"C:\\" + std::wstring(length - 4, L'a') + L"\\"; }

// The longest install folder accepted with `room` below it, its backslash
// included.
struct LongestFolder {
  zor::DestinationRoom room;
  size_t longest;
  const char* what;
};

// The folder of each case's longest length is accepted, and one character
// more is refused for its length.
inline void ExpectLongestAccepted(const std::vector<LongestFolder>& cases) {
  for (const LongestFolder& c : cases) {
    EXPECT_TRUE(zor::NormalInstallFolder(FolderOfLength(c.longest), c.room)) << c.what;
    zor::FolderRefusal refusal;
    EXPECT_FALSE(zor::NormalInstallFolder(FolderOfLength(c.longest + 1), c.room, &refusal)) << c.what;
    EXPECT_EQ(refusal.rule, zor::FolderRule::kLength) << c.what;
  }
}

}  // namespace zor_test
