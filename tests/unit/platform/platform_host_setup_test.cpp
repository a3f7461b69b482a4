// The Windows host's setup services against the real system (under Wine in
// the win64 build).
#ifdef _WIN32
#include "platform/win32/windows_api.h"
#include <objbase.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>

#include "common/wstr.h"
#include "platform/win32/win32_system.h"
#include "tests/unit/platform/temp_folder_test.h"

namespace {

class Win32Setup : public zor_test::TempFolderTest {
 protected:
  Win32Setup() : TempFolderTest("zor-setup-") {}

  void Write(const std::wstring& path, const std::string& bytes) {
    auto f = zor::PlatformFileSystem().OpenFile(path, zor::FileAccess::kWrite, 0, zor::FileCreate::kCreateAlways);
    ASSERT_TRUE(f);
    f->Write(bytes.data(), bytes.size());
  }
  std::string Read(const std::wstring& path) {
    auto f = zor::PlatformFileSystem().OpenFile(path, zor::FileAccess::kRead, zor::kShareRead,
                                                zor::FileCreate::kOpenExisting);
    std::string out;
    char chunk[64];
    int64_t n;
    while (f && (n = f->Read(chunk, sizeof chunk)) > 0) out.append(chunk, static_cast<size_t>(n));
    return out;
  }
};

TEST_F(Win32Setup, CopyReplacesOnlyWhenAllowed) {
  Write(PathOf("a"), "new");
  Write(PathOf("b"), "old");
  long error = 0;
  EXPECT_FALSE(zor::PlatformFileSystem().CopyFileTo(PathOf("a"), PathOf("b"), true, &error));
  EXPECT_EQ(error, 80) << "ERROR_FILE_EXISTS";
  EXPECT_TRUE(zor::PlatformFileSystem().CopyFileTo(PathOf("a"), PathOf("b"), false, &error));
  EXPECT_EQ(Read(PathOf("b")), "new");
  EXPECT_FALSE(zor::PlatformFileSystem().CopyFileTo(PathOf("missing"), PathOf("c"), false, &error));
  EXPECT_EQ(error, zor::kErrFileNotFound);
}

TEST_F(Win32Setup, SystemAndWindowsFoldersExist) {
  std::wstring system = zor::PlatformKnownFolders().SystemFolder(),
               windows = zor::PlatformKnownFolders().WindowsFolder();
  EXPECT_TRUE(zor::PlatformFileSystem().DirectoryExists(system)) << zor::ToUtf8(system);
  EXPECT_TRUE(zor::PlatformFileSystem().DirectoryExists(windows)) << zor::ToUtf8(windows);
  EXPECT_NE(system.back(), L'\\');
  EXPECT_EQ(zor::AsciiLower(system.substr(0, windows.size())), zor::AsciiLower(windows));
}

TEST_F(Win32Setup, BitnessAndRedirection) {
  uintptr_t cookie = 7;
#ifdef _WIN64
  EXPECT_FALSE(zor::PlatformSystemFacts().IsWow64());
  EXPECT_TRUE(zor::PlatformSystemFacts().Is64BitWindows());
  // Nothing to switch in a 64-bit process.
  EXPECT_FALSE(zor::PlatformSystemFacts().DisableFsRedirection(&cookie));
  EXPECT_EQ(cookie, 0u);
#else
  EXPECT_EQ(zor::PlatformSystemFacts().Is64BitWindows(), zor::PlatformSystemFacts().IsWow64());
  if (zor::PlatformSystemFacts().DisableFsRedirection(&cookie)) {
    EXPECT_TRUE(zor::PlatformSystemFacts().RevertFsRedirection(cookie));
  }
#endif
}

TEST_F(Win32Setup, FolderWithAnAccessList) {
  const std::wstring sddl = L"D:(A;OICI;GA;;;BG)(A;OICI;GA;;;AN)(A;OICI;GA;;;AU)(A;OICI;GA;;;BA)";
  long error = 0;
  EXPECT_TRUE(zor::PlatformFileSystem().CreateDirectoryWithSddl(PathOf("open"), sddl, &error));
  EXPECT_TRUE(zor::PlatformFileSystem().DirectoryExists(PathOf("open")));
  EXPECT_FALSE(zor::PlatformFileSystem().CreateDirectoryWithSddl(PathOf("open"), sddl, &error));
  EXPECT_EQ(error, zor::kErrAlreadyExists);
  EXPECT_FALSE(zor::PlatformFileSystem().CreateDirectoryWithSddl(PathOf("no\\such"), sddl, &error));
  EXPECT_EQ(error, zor::kErrPathNotFound);
}

TEST_F(Win32Setup, ShellLinkIsSavedWithItsFields) {
  zor::ShellLink link;
  link.target = zor::PlatformKnownFolders().SystemFolder() + L"\\notepad.exe";
  link.linkPath = PathOf("note.lnk");
  link.workingFolder = dir_.wstring();
  ASSERT_TRUE(zor::PlatformShell().CreateShellLink(link));
  ASSERT_TRUE(zor::PlatformFileSystem().FileExists(link.linkPath));
  // Read it back through the same shell object.
  ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
  IShellLinkW* read = nullptr;
  IPersistFile* file = nullptr;
  ASSERT_TRUE(SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                           reinterpret_cast<void**>(&read))));
  ASSERT_TRUE(SUCCEEDED(read->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))));
  ASSERT_TRUE(SUCCEEDED(file->Load(link.linkPath.c_str(), STGM_READ)));
  wchar_t buffer[MAX_PATH] = {};
  EXPECT_TRUE(SUCCEEDED(read->GetWorkingDirectory(buffer, MAX_PATH)));
  EXPECT_EQ(zor::AsciiLower(buffer), zor::AsciiLower(dir_.wstring()));
  buffer[0] = 0;
  read->GetPath(buffer, MAX_PATH, nullptr, 0);
  EXPECT_EQ(zor::AsciiLower(buffer), zor::AsciiLower(link.target));
  file->Release();
  read->Release();
  ::CoUninitialize();

  link.linkPath = PathOf("missing\\note.lnk");
  EXPECT_FALSE(zor::PlatformShell().CreateShellLink(link));
}

TEST_F(Win32Setup, NamedEventIsHeldOnce) {
  std::wstring name = L"Local\\zor-setup-test-" + zor::ToWString(_getpid());
  EXPECT_EQ(zor::PlatformProcess().CreateNamedEvent(name), zor::kErrSuccess);
  EXPECT_EQ(zor::PlatformProcess().CreateNamedEvent(name), zor::kErrAlreadyExists);
}

TEST_F(Win32Setup, ModulesProcsAndResources) {
  zor::Modules::Module kernel = zor::PlatformModules().LoadModule(L"Kernel32.dll");
  ASSERT_NE(kernel, 0u);
  EXPECT_NE(zor::PlatformModules().ModuleProc(kernel, "GetSystemDirectoryW"), nullptr);
  EXPECT_EQ(zor::PlatformModules().ModuleProc(kernel, "NoSuchEntryPoint"), nullptr);
  std::string bytes;
  EXPECT_FALSE(zor::PlatformModules().ReadResource(kernel, L"SFX_DLL", 134, &bytes));
  zor::PlatformModules().UnloadModule(kernel);
  EXPECT_EQ(zor::PlatformModules().LoadModule(PathOf("none.dll")), 0u);
#ifdef ZOR_LANGUAGE_MODULE_DIR
  // A language module's string table: block 8 holds ids 112 to 127.
  zor::Modules::Module module =
      zor::PlatformModules().LoadModule(zor::FromUtf8(ZOR_LANGUAGE_MODULE_DIR) + L"\\InstallEn.dll");
  ASSERT_NE(module, 0u);
  ASSERT_TRUE(zor::PlatformModules().ReadResource(module, L"#6", 8, &bytes));
  std::wstring text = zor::FromUtf16Le(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size() / 2);
  EXPECT_NE(text.find(L"Tarvex Lumaglimpse.lnk"), std::wstring::npos);
  zor::PlatformModules().UnloadModule(module);
#endif
}

TEST_F(Win32Setup, AnsiConversionHasAByteLimit) {
  std::string out = "kept";
  EXPECT_TRUE(zor::PlatformSystemFacts().WideToAnsi(std::wstring(259, L'a'), 260, &out));
  EXPECT_EQ(out.size(), 259u);
  out = "kept";
  EXPECT_FALSE(zor::PlatformSystemFacts().WideToAnsi(std::wstring(260, L'a'), 260, &out));
  EXPECT_EQ(out, "kept");
  EXPECT_TRUE(zor::PlatformSystemFacts().WideToAnsi(L"", 260, &out));
  EXPECT_EQ(out, "");
}

TEST_F(Win32Setup, StartedProgramRuns) {
  std::wstring marker = PathOf("started.txt");
  std::wstring parameters = L"/c echo started> \"" + marker + L"\"";
  ASSERT_TRUE(zor::PlatformShell().StartProgram(L"open", L"cmd.exe", parameters, std::wstring(), zor::kSwHide));
  for (int i = 0; i < 100 && !zor::PlatformFileSystem().FileExists(marker); ++i) ::Sleep(100);
  EXPECT_TRUE(zor::PlatformFileSystem().FileExists(marker));
  EXPECT_FALSE(
      zor::PlatformShell().StartProgram(L"open", PathOf("no-such-program.exe"), L"", std::wstring(), zor::kSwHide));
}

}  // namespace

#endif  // _WIN32
