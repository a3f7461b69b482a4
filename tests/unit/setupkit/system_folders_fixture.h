// A test host machine whose system folders are where a 64-bit Windows
// keeps them, for the tests of the install folder rule and of what a setup
// tells the user of it.
#pragma once

#include "platform/testhost/test_host.h"

namespace zor_test {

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

}  // namespace zor_test
