// The platform's own host against the real system: natively the Linux host,
// under Wine the Windows host. File behaviour both share is checked on both;
// what only Windows has (sharing modes, the registry, version and folders) is
// checked in the Windows build.
#ifdef _WIN32
#include "platform/win32/windows_api.h"
#else
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/wstr.h"
#include "platform/system.h"
#ifdef _WIN32
#include "platform/win32/win32_system.h"
#endif
#include "tests/unit/platform/temp_folder_test.h"

namespace {

namespace fs = std::filesystem;
using zor::FileAccess;
using zor::FileCreate;
using zor::SeekFrom;

class PlatformHost : public zor_test::TempFolderTest {
 protected:
  PlatformHost() : TempFolderTest("zor-host-") {}
};

std::string ReadAll(zor::File& f) {
  std::string out;
  char chunk[64];
  int64_t n;
  while ((n = f.Read(chunk, sizeof chunk)) > 0) out.append(chunk, static_cast<size_t>(n));
  return out;
}

TEST_F(PlatformHost, FileReadWriteSeek) {
  std::wstring path = PathOf("data.bin");
  long error = -1;
  auto f =
      zor::PlatformFileSystem().OpenFile(path, FileAccess::kReadWrite, zor::kShareRead, FileCreate::kCreateNew, &error);
  ASSERT_TRUE(f);
  EXPECT_EQ(error, zor::kErrSuccess);
  EXPECT_EQ(f->Write("hello world", 11), 11);
  EXPECT_EQ(f->Size(), 11);
  EXPECT_EQ(f->Seek(6, SeekFrom::kBegin), 6);
  EXPECT_EQ(ReadAll(*f), "world");
  EXPECT_EQ(f->Read(nullptr, 0), 0);
  EXPECT_EQ(f->Seek(-5, SeekFrom::kEnd), 6);
  EXPECT_EQ(f->Seek(-1, SeekFrom::kCurrent), 5);
  EXPECT_EQ(f->Seek(-6, SeekFrom::kCurrent), -1) << "a negative position is refused";
  EXPECT_TRUE(f->Flush());
  f.reset();

  // Creation dispositions on an existing file.
  error = -1;
  auto keep =
      zor::PlatformFileSystem().OpenFile(path, FileAccess::kRead, zor::kShareRead, FileCreate::kOpenAlways, &error);
  ASSERT_TRUE(keep);
  EXPECT_EQ(error, zor::kErrSuccess) << "opening an existing file is success, not 'already exists'";
  EXPECT_EQ(ReadAll(*keep), "hello world");
  keep.reset();
  error = -1;
  auto trunc =
      zor::PlatformFileSystem().OpenFile(path, FileAccess::kWrite, zor::kShareNone, FileCreate::kCreateAlways, &error);
  ASSERT_TRUE(trunc);
  EXPECT_EQ(error, zor::kErrSuccess);
  EXPECT_EQ(trunc->Size(), 0);
  trunc.reset();
  EXPECT_FALSE(zor::PlatformFileSystem().OpenFile(path, FileAccess::kWrite, zor::kShareNone, FileCreate::kCreateNew));
}

TEST_F(PlatformHost, MissingFilesReportNotFound) {
  long error = -1;
  EXPECT_FALSE(zor::PlatformFileSystem().OpenFile(PathOf("missing.bin"), FileAccess::kRead, zor::kShareRead,
                                                  FileCreate::kOpenExisting, &error));
  EXPECT_EQ(error, zor::kErrFileNotFound);
  EXPECT_FALSE(zor::PlatformFileSystem().FileExists(PathOf("missing.bin")));
  EXPECT_FALSE(zor::PlatformFileSystem().DirectoryExists(PathOf("missing")));
  EXPECT_FALSE(zor::PlatformFileSystem().DeleteFile(PathOf("missing.bin")));
  EXPECT_FALSE(zor::PlatformFileSystem().MoveFile(PathOf("missing.bin"), PathOf("other.bin")));
}

TEST_F(PlatformHost, APathWithANulCharacterNamesNoFile) {
  // The system would read it only up to the NUL, and so reach another file.
  std::ofstream(dir_ / "a") << "not this one";
  for (FileCreate create : {FileCreate::kOpenExisting, FileCreate::kCreateAlways}) {
    long error = -1;
    EXPECT_FALSE(zor::PlatformFileSystem().OpenFile(PathOf("a") + std::wstring(L"\0b", 2), FileAccess::kReadWrite,
                                                    zor::kShareRead, create, &error));
    EXPECT_EQ(error, zor::kErrInvalidName);
  }
  EXPECT_FALSE(fs::exists(dir_ / "b"));
  std::ifstream in(dir_ / "a");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not this one");
}

TEST_F(PlatformHost, FoldersAndMoves) {
  std::wstring sub = PathOf("sub");
  long error = -1;
  EXPECT_TRUE(zor::PlatformFileSystem().CreateDirectory(sub, &error));
  EXPECT_EQ(error, zor::kErrSuccess);
  EXPECT_FALSE(zor::PlatformFileSystem().CreateDirectory(sub, &error)) << "creating an existing folder fails";
  EXPECT_EQ(error, zor::kErrAlreadyExists);
  EXPECT_FALSE(zor::PlatformFileSystem().CreateDirectory(PathOf("none/deeper"), &error)) << "the parent is missing";
  EXPECT_EQ(error, zor::kErrPathNotFound);
  EXPECT_TRUE(zor::PlatformFileSystem().DirectoryExists(sub));
  EXPECT_FALSE(zor::PlatformFileSystem().FileExists(sub));
  EXPECT_FALSE(
      zor::PlatformFileSystem().OpenFile(sub, FileAccess::kRead, zor::kShareRead, FileCreate::kOpenExisting, &error))
      << "a folder does not open as a file";
  EXPECT_EQ(error, zor::kErrAccessDenied);

  std::wstring a = PathOf("a.txt"), b = PathOf("b.txt");
  for (auto [path, text] : {std::pair{a, "new"}, std::pair{b, "old contents"}}) {
    auto f = zor::PlatformFileSystem().OpenFile(path, FileAccess::kWrite, zor::kShareNone, FileCreate::kCreateAlways);
    ASSERT_TRUE(f);
    f->Write(text, std::char_traits<char>::length(text));
  }
  EXPECT_TRUE(zor::PlatformFileSystem().MoveFile(a, b)) << "moving replaces the target";
  EXPECT_FALSE(zor::PlatformFileSystem().FileExists(a));
  EXPECT_TRUE(zor::PlatformFileSystem().FileExists(b));
  auto f = zor::PlatformFileSystem().OpenFile(b, FileAccess::kRead, zor::kShareRead, FileCreate::kOpenExisting);
  ASSERT_TRUE(f);
  EXPECT_EQ(ReadAll(*f), "new");
  f.reset();
  EXPECT_TRUE(zor::PlatformFileSystem().DeleteFile(b));
  EXPECT_FALSE(zor::PlatformFileSystem().FileExists(b));
  EXPECT_FALSE(zor::PlatformFileSystem().MoveFile(a, b, &error)) << "nothing to move";
  EXPECT_EQ(error, zor::kErrFileNotFound);
}

// The free space a setup's folder page shows is the drive's own, as the
// C++ library finds it too; a folder that is not there cannot tell.
TEST_F(PlatformHost, FreeBytesAreTheDrivesAvailableSpace) {
  std::optional<uint64_t> free = zor::PlatformFileSystem().FreeBytes(PathOf(""));
  ASSERT_TRUE(free);
  const uint64_t library = fs::space(fs::path(PathOf(""))).available;
  // Other programs write meanwhile; a wrong unit or field would be far off.
  const uint64_t slack = 256u << 20;
  EXPECT_LT(*free > library ? *free - library : library - *free, slack) << *free << " vs " << library;
  EXPECT_FALSE(zor::PlatformFileSystem().FreeBytes(PathOf("none")));
}

TEST_F(PlatformHost, FileIdsTellFilesApartWhateverTheSpelling) {
  std::wstring a = PathOf("a.txt");
  ASSERT_TRUE(zor::PlatformFileSystem().OpenFile(a, FileAccess::kWrite, zor::kShareNone, FileCreate::kCreateAlways));
  ASSERT_TRUE(zor::PlatformFileSystem().OpenFile(PathOf("b.txt"), FileAccess::kWrite, zor::kShareNone,
                                                 FileCreate::kCreateAlways));
  ASSERT_TRUE(zor::PlatformFileSystem().CreateDirectory(PathOf("sub")));
  zor::FileId id, again, other, folder;
  ASSERT_TRUE(zor::PlatformFileSystem().GetFileId(a, &id));
  ASSERT_TRUE(zor::PlatformFileSystem().GetFileId((dir_ / "sub" / ".." / "." / "a.txt").wstring(), &again));
  EXPECT_EQ(again, id);
  ASSERT_TRUE(zor::PlatformFileSystem().GetFileId(PathOf("b.txt"), &other));
  EXPECT_NE(other, id);
  ASSERT_TRUE(zor::PlatformFileSystem().GetFileId(PathOf("sub"), &folder)) << "folders have ids too";
  EXPECT_NE(folder, id);
  EXPECT_FALSE(zor::PlatformFileSystem().GetFileId(PathOf("none.txt"), &other));
}

TEST_F(PlatformHost, FolderChainsGoDownWithoutFollowingLinks) {
  ASSERT_TRUE(zor::PlatformFileSystem().CreateDirectory(PathOf("have")));
  ASSERT_TRUE(zor::PlatformFileSystem().CreateDirectory(PathOf("have/inner")));
  ASSERT_TRUE(zor::PlatformFileSystem().OpenFile(PathOf("file.txt"), FileAccess::kWrite, zor::kShareNone,
                                                 FileCreate::kCreateAlways));
  ASSERT_TRUE(zor::PlatformFileSystem().CreateDirectory(PathOf("elsewhere")));
#ifndef _WIN32
  // Links a Windows program cannot make here; the Wine test of extraction
  // plants them from outside.
  fs::create_directory_symlink(dir_ / "elsewhere", dir_ / "have" / "link");
  fs::create_directory_symlink(dir_ / "elsewhere" / "later", dir_ / "dangling");
  ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0644), 0);
#endif
  const struct {
    std::vector<std::string> names;
    bool create;
    long result;
    int failed;
  } cases[] = {
      {{"have", "inner"}, false, zor::kErrSuccess, -1},
      {{"made", "deeper"}, true, zor::kErrSuccess, -1},
      {{"missing", "x"}, false, zor::kErrPathNotFound, 0},
      {{"have", "inner", "none"}, false, zor::kErrPathNotFound, 2},
      {{"file.txt", "x"}, true, zor::kErrDirectory, 0},
#ifndef _WIN32
      {{"have", "link", "x"}, true, zor::kErrReparsePoint, 1},
      {{"dangling"}, true, zor::kErrReparsePoint, 0},
      {{"pipe"}, false, zor::kErrDirectory, 0},
#endif
  };
  for (const auto& c : cases) {
    std::wstring text;
    std::vector<std::wstring> names;
    for (const std::string& n : c.names) {
      names.push_back(zor::FromUtf8(n));
      text += zor::FromUtf8(n) + L"/";
    }
    SCOPED_TRACE(zor::ToUtf8(text));
    int failed = 99;
    zor::HeldFolders::FolderChain chain = 0;
    EXPECT_EQ(zor::PlatformHeldFolders().OpenFolderChain(dir_.wstring(), names, c.create, &failed, &chain), c.result);
    EXPECT_EQ(failed, c.failed);
    if (c.result == zor::kErrSuccess) {
      EXPECT_TRUE(fs::is_directory(dir_ / zor::ToUtf8(text)));
    }
    zor::PlatformHeldFolders().ReleaseFolderChain(chain);
  }
  // Nothing was made where a link leads.
  EXPECT_FALSE(fs::exists(dir_ / "elsewhere" / "x"));
  EXPECT_FALSE(fs::exists(dir_ / "elsewhere" / "later"));
  int failed = 0;
  zor::HeldFolders::FolderChain chain = 0;
  EXPECT_EQ(zor::PlatformHeldFolders().OpenFolderChain(PathOf("none"), {}, true, &failed, &chain),
            zor::kErrPathNotFound);
  EXPECT_EQ(failed, -1);

  EXPECT_EQ(zor::PlatformFileSystem().KindOf(PathOf("have")), zor::EntryKind::kFolder);
  EXPECT_EQ(zor::PlatformFileSystem().KindOf(PathOf("file.txt")), zor::EntryKind::kFile);
  EXPECT_EQ(zor::PlatformFileSystem().KindOf(PathOf("none")), zor::EntryKind::kNothing);
#ifndef _WIN32
  EXPECT_EQ(zor::PlatformFileSystem().KindOf(PathOf("have/link")), zor::EntryKind::kLink);
  EXPECT_EQ(zor::PlatformFileSystem().KindOf(PathOf("dangling")), zor::EntryKind::kLink);
  EXPECT_EQ(zor::PlatformFileSystem().KindOf(PathOf("pipe")), zor::EntryKind::kPipe);
#endif
}

TEST_F(PlatformHost, ProgramAndTemporaryFolder) {
  std::wstring module = zor::PlatformModules().ModulePath();
  std::wstring name = module.substr(module.find_last_of(L"\\/") + 1);
  EXPECT_EQ(zor::AsciiLower(name).rfind(L"zor_unit_tests", 0), 0u) << zor::ToUtf8(module);
  EXPECT_TRUE(zor::PlatformFileSystem().FileExists(module)) << zor::ToUtf8(module);
  std::wstring temp = zor::PlatformPathNames().TempFolder();
  ASSERT_FALSE(temp.empty());
  EXPECT_TRUE(temp.back() == L'\\' || temp.back() == L'/') << zor::ToUtf8(temp);
  EXPECT_TRUE(zor::PlatformFileSystem().DirectoryExists(temp)) << zor::ToUtf8(temp);
}

TEST_F(PlatformHost, AnsiTextInTheWesternCodePage) {
  // The test machines run with the Western European ANSI code page.
  EXPECT_EQ(zor::PlatformSystemFacts().AnsiToWide("caf\xE9 ok"), L"caf\u00E9 ok");
  EXPECT_EQ(zor::PlatformSystemFacts().AnsiToWide(""), L"");
  EXPECT_EQ(zor::PlatformSystemFacts().AnsiToWide(std::string("a\0b", 3)), std::wstring(L"a\0b", 3));
}

TEST_F(PlatformHost, AnsiBytes80To9FAreWindows1252AndEveryByteComesBack) {
  // The bytes the code page leaves undefined become the C1 control of the
  // same value, as Windows decodes them.
  const wchar_t kHigh[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
  };
  for (int b = 0x80; b <= 0x9F; ++b)
    EXPECT_EQ(zor::PlatformSystemFacts().AnsiToWide(std::string(1, static_cast<char>(b))),
              std::wstring(1, kHigh[b - 0x80]))
        << b;
  std::string every;
  for (int b = 1; b <= 0xFF; ++b) every.push_back(static_cast<char>(b));
  std::string back;
  ASSERT_TRUE(
      zor::PlatformSystemFacts().WideToAnsi(zor::PlatformSystemFacts().AnsiToWide(every), every.size() + 1, &back));
  EXPECT_EQ(back, every);
}

#ifdef _WIN32

TEST_F(PlatformHost, SharingModesAreEnforced) {
  std::wstring path = PathOf("shared.bin");
  auto writer =
      zor::PlatformFileSystem().OpenFile(path, FileAccess::kWrite, zor::kShareRead, FileCreate::kCreateAlways);
  ASSERT_TRUE(writer);
  long error = -1;
  auto reader = zor::PlatformFileSystem().OpenFile(path, FileAccess::kRead, zor::kShareRead | zor::kShareWrite,
                                                   FileCreate::kOpenExisting, &error);
  EXPECT_TRUE(reader) << "reading is shared";
  error = -1;
  EXPECT_FALSE(zor::PlatformFileSystem().OpenFile(path, FileAccess::kWrite, zor::kShareRead | zor::kShareWrite,
                                                  FileCreate::kOpenExisting, &error));
  EXPECT_EQ(error, zor::kErrSharingViolation) << "writing is not shared";
  reader.reset();
  writer.reset();
  auto exclusive =
      zor::PlatformFileSystem().OpenFile(path, FileAccess::kRead, zor::kShareNone, FileCreate::kOpenExisting);
  ASSERT_TRUE(exclusive);
  error = -1;
  EXPECT_FALSE(zor::PlatformFileSystem().OpenFile(path, FileAccess::kRead, zor::kShareRead | zor::kShareWrite,
                                                  FileCreate::kOpenExisting, &error));
  EXPECT_EQ(error, zor::kErrSharingViolation);
  EXPECT_FALSE(zor::PlatformFileSystem().DeleteFile(path)) << "an open file without delete sharing stays";
}

TEST_F(PlatformHost, NulDeviceOpens) {
  EXPECT_TRUE(zor::PlatformFileSystem().CanOpenDevice(L"NUL"));
  EXPECT_FALSE(zor::PlatformFileSystem().CanOpenDevice(L"\\\\.\\NoSuchDevice"));
}

class PlatformRegistry : public PlatformHost {
 protected:
  void TearDown() override {
    // The seam has no key deletion: tidy up with the system call.
    ::RegDeleteKeyW(HKEY_CURRENT_USER, key_.c_str());
    PlatformHost::TearDown();
  }
  const std::wstring key_ = L"Software\\ZorTest\\" + zor::ToWString(zor_test::ProcessId());
};

TEST_F(PlatformRegistry, ValuesRoundTrip) {
  zor::Registry::RegKey key = 0;
  ASSERT_EQ(zor::PlatformRegistry().RegCreateKey(zor::kHkeyCurrentUser, key_, &key), zor::kErrSuccess);
  ASSERT_NE(key, 0u);
  const std::vector<uint8_t> text = {'a', 0, 'b', 0, 0, 0};
  const std::vector<uint8_t> dword = {0x78, 0x56, 0x34, 0x12};
  EXPECT_EQ(zor::PlatformRegistry().RegSetValue(key, L"Text", zor::kRegSz, text.data(), 6), zor::kErrSuccess);
  EXPECT_EQ(zor::PlatformRegistry().RegSetValue(key, L"Number", zor::kRegDword, dword.data(), 4), zor::kErrSuccess);
  EXPECT_EQ(zor::PlatformRegistry().RegSetValue(key, L"", zor::kRegBinary, nullptr, 0), zor::kErrSuccess);
  EXPECT_EQ(zor::PlatformRegistry().RegCloseKey(key), zor::kErrSuccess);

  ASSERT_EQ(zor::PlatformRegistry().RegOpenKey(zor::kHkeyCurrentUser, key_, &key), zor::kErrSuccess);
  uint32_t type = 99;
  std::vector<uint8_t> data;
  EXPECT_EQ(zor::PlatformRegistry().RegQueryValue(key, L"text", &type, &data), zor::kErrSuccess) << "names ignore case";
  EXPECT_EQ(type, uint32_t{zor::kRegSz});
  EXPECT_EQ(data, text);
  EXPECT_EQ(zor::PlatformRegistry().RegQueryValue(key, L"Number", &type, &data), zor::kErrSuccess);
  EXPECT_EQ(type, uint32_t{zor::kRegDword});
  EXPECT_EQ(data, dword);
  data.assign(3, 1);
  EXPECT_EQ(zor::PlatformRegistry().RegQueryValue(key, L"", &type, &data), zor::kErrSuccess);
  EXPECT_EQ(type, uint32_t{zor::kRegBinary});
  EXPECT_TRUE(data.empty());
  EXPECT_EQ(zor::PlatformRegistry().RegQueryValue(key, L"Number", nullptr, nullptr), zor::kErrSuccess);

  EXPECT_EQ(zor::PlatformRegistry().RegDeleteValue(key, L"Number"), zor::kErrSuccess);
  EXPECT_EQ(zor::PlatformRegistry().RegQueryValue(key, L"Number", &type, &data), zor::kErrFileNotFound);
  EXPECT_EQ(zor::PlatformRegistry().RegDeleteValue(key, L"Number"), zor::kErrFileNotFound);
  EXPECT_EQ(zor::PlatformRegistry().RegCloseKey(key), zor::kErrSuccess);
}

TEST_F(PlatformRegistry, RootKeysAndMissingKeys) {
  // The system's root handles are sign-extended on 64-bit Windows. Wine
  // accepts zero-extended ones too, so compare with the headers' values.
  const std::pair<uint32_t, HKEY> roots[] = {{zor::kHkeyClassesRoot, HKEY_CLASSES_ROOT},
                                             {zor::kHkeyCurrentUser, HKEY_CURRENT_USER},
                                             {zor::kHkeyLocalMachine, HKEY_LOCAL_MACHINE},
                                             {zor::kHkeyUsers, HKEY_USERS}};
  for (auto [root, system] : roots) {
    EXPECT_EQ(zor::RootKeyHandle(root), reinterpret_cast<uintptr_t>(system)) << std::hex << root;
    zor::Registry::RegKey key = 0;
    EXPECT_EQ(zor::PlatformRegistry().RegOpenKey(root, L"", &key), zor::kErrSuccess) << std::hex << root;
    if (key) zor::PlatformRegistry().RegCloseKey(key);
  }
  zor::Registry::RegKey key = 0;
  EXPECT_EQ(zor::PlatformRegistry().RegOpenKey(zor::kHkeyLocalMachine, L"Software\\Microsoft", &key), zor::kErrSuccess);
  if (key) zor::PlatformRegistry().RegCloseKey(key);
  key = 123;
  EXPECT_EQ(zor::PlatformRegistry().RegOpenKey(zor::kHkeyCurrentUser, key_ + L"\\Missing", &key),
            zor::kErrFileNotFound);
  EXPECT_EQ(key, 0u);
}

// An installation that is undone removes the keys it made, deepest first;
// a key with keys below it is refused, so nothing of anyone else's goes.
TEST_F(PlatformRegistry, KeysAreRemovedOnlyWhenNothingIsBelowThem) {
  zor::Registry::RegKey key = 0;
  ASSERT_EQ(zor::PlatformRegistry().RegCreateKey(zor::kHkeyCurrentUser, key_ + L"\\Inner", &key), zor::kErrSuccess);
  const std::vector<uint8_t> text = {'a', 0, 0, 0};
  EXPECT_EQ(zor::PlatformRegistry().RegSetValue(key, L"Text", zor::kRegSz, text.data(), 4), zor::kErrSuccess);
  zor::PlatformRegistry().RegCloseKey(key);
  // What a removal would take with each key, asked first: the outer one
  // holds a key, the inner one a value.
  const struct {
    std::wstring path;
    uint32_t subKeys, values;
  } counts[] = {{key_, 1, 0}, {key_ + L"\\Inner", 0, 1}};
  for (const auto& c : counts) {
    ASSERT_EQ(zor::PlatformRegistry().RegOpenKey(zor::kHkeyCurrentUser, c.path, &key), zor::kErrSuccess);
    uint32_t subKeys = 99, values = 99;
    EXPECT_EQ(zor::PlatformRegistry().RegQueryKeyCounts(key, &subKeys, &values), zor::kErrSuccess);
    EXPECT_EQ(subKeys, c.subKeys) << zor::ToUtf8(c.path);
    EXPECT_EQ(values, c.values) << zor::ToUtf8(c.path);
    zor::PlatformRegistry().RegCloseKey(key);
  }
  EXPECT_NE(zor::PlatformRegistry().RegDeleteKey(zor::kHkeyCurrentUser, key_), zor::kErrSuccess);
  EXPECT_EQ(zor::PlatformRegistry().RegDeleteKey(zor::kHkeyCurrentUser, key_ + L"\\Inner"), zor::kErrSuccess)
      << "values go with it";
  EXPECT_EQ(zor::PlatformRegistry().RegOpenKey(zor::kHkeyCurrentUser, key_ + L"\\Inner", &key), zor::kErrFileNotFound);
  EXPECT_EQ(zor::PlatformRegistry().RegDeleteKey(zor::kHkeyCurrentUser, key_ + L"\\Inner"), zor::kErrFileNotFound);
  EXPECT_EQ(zor::PlatformRegistry().RegDeleteKey(zor::kHkeyCurrentUser, key_), zor::kErrSuccess);
}

#ifdef _WIN64
// The 64-bit build shares the 32-bit program's keys under HKLM\Software.
TEST_F(PlatformRegistry, SixtyFourBitBuildUsesTheThirtyTwoBitView) {
  zor::Registry::RegKey key = 0;
  long r = zor::PlatformRegistry().RegCreateKey(zor::kHkeyLocalMachine, key_, &key);
  if (r == zor::kErrAccessDenied) GTEST_SKIP() << "no write access to HKEY_LOCAL_MACHINE";
  ASSERT_EQ(r, zor::kErrSuccess);
  zor::PlatformRegistry().RegCloseKey(key);
  std::wstring redirected = L"Software\\Wow6432Node" + key_.substr(8);
  HKEY h = nullptr;
  EXPECT_EQ(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, redirected.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &h),
            ERROR_SUCCESS);
  if (h) ::RegCloseKey(h);
  EXPECT_EQ(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, key_.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &h),
            ERROR_FILE_NOT_FOUND);
  ::RegDeleteKeyExW(HKEY_LOCAL_MACHINE, key_.c_str(), KEY_WOW64_32KEY, 0);
}
#endif

TEST_F(PlatformHost, SystemInformation) {
  zor::OsVersion ex, basic;
  ASSERT_TRUE(zor::PlatformSystemFacts().GetVersionInfo(true, &ex));
  ASSERT_TRUE(zor::PlatformSystemFacts().GetVersionInfo(false, &basic));
  EXPECT_EQ(ex.platformId, 2u);
  EXPECT_GE(ex.major, 5u);
  EXPECT_EQ(basic.major, ex.major);
  EXPECT_EQ(basic.minor, ex.minor);
  EXPECT_EQ(basic.build, ex.build);
  EXPECT_GE(ex.productType, 1);
  EXPECT_NE(zor::PlatformSystemFacts().SystemDefaultLangId(), 0);

  // Common application data (35) and the Windows folder (36) exist on every
  // installation; an unknown id gives nothing.
  for (int csidl : {35, 36}) {
    std::wstring path = zor::PlatformKnownFolders().SpecialFolderPath(csidl);
    EXPECT_TRUE(zor::PlatformFileSystem().DirectoryExists(path)) << csidl << ": " << zor::ToUtf8(path);
  }
  EXPECT_EQ(zor::PlatformKnownFolders().SpecialFolderPath(0x7F), L"");
  zor::PlatformUserMessages().DebugOutput(L"zor: debugger output from the host test");
}

#endif  // _WIN32

}  // namespace

namespace {

// A held name is held against every other hold, this process's included,
// until it is let go; another name is free meanwhile.
TEST(PlatformHostNames, ANameHasOneHolderUntilItIsLetGo) {
  zor::Process& process = zor::Sys().process();
  const std::wstring name = L"Global\\ZorTest.Hold." + zor::ToWString(process.CurrentProcessId());
  zor::Process::NameHold first = 0, second = 0, other = 0;
  ASSERT_EQ(process.HoldName(name, &first), zor::kErrSuccess);
  EXPECT_NE(first, 0u);
  EXPECT_EQ(process.HoldName(name, &second), zor::kErrAlreadyExists);
  EXPECT_EQ(second, 0u);
  ASSERT_EQ(process.HoldName(name + L".other", &other), zor::kErrSuccess);
  process.ReleaseName(first);
  ASSERT_EQ(process.HoldName(name, &second), zor::kErrSuccess) << "let go with its release";
  process.ReleaseName(second);
  process.ReleaseName(other);
}

}  // namespace
