#include "setupkit/install_folder_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/wstr.h"
#include "platform/testhost/test_host.h"
#include "tests/unit/setupkit/folder_check_fixture.h"

namespace {

using zor::DestinationRoom;
using zor_test::MapSystemFolders;

using InstallFolderCheck = zor_test::FolderCheckTest;
const DestinationRoom kRoom = zor_test::kDemoRoom;

TEST_F(InstallFolderCheck, TheFolderIsNormalisedOrRefused) {
  struct Case {
    const wchar_t* text;
    const wchar_t* folder;  // null: refused
    const char* what;
  } cases[] = {
      {L"C:\\Program Files\\Tarvex\\Lumaglimpse\\", L"C:\\Program Files\\Tarvex\\Lumaglimpse\\", "the default folder"},
      {L"D:\\Apps", L"D:\\Apps\\", "nothing is appended but the backslash"},
      {L"C:/Games/Luma", L"C:\\Games\\Luma\\", "slashes become backslashes"},
      {L"C:\\\\Games//\\Luma\\\\", L"C:\\Games\\Luma\\", "repeated separators count once"},
      {L"d:\\lumaglimpse", L"d:\\lumaglimpse\\", "kept as written"},
      {L"\\\\server\\share\\Apps", L"\\\\server\\share\\Apps\\", "a folder on a network share"},
      {L"//server/share/Apps/", L"\\\\server\\share\\Apps\\", "the same with slashes"},
      {L"", nullptr, "empty"},
      {L"C:", nullptr, "a drive without its root: its current folder"},
      {L"C:\\", nullptr, "a drive root"},
      {L"C:/", nullptr, "a drive root with a slash"},
      {L"C:\\\\", nullptr, "a drive root, separator doubled"},
      {L"\\\\server\\share", nullptr, "the root of a share"},
      {L"\\\\server\\share\\", nullptr, "the root of a share with its backslash"},
      {L"\\\\server", nullptr, "a server without a share"},
      {L"relative\\path", nullptr, "relative"},
      {L"C:relative", nullptr, "relative to drive C's current folder"},
      {L"\\Tarvex\\Lumaglimpse\\", nullptr, "relative to the current drive (no Program Files folder)"},
      {L" C:\\Apps", nullptr, "a space before the drive"},
      {L"1:\\Apps", nullptr, "not a drive letter"},
      {L"C:\\Trail\\Luma. . .", nullptr, "trailing dots and spaces, which Windows drops"},
      {L"C:\\Trail \\Luma", nullptr, "a trailing space inside"},
      {L"C:\\Apps\\..\\Windows", nullptr, "a parent step"},
      {L"C:\\Apps\\.\\Luma", nullptr, "a current-folder step"},
      {L"C:\\Apps\\CON\\Luma", nullptr, "a device name"},
      {L"C:\\Apps\\lpt1.dir", nullptr, "a device name with an extension"},
      {L"C:\\Apps\\a?b", nullptr, "a wildcard"},
      {L"C:\\Apps\\a:b", nullptr, "a stream separator"},
      {L"C:\\Apps\\a\tb", nullptr, "a control character"},
      {L"\\\\?\\C:\\Apps", nullptr, "a literal device path"},
      {L"\\\\.\\C:\\Apps", nullptr, "a device path"},
  };
  for (const Case& c : cases) {
    zor::FolderRefusal refusal;
    std::optional<std::wstring> folder = zor::NormalInstallFolder(c.text, kRoom, &refusal);
    if (c.folder) {
      EXPECT_EQ(folder.value_or(L"(refused)"), c.folder) << c.what << ": " << refusal.problem;
    } else {
      EXPECT_FALSE(folder.has_value()) << c.what << ": accepted as " << zor::ToUtf8(folder.value_or(L""));
      EXPECT_FALSE(refusal.problem.empty()) << c.what;
    }
  }
  EXPECT_TRUE(host_.directoryRequests.empty()) << "the check alone makes nothing";
}

TEST_F(InstallFolderCheck, FoldersOfTheSystemAreRefusedWithTheRuleTheyBreak) {
  MapSystemFolders(host_);
  using zor::FolderRule;
  struct Case {
    const wchar_t* text;
    std::optional<FolderRule> rule;  // none: accepted
    const wchar_t* detail;
    const char* what;
  } cases[] = {
      {L"C:\\Program Files\\Tarvex\\Lumaglimpse", std::nullopt, L"", "the default folder"},
      {L"C:\\Program Files (x86)\\Luma", std::nullopt, L"", "a folder of its own in Program Files (x86)"},
      {L"C:\\ProgramData\\Luma", std::nullopt, L"", "a folder of its own in the common data"},
      {L"C:\\Games\\Luma", std::nullopt, L"", "a folder of the user's"},
      {L"C:\\Windowsless\\Luma", std::nullopt, L"", "a name that only begins like the Windows folder"},
      {L"C:\\Windows", FolderRule::kSystemFolder, L"C:\\Windows", "the Windows folder"},
      {L"c:/windows/", FolderRule::kSystemFolder, L"C:\\Windows", "the Windows folder, spelt otherwise"},
      {L"C:\\Windows\\Luma", FolderRule::kSystemFolder, L"C:\\Windows", "a folder in the Windows folder"},
      {L"C:\\Windows\\SysWOW64", FolderRule::kSystemFolder, L"C:\\Windows", "the 32-bit system folder"},
      {L"C:\\Windows\\System32", FolderRule::kSystemFolder, L"C:\\Windows", "the system folder"},
      {L"C:\\Program Files", FolderRule::kSystemFolder, L"C:\\Program Files", "Program Files"},
      {L"C:\\Program Files (x86)\\", FolderRule::kSystemFolder, L"C:\\Program Files (x86)",
       "Program Files (x86)"},
      {L"C:\\ProgramData", FolderRule::kSystemFolder, L"C:\\ProgramData", "the common application data"},
      {L"C:\\Users\\admin\\AppData\\Roaming", FolderRule::kSystemFolder,
       L"C:\\Users\\admin\\AppData\\Roaming", "the user's application data"},
      {L"C:\\Users\\admin\\AppData\\Local\\Temp", FolderRule::kSystemFolder,
       L"C:\\Users\\admin\\AppData\\Local\\Temp", "the temp folder"},
      {L"C:\\Users", FolderRule::kHoldsSystemFolder, L"C:\\Users\\admin\\AppData\\Roaming",
       "a folder holding the profiles"},
      {L"C:\\Program Files\\Common Files", FolderRule::kSystemFolder, L"C:\\Program Files\\Common Files",
       "the common files folder"},
  };
  for (const Case& c : cases) {
    zor::FolderRefusal refusal;
    std::optional<std::wstring> folder = zor::NormalInstallFolder(c.text, kRoom, &refusal);
    EXPECT_EQ(folder.has_value(), !c.rule) << c.what << ": " << refusal.problem;
    if (!c.rule || folder) continue;
    EXPECT_EQ(refusal.rule, *c.rule) << c.what << ": " << refusal.problem;
    EXPECT_EQ(refusal.detail, c.detail) << c.what;
  }
}

TEST_F(InstallFolderCheck, TheFolderLeavesRoomForTheDeepestFileAndFolder) {
  zor_test::ExpectLongestAccepted({
      // The package's deepest file: 259 characters in all.
      {{27, 3}, zor::kMaxPathChars - 27, "its deepest file"},
      // A deep folder: 247 characters at most, without a trailing backslash.
      {{20, 60}, zor::kMaxFolderChars - 60, "its deepest folder"},
      // Nothing below it: the folder itself is made, so the folder limit holds.
      {{0, 0}, zor::kMaxFolderChars + 1, "an empty package"},
      {{11, 0}, zor::kMaxFolderChars + 1, "short names, no folder"},
  });
}

TEST_F(InstallFolderCheck, ChainCreatesEveryFolderBelowTheRoot) {
  EXPECT_TRUE(zor::CreateFolderChain(L"C:\\A\\B\\"));
  EXPECT_EQ(host_.directoryRequests, (std::vector<std::wstring>{L"C:\\A\\", L"C:\\A\\B\\"}));
  EXPECT_TRUE(host_.HasDirectory(L"C:\\A\\B"));

  host_.directoryRequests.clear();
  host_.AddDirectory(L"\\\\server\\share");
  EXPECT_TRUE(zor::CreateFolderChain(L"\\\\server\\share\\A\\"));
  EXPECT_EQ(host_.directoryRequests, (std::vector<std::wstring>{L"\\\\server\\share\\A\\"}))
      << "a share's server and name are not folders to make";
}

TEST_F(InstallFolderCheck, ExistingAndRefusedFoldersAreToleratedOtherErrorsStop) {
  struct Case {
    long error;
    bool ok;
  } cases[] = {{zor::kErrAlreadyExists, true}, {zor::kErrAccessDenied, true},
               {zor::kErrPathNotFound, false}, {zor::kErrInvalidName, false}, {zor::kErrSharingViolation, false}};
  for (const Case& c : cases) {
    zor::TestHost host;
    zor::ScopedSystem scoped(&host);
    // The folder is there; the system answers its creation with the error.
    host.AddDirectory(L"C:\\A");
    host.createDirectoryErrors[L"C:\\A\\"] = c.error;
    EXPECT_EQ(zor::CreateFolderChain(L"C:\\A\\B\\"), c.ok) << "error " << c.error;
    // A failure stops at once: nothing after the failing folder is asked for.
    EXPECT_EQ(host.directoryRequests.size(), c.ok ? 2u : 1u) << "error " << c.error;
    EXPECT_EQ(host.HasDirectory(L"C:\\A\\B"), c.ok) << "error " << c.error;
  }
}

TEST_F(InstallFolderCheck, AFolderTheSystemWouldNotMakeIsRefused) {
  // Access denied on the last folder: passed over, but nothing is there to
  // install into.
  host_.createDirectoryErrors[L"C:\\Locked\\Luma\\"] = zor::kErrAccessDenied;
  EXPECT_FALSE(zor::CreateFolderChain(L"C:\\Locked\\Luma\\"));
  EXPECT_FALSE(zor::AcceptInstallFolder(L"C:\\Locked\\Luma", kRoom));
}

TEST_F(InstallFolderCheck, LeavingTheLanguagePageMakesAndReturnsTheOneFolder) {
  struct Case {
    const wchar_t* text;
    const wchar_t* accepted;  // null: refused
    const char* what;
  } cases[] = {
      {L"C:\\Program Files\\Tarvex\\Lumaglimpse\\", L"C:\\Program Files\\Tarvex\\Lumaglimpse\\", "the default folder"},
      {L"D:/Apps", L"D:\\Apps\\", "no product folder appended: the field's folder is the one"},
      {L"C:\\", nullptr, "a drive root"},
      {L"relative\\path", nullptr, "relative"},
      {L"Q:\\Apps\\", nullptr, "a drive that does not exist"},
  };
  for (const Case& c : cases) {
    zor::TestHost host;
    zor::ScopedSystem scoped(&host);
    host.missingDrives = L"q";
    std::optional<std::wstring> folder = zor::AcceptInstallFolder(c.text, kRoom);
    EXPECT_EQ(folder.value_or(L"(refused)"), c.accepted ? c.accepted : L"(refused)") << c.what;
    if (c.accepted) {
      EXPECT_TRUE(host.HasDirectory(c.accepted)) << c.what;
      // Exactly the folder and those above it: nothing beside or below it.
      for (const std::wstring& made : host.directoryRequests)
        EXPECT_EQ(std::wstring(c.accepted).compare(0, made.size(), made), 0) << c.what << ": " << zor::ToUtf8(made);
    } else {
      EXPECT_FALSE(host.debugLines.empty()) << c.what << ": the reason goes to the debugger";
    }
    EXPECT_FALSE(host.HasDirectory(L"C:\\Lumaglimpse")) << c.what;
    EXPECT_FALSE(host.HasDirectory(L"D:\\Apps\\Lumaglimpse")) << c.what;
  }
}

TEST_F(InstallFolderCheck, BrowseOpensOnTheNearestFolderThatExists) {
  host_.AddDirectory(L"C:\\Program Files");
  host_.AddDirectory(L"D:\\Games\\Luma");
  struct Case {
    const wchar_t* text;
    const wchar_t* start;
  } cases[] = {
      {L"C:\\Program Files\\Tarvex\\Lumaglimpse\\", L"C:\\Program Files"},
      {L"D:/Games/Luma", L"D:\\Games\\Luma"},
      {L"D:\\Games\\Luma\\", L"D:\\Games\\Luma"},
      {L"C:\\Nowhere\\Deeper", L"C:\\"},
      {L"relative\\path", L""},
      {L"", L""},
  };
  for (const Case& c : cases) EXPECT_EQ(zor::BrowseStartFolder(c.text), c.start) << zor::ToUtf8(c.text);
}

}  // namespace
