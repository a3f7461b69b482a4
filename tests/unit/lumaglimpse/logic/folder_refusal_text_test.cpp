#include "lumaglimpse/logic/folder_refusal_text.h"

#include <gtest/gtest.h>

#include <string>

#include "common/wstr.h"
#include "lumaglimpse/logic/install_sequence.h"
#include "platform/testhost/test_host.h"
#include "tests/unit/lumaglimpse/logic/install_fixture.h"
#include "tests/unit/setupkit/folder_check_fixture.h"

// What the Lumaglimpse wizard adds to the shared install folder rule: its
// words for each refusal, and its links' targets among what must fit below
// the folder.
namespace {

using zor::DestinationRoom;

using LumaglimpseFolderCheck = zor_test::FolderCheckTest;
const DestinationRoom kRoom = zor_test::kDemoRoom;

TEST_F(LumaglimpseFolderCheck, EveryRuleHasAMessageOfItsOwn) {
  zor_test::MapSystemFolders(host_);
  host_.missingDrives = L"q";
  // The general message, then the rule's text with its name filled in once
  // (a folder name may hold "%s" itself).
  zor_test::TableStrings strings;
  strings.texts[zor::kIdsInvalidFolder] = L"Invalid.";
  for (uint32_t id = zor::kIdsFolderNotQualified; id <= zor::kIdsFolderNotMade; ++id)
    strings.texts[id] = L"rule " + std::to_wstring(id) + L" [%s]";
  struct Case {
    const wchar_t* text;
    const wchar_t* message;
  } cases[] = {
      {L"relative\\Luma", L"Invalid.\n\nrule 162 []"},
      {L"C:\\Apps\\%s.", L"Invalid.\n\nrule 163 [%s.]"},
      {L"C:\\", L"Invalid.\n\nrule 164 []"},
      {L"C:\\Windows\\Luma", L"Invalid.\n\nrule 166 [C:\\Windows]"},
      {L"C:\\Users", L"Invalid.\n\nrule 167 [C:\\Users\\admin\\AppData\\Roaming]"},
      {L"Q:\\Luma", L"Invalid.\n\nrule 168 []"},
  };
  for (const Case& c : cases) {
    zor::FolderRefusal refusal;
    ASSERT_FALSE(zor::AcceptInstallFolder(c.text, kRoom, &refusal)) << zor::ToUtf8(c.text);
    EXPECT_EQ(zor::FolderRefusalText(strings, refusal), c.message) << zor::ToUtf8(c.text);
  }
  const std::wstring tooLong = L"C:\\" + std::wstring(250, L'a');
  zor::FolderRefusal refusal;
  ASSERT_FALSE(zor::AcceptInstallFolder(tooLong, kRoom, &refusal));
  EXPECT_EQ(zor::FolderRefusalText(strings, refusal), L"Invalid.\n\nrule 165 []");
  // A module without the rule's texts still says the folder is not valid.
  strings.texts.erase(zor::kIdsFolderSystem);
  ASSERT_FALSE(zor::AcceptInstallFolder(L"C:\\Windows", kRoom, &refusal));
  EXPECT_EQ(zor::FolderRefusalText(strings, refusal), L"Invalid.");
}

TEST_F(LumaglimpseFolderCheck, TheFolderLeavesRoomForTheDeepestFileFolderAndLinkTarget) {
  zor_test::ExpectLongestAccepted({
      // The package's deepest file: 259 characters in all.
      {zor::WithLinkTargets({27, 3}), zor::kMaxPathChars - 27, "the demo package: its manifest file"},
      // A deep folder: 247 characters at most, without a trailing backslash.
      {zor::WithLinkTargets({20, 60}), zor::kMaxFolderChars - 60, "a package with a deep folder"},
      // Small packages: the links' targets ("Lumaglimpse.exe") decide.
      {zor::WithLinkTargets({11, 0}), zor::kMaxPathChars - 15, "a package of short names"},
      {zor::WithLinkTargets({0, 0}), zor::kMaxPathChars - 15, "an empty package"},
  });
  // The folder the report found: 254 characters installed, links without target.
  EXPECT_FALSE(zor::NormalInstallFolder(zor_test::FolderOfLength(254), zor::WithLinkTargets({0, 0})));
}

}  // namespace
