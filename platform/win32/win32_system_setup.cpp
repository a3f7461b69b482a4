// The Windows host: the services only the setup program uses. Entry points
// that Windows 2000 and early XP lack (IsWow64Process and the WOW64
// redirection calls) are looked up at run time, so the program still starts
// there.
#include "platform/win32/windows_api.h"
#include <objbase.h>
#include <sddl.h>
#include <shellapi.h>
#include <shlobj.h>
#include <winternl.h>
#include <winver.h>

#include <climits>
#include <vector>

#include "platform/win32/win32_system.h"

namespace zor {
namespace {

using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, PBOOL);
using Wow64DisableFn = BOOL(WINAPI*)(PVOID*);
using Wow64RevertFn = BOOL(WINAPI*)(PVOID);

// Kernel32 is mapped into every process and never unloaded, so the entry
// points stay valid for the life of the process.
template <class Fn>
Fn Kernel32Entry(const char* name) {
  HMODULE kernel = ::GetModuleHandleW(L"Kernel32.dll");
  if (!kernel) return nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(kernel, name)));
}

// Calls `fill(buffer, size)`, which returns the characters written, or the
// size needed (zero included) when the buffer is too small, as
// GetSystemDirectoryW and GetWindowsDirectoryW do.
template <class Fill>
std::wstring FolderFrom(Fill fill) {
  std::wstring buf(MAX_PATH, L'\0');
  UINT n = fill(&buf[0], static_cast<UINT>(buf.size()));
  if (n >= buf.size()) {
    buf.assign(n, L'\0');
    n = fill(&buf[0], static_cast<UINT>(buf.size()));
    if (n >= buf.size()) return std::wstring();
  }
  buf.resize(n);
  return buf;
}

HMODULE ModuleHandle(Modules::Module module) {
  return module ? reinterpret_cast<HMODULE>(module) : ::GetModuleHandleW(nullptr);
}

}  // namespace

bool Win32FileSystem::CopyFileTo(const std::wstring& from, const std::wstring& to, bool failIfExists, long* error) {
  BOOL ok = ::CopyFileW(from.c_str(), to.c_str(), failIfExists ? TRUE : FALSE);
  if (error) *error = ok ? kErrSuccess : static_cast<long>(::GetLastError());
  return ok != 0;
}

bool Win32FileSystem::CreateDirectoryWithSddl(const std::wstring& path, const std::wstring& sddl, long* error) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // Should the text be refused, the folder is still made, with the access
  // list it inherits: the file that goes into it matters more than who may
  // change it.
  ::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr);
  SECURITY_ATTRIBUTES attributes = {};
  attributes.nLength = sizeof(attributes);
  attributes.lpSecurityDescriptor = descriptor;
  attributes.bInheritHandle = FALSE;
  BOOL ok = ::CreateDirectoryW(path.c_str(), &attributes);
  DWORD e = ok ? ERROR_SUCCESS : ::GetLastError();
  if (descriptor) ::LocalFree(descriptor);
  if (error) *error = static_cast<long>(e);
  return ok != 0;
}

std::wstring Win32KnownFolders::SystemFolder() {
  return FolderFrom([](wchar_t* buf, UINT size) { return ::GetSystemDirectoryW(buf, size); });
}

std::wstring Win32KnownFolders::WindowsFolder() {
  return FolderFrom([](wchar_t* buf, UINT size) { return ::GetWindowsDirectoryW(buf, size); });
}

bool Win32SystemFacts::IsWow64() {
#ifdef _WIN64
  return false;
#else
  static const IsWow64ProcessFn isWow64 = Kernel32Entry<IsWow64ProcessFn>("IsWow64Process");
  BOOL wow64 = FALSE;
  return isWow64 && isWow64(::GetCurrentProcess(), &wow64) && wow64;
#endif
}

bool Win32SystemFacts::Today(int* year, int* month, int* day) {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  *year = now.wYear;
  *month = now.wMonth;
  *day = now.wDay;
  return true;
}

bool Win32Process::RunAndWait(const std::wstring& program, const std::wstring& commandLine, uint32_t* exitCode,
                              long* error, const StartOptions& options) {
  std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
  line.push_back(L'\0');
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  if (options.hidden) {
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
  }
  PROCESS_INFORMATION process = {};
  // The program is named by its full path: CreateProcess then looks
  // through no search path for it, and the command line's first word is
  // only what the program reads as its own name.
  const wchar_t* folder = options.workingFolder.empty() ? nullptr : options.workingFolder.c_str();
  if (!::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder, &startup,
                        &process)) {
    if (error) *error = static_cast<long>(::GetLastError());
    return false;
  }
  ::CloseHandle(process.hThread);
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  const BOOL got = ::GetExitCodeProcess(process.hProcess, &code);
  const DWORD lastError = ::GetLastError();
  ::CloseHandle(process.hProcess);
  if (!got) {
    if (error) *error = static_cast<long>(lastError);
    return false;
  }
  if (exitCode) *exitCode = code;
  if (error) *error = 0;
  return true;
}

// IsWow64Process2 (Windows 10 1511 and later) names the machine even for
// an x64 process emulated on ARM64; GetNativeSystemInfo, everywhere else,
// tells only what this process could see.
CpuArchitecture Win32SystemFacts::NativeArchitecture() {
  using IsWow64Process2Fn = BOOL(WINAPI*)(HANDLE, USHORT*, USHORT*);
  static const IsWow64Process2Fn isWow64Process2 = Kernel32Entry<IsWow64Process2Fn>("IsWow64Process2");
  USHORT processMachine = 0, nativeMachine = 0;
  if (isWow64Process2 && isWow64Process2(::GetCurrentProcess(), &processMachine, &nativeMachine)) {
    switch (nativeMachine) {
      case 0x014c: return CpuArchitecture::kX86;    // IMAGE_FILE_MACHINE_I386
      case 0x8664: return CpuArchitecture::kX64;    // IMAGE_FILE_MACHINE_AMD64
      case 0xAA64: return CpuArchitecture::kArm64;  // IMAGE_FILE_MACHINE_ARM64
      default: break;
    }
  }
  SYSTEM_INFO info = {};
  ::GetNativeSystemInfo(&info);
  switch (info.wProcessorArchitecture) {
    case PROCESSOR_ARCHITECTURE_INTEL: return CpuArchitecture::kX86;
    case PROCESSOR_ARCHITECTURE_AMD64: return CpuArchitecture::kX64;
    case 12: return CpuArchitecture::kArm64;  // PROCESSOR_ARCHITECTURE_ARM64
    default: return CpuArchitecture::kUnknown;
  }
}

bool Win32SystemFacts::Is64BitWindows() {
#ifdef _WIN64
  return true;
#else
  return IsWow64();
#endif
}

// A 64-bit process is never redirected: there is nothing to switch off.
bool Win32SystemFacts::DisableFsRedirection(uintptr_t* cookie) {
  if (cookie) *cookie = 0;
#ifdef _WIN64
  return false;
#else
  static const Wow64DisableFn disable = Kernel32Entry<Wow64DisableFn>("Wow64DisableWow64FsRedirection");
  PVOID previous = nullptr;
  if (!disable || !disable(&previous)) return false;
  if (cookie) *cookie = reinterpret_cast<uintptr_t>(previous);
  return true;
#endif
}

bool Win32SystemFacts::RevertFsRedirection(uintptr_t cookie) {
#ifdef _WIN64
  (void)cookie;
  return false;
#else
  static const Wow64RevertFn revert = Kernel32Entry<Wow64RevertFn>("Wow64RevertWow64FsRedirection");
  return revert && revert(reinterpret_cast<PVOID>(cookie));
#endif
}

bool Win32Shell::CreateShellLink(const ShellLink& link) {
  HRESULT init = ::CoInitialize(nullptr);
  bool saved = false;
  IShellLinkW* shellLink = nullptr;
  if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&shellLink)))) {
    IPersistFile* file = nullptr;
    if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
      // Each step only after the ones before it succeeded; fields not given
      // are left as the new object has them.
      HRESULT hr = shellLink->SetPath(link.target.c_str());
      if (SUCCEEDED(hr) && link.arguments) hr = shellLink->SetArguments(link.arguments->c_str());
      if (SUCCEEDED(hr) && link.workingFolder) hr = shellLink->SetWorkingDirectory(link.workingFolder->c_str());
      if (SUCCEEDED(hr) && link.description) hr = shellLink->SetDescription(link.description->c_str());
      if (SUCCEEDED(hr) && link.iconPath) hr = shellLink->SetIconLocation(link.iconPath->c_str(), link.iconIndex);
      if (SUCCEEDED(hr)) hr = file->Save(link.linkPath.c_str(), FALSE);
      saved = SUCCEEDED(hr);
      file->Release();
    }
    shellLink->Release();
  }
  // Only a successful CoInitialize (S_OK or S_FALSE) is balanced; a thread
  // already in another apartment keeps its own.
  if (SUCCEEDED(init)) ::CoUninitialize();
  return saved;
}

bool Win32Shell::StartProgram(const std::wstring& verb, const std::wstring& file, const std::wstring& parameters,
                              const std::wstring& folder, int show) {
  HINSTANCE result = ::ShellExecuteW(nullptr, verb.c_str(), file.c_str(), parameters.c_str(),
                                     folder.empty() ? nullptr : folder.c_str(), show);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

int Win32Shell::FileOperation(ShellFileOpRecord& record) {
  // The shell wants the lists as they are: zero-separated and ended by an
  // extra zero; wchar_t is UTF-16 here, so no conversion is needed.
  SHFILEOPSTRUCTW op{};
  op.hwnd = reinterpret_cast<HWND>(record.owner);
  op.wFunc = record.operation;
  op.pFrom = record.from ? record.from : L"\0";
  op.pTo = record.to;
  op.fFlags = record.flags;
  op.hNameMappings = record.nameMappings;
  op.lpszProgressTitle = record.progressTitle;
  int r = ::SHFileOperationW(&op);
  record.anyOperationsAborted = op.fAnyOperationsAborted;
  record.nameMappings = op.hNameMappings;
  return r;
}

bool Win32Process::OpenToken() {
  CloseToken();
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return false;
  token_ = token;
  return true;
}

bool Win32Process::LookupPrivilege(const std::wstring& name) {
  LUID luid{};
  if (!::LookupPrivilegeValueW(nullptr, name.c_str(), &luid)) return false;
  privilegeLow_ = luid.LowPart;
  privilegeHigh_ = luid.HighPart;
  return true;
}

long Win32Process::EnablePrivilege() {
  TOKEN_PRIVILEGES privileges = {};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Luid.LowPart = privilegeLow_;
  privileges.Privileges[0].Luid.HighPart = privilegeHigh_;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  ::SetLastError(ERROR_SUCCESS);
  if (!::AdjustTokenPrivileges(static_cast<HANDLE>(token_), FALSE, &privileges, 0, nullptr, nullptr)) {
    DWORD error = ::GetLastError();
    return error ? static_cast<long>(error) : static_cast<long>(ERROR_ACCESS_DENIED);
  }
  // Success with ERROR_NOT_ALL_ASSIGNED: the token does not hold it.
  return static_cast<long>(::GetLastError());
}

void Win32Process::CloseToken() {
  if (token_) ::CloseHandle(static_cast<HANDLE>(token_));
  token_ = nullptr;
}

bool Win32Process::ExitSystem(uint32_t flags, uint32_t reason) { return ::ExitWindowsEx(flags, reason) != 0; }

long Win32Process::CreateNamedEvent(const std::wstring& name) {
  HANDLE event = ::CreateEventW(nullptr, FALSE, FALSE, name.c_str());
  if (!event) {
    DWORD e = ::GetLastError();
    return e == ERROR_SUCCESS ? kErrInvalidFunction : static_cast<long>(e);
  }
  if (::GetLastError() == ERROR_ALREADY_EXISTS) {
    ::CloseHandle(event);
    return kErrAlreadyExists;
  }
  // Deliberately kept open: the event marks this process until it ends.
  return kErrSuccess;
}

// A mutex nobody owns: only whether the name exists matters, and it exists
// exactly as long as some process keeps a handle to it, so a holder that is
// killed lets it go with its handles and never leaves it abandoned.
long Win32Process::HoldName(const std::wstring& name, NameHold* held) {
  *held = 0;
  HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name.c_str());
  if (!mutex) {
    DWORD e = ::GetLastError();
    // A holder of another user made it with an access list that lets this
    // one not open it: it exists, so it is held.
    if (e == ERROR_ACCESS_DENIED) return kErrAlreadyExists;
    return e == ERROR_SUCCESS ? kErrInvalidFunction : static_cast<long>(e);
  }
  if (::GetLastError() == ERROR_ALREADY_EXISTS) {
    ::CloseHandle(mutex);
    return kErrAlreadyExists;
  }
  *held = reinterpret_cast<NameHold>(mutex);
  return kErrSuccess;
}

void Win32Process::ReleaseName(NameHold held) {
  if (held) ::CloseHandle(reinterpret_cast<HANDLE>(held));
}

long Win32HeldFolders::CreateHeldFolder(const std::wstring& path, const std::wstring& sddl, FolderHold* hold) {
  *hold = 0;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // Unlike CreateDirectoryWithSddl, a refused text makes nothing: a held
  // folder exists for the protection its access list gives.
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
    return static_cast<long>(::GetLastError());
  UNICODE_STRING ntPath = {};
  if (!::RtlDosPathNameToNtPathName_U(path.c_str(), &ntPath, nullptr, nullptr)) {
    ::LocalFree(descriptor);
    return kErrPathNotFound;
  }
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &ntPath, OBJ_CASE_INSENSITIVE, nullptr, descriptor);
  IO_STATUS_BLOCK io = {};
  HANDLE handle = nullptr;
  // What CreateDirectoryW asks for, except that the handle is kept and
  // others may not open the folder for deletion (which renaming needs) while
  // it is: creating and holding are one step, so no other folder can take
  // this one's place between the two.
  NTSTATUS status = ::NtCreateFile(&handle, FILE_LIST_DIRECTORY | SYNCHRONIZE, &attributes, &io, nullptr,
                                   FILE_ATTRIBUTE_NORMAL, FILE_SHARE_READ | FILE_SHARE_WRITE, FILE_CREATE,
                                   FILE_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_FOR_BACKUP_INTENT,
                                   nullptr, 0);
  ::RtlFreeUnicodeString(&ntPath);
  ::LocalFree(descriptor);
  if (status < 0) return static_cast<long>(::RtlNtStatusToDosError(status));
  *hold = reinterpret_cast<FolderHold>(handle);
  return kErrSuccess;
}

void Win32HeldFolders::ReleaseHeldFolder(FolderHold hold) {
  if (hold) ::CloseHandle(reinterpret_cast<HANDLE>(hold));
}

long Win32HeldFolders::HoldFolder(const std::wstring& path, FolderHold* hold) {
  *hold = 0;
  // The name itself, never what a link or junction of that name points to;
  // without delete sharing, so it cannot be renamed away and replaced while
  // held.
  HANDLE handle = ::CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return static_cast<long>(::GetLastError());
  BY_HANDLE_FILE_INFORMATION info = {};
  if (!::GetFileInformationByHandle(handle, &info)) {
    long error = static_cast<long>(::GetLastError());
    ::CloseHandle(handle);
    return error;
  }
  // What was opened is decided by the handle, not by an earlier look at the
  // name, which could have changed in between.
  if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    ::CloseHandle(handle);
    return kErrDirectory;
  }
  *hold = reinterpret_cast<FolderHold>(handle);
  return kErrSuccess;
}

bool Win32FileSystem::RemoveFolder(const std::wstring& path) { return ::RemoveDirectoryW(path.c_str()) != 0; }

bool Win32FileSystem::DeleteAtRestart(const std::wstring& path) {
  return ::MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != 0;
}

std::optional<uint64_t> Win32FileSystem::FreeBytes(const std::wstring& path) {
  ULARGE_INTEGER available;
  if (!::GetDiskFreeSpaceExW(path.c_str(), &available, nullptr, nullptr)) return std::nullopt;
  return static_cast<uint64_t>(available.QuadPart);
}

namespace {

using GetFinalPathFn = DWORD(WINAPI*)(HANDLE, LPWSTR, DWORD, DWORD);

// The path the system reached with `handle`, in the \\?\ form; empty when
// it cannot tell. Windows before Vista lacks the call, and has no symbolic
// links to files either.
std::wstring FinalPathOf(HANDLE handle) {
  static const GetFinalPathFn getFinalPath = Kernel32Entry<GetFinalPathFn>("GetFinalPathNameByHandleW");
  if (!getFinalPath) return std::wstring();
  std::wstring buf(MAX_PATH, L'\0');
  DWORD n = getFinalPath(handle, &buf[0], static_cast<DWORD>(buf.size()), 0);
  if (n >= buf.size()) {
    buf.assign(n + 1, L'\0');
    n = getFinalPath(handle, &buf[0], static_cast<DWORD>(buf.size()), 0);
    if (n >= buf.size()) return std::wstring();
  }
  buf.resize(n);
  return buf;
}

// The handle reaches the file by the name it was opened with: no reparse
// point, the file's only name, and (where the system can tell) the path the
// system reached is that name. The last catches what Wine shows of a Unix
// symbolic link to a file: a plain file, not a reparse point, whose handle
// reaches the target (and deleting through it removes the target).
bool IsPlainFileOf(HANDLE handle, const std::wstring& folderFinal, const std::wstring& name) {
  BY_HANDLE_FILE_INFORMATION info = {};
  if (!::GetFileInformationByHandle(handle, &info)) return false;
  if (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) return false;
  if (info.nNumberOfLinks != 1) return false;
  if (folderFinal.empty()) return true;
  const std::wstring reached = FinalPathOf(handle);
  const std::wstring expected = folderFinal + L"\\" + name;
  return !reached.empty() && _wcsicmp(reached.c_str(), expected.c_str()) == 0;
}

}  // namespace

std::optional<uint64_t> Win32Modules::FileVersion(const std::wstring& path) {
  DWORD ignored = 0;
  DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) return std::nullopt;
  std::vector<uint8_t> block(size);
  if (!::GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return std::nullopt;
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  if (!::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&info), &length) || !info ||
      length < sizeof(VS_FIXEDFILEINFO) || info->dwSignature != 0xFEEF04BDu)
    return std::nullopt;
  return (static_cast<uint64_t>(info->dwFileVersionMS) << 32) | info->dwFileVersionLS;
}

long Win32HeldFolders::DeletePlainFiles(const std::wstring& folder, const std::vector<std::wstring>& names) {
  std::wstring folderFinal;
  {
    HANDLE dir = ::CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (dir == INVALID_HANDLE_VALUE) return static_cast<long>(::GetLastError());
    folderFinal = FinalPathOf(dir);
    ::CloseHandle(dir);
  }
  std::vector<HANDLE> handles;
  auto closeAll = [&handles] {
    for (HANDLE h : handles) ::CloseHandle(h);
  };
  for (const std::wstring& name : names) {
    // The name itself, never what a link of that name reaches; others may
    // read it but not write, rename or delete it while it is checked.
    const std::wstring path = folder + L"\\" + name;
    HANDLE h = ::CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE, FILE_SHARE_READ, nullptr,
                             OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      long error = static_cast<long>(::GetLastError());
      closeAll();
      return error;
    }
    handles.push_back(h);
    if (!IsPlainFileOf(h, folderFinal, name)) {
      closeAll();
      return kErrDirectory;
    }
  }
  // Deleted through the handles checked: the file goes when its handle is
  // closed, whatever has happened to the name meanwhile.
  long result = kErrSuccess;
  for (HANDLE h : handles) {
    FILE_DISPOSITION_INFORMATION disposition = {TRUE};
    IO_STATUS_BLOCK io = {};
    NTSTATUS status = ::NtSetInformationFile(h, &io, &disposition, sizeof(disposition),
                                             FileDispositionInformation);
    if (status < 0 && result == kErrSuccess) result = static_cast<long>(::RtlNtStatusToDosError(status));
  }
  closeAll();
  return result;
}

Modules::Module Win32Modules::LoadModule(const std::wstring& path) {
  return reinterpret_cast<Module>(::LoadLibraryW(path.c_str()));
}

bool Win32Modules::LoadLibrariesFromSystemFolderOnly() {
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  static const SetDefaultDllDirectoriesFn setDirectories =
      Kernel32Entry<SetDefaultDllDirectoriesFn>("SetDefaultDllDirectories");
  if (!setDirectories || !setDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) return false;
  systemFolderOnly_ = true;
  return true;
}

Modules::Module Win32Modules::LoadModuleWithItsImports(const std::wstring& path) {
  // The altered search path cannot be combined with the search flags, and
  // would look in the program's folder after the module's.
  const DWORD flags = systemFolderOnly_ ? LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32
                                        : LOAD_WITH_ALTERED_SEARCH_PATH;
  return reinterpret_cast<Module>(::LoadLibraryExW(path.c_str(), nullptr, flags));
}

Modules::EntryCall Win32Modules::CallLibraryEntry(const std::wstring& path, const std::string& entry, int32_t* result,
                                                  long* error) {
  // Not ModuleHandle: a library that does not load is no stand-in for the
  // program itself.
  HMODULE module = reinterpret_cast<HMODULE>(LoadModuleWithItsImports(path));
  if (!module) {
    if (error) *error = static_cast<long>(::GetLastError());
    return EntryCall::kNotLoaded;
  }
  using EntryFunction = HRESULT(STDAPICALLTYPE*)();
  auto function = reinterpret_cast<EntryFunction>(reinterpret_cast<void*>(::GetProcAddress(module, entry.c_str())));
  if (!function) {
    ::FreeLibrary(module);
    return EntryCall::kNoEntry;
  }
  // A registration that creates COM objects wants COM on its thread, as
  // the system's own registration tool gives it; one balanced start.
  const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const HRESULT answer = function();
  if (SUCCEEDED(com)) ::CoUninitialize();
  ::FreeLibrary(module);
  if (result) *result = static_cast<int32_t>(answer);
  if (error) *error = 0;
  return EntryCall::kCalled;
}

void Win32Modules::UnloadModule(Module module) {
  if (module) ::FreeLibrary(reinterpret_cast<HMODULE>(module));
}

void* Win32Modules::ModuleProc(Module module, const std::string& name) {
  return reinterpret_cast<void*>(::GetProcAddress(ModuleHandle(module), name.c_str()));
}

bool Win32Modules::ReadResource(Module module, const std::wstring& type, uint32_t id, std::string* bytes) {
  if (type.empty() || id > 0xFFFF) return false;
  HMODULE h = ModuleHandle(module);
  HRSRC resource = ::FindResourceW(h, MAKEINTRESOURCEW(id), type.c_str());
  if (!resource) return false;
  HGLOBAL loaded = ::LoadResource(h, resource);
  if (!loaded) return false;
  const void* data = ::LockResource(loaded);
  DWORD size = ::SizeofResource(h, resource);
  if (!data && size != 0) return false;
  bytes->assign(static_cast<const char*>(data), size);
  return true;
}

std::wstring Win32Modules::ResourceString(Module module, uint32_t id) {
  const wchar_t* text = nullptr;
  // With a zero length the call hands out a pointer into the resource itself.
  int n = ::LoadStringW(ModuleHandle(module), id, reinterpret_cast<LPWSTR>(&text), 0);
  return n > 0 && text ? std::wstring(text, static_cast<size_t>(n)) : std::wstring();
}

std::wstring Win32SystemFacts::ErrorText(long code) {
  wchar_t* text = nullptr;
  DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, static_cast<DWORD>(code), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                             reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring out = n && text ? std::wstring(text, n) : std::wstring();
  if (text) ::LocalFree(text);
  return out;
}

void Win32UserMessages::SendText(WindowHandle window, uint32_t message, const char16_t* text, uint32_t bytes) {
  if (!window) return;
  ::SendMessageW(reinterpret_cast<HWND>(window), message, reinterpret_cast<WPARAM>(text), static_cast<LPARAM>(bytes));
}

bool Win32UserMessages::BroadcastEnvironmentChange(uint32_t timeoutMs) {
  DWORD_PTR result = 0;
  // SMTO_ABORTIFHUNG: a window that does not answer is passed over rather
  // than waited for; the timeout bounds each window that does.
  return ::SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"Environment"),
                               SMTO_ABORTIFHUNG, timeoutMs, &result) != 0;
}

bool Win32SystemFacts::WideToAnsi(std::wstring_view text, size_t maxBytes, std::string* out) {
  if (maxBytes == 0 || text.size() > static_cast<size_t>(INT_MAX)) return false;
  if (text.empty()) {
    out->clear();
    return true;
  }
  // One byte of the buffer is the terminating zero's.
  int room = maxBytes - 1 > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(maxBytes - 1);
  if (room == 0) return false;
  std::string buffer(static_cast<size_t>(room), '\0');
  int n = ::WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &buffer[0], room, nullptr,
                                nullptr);
  if (n <= 0) return false;
  buffer.resize(static_cast<size_t>(n));
  *out = std::move(buffer);
  return true;
}

namespace {

// Clicks the default button of this thread's enabled message box. A named
// function, not a lambda: the 32-bit system calls it with stdcall.
BOOL CALLBACK ClickEnabledMessageBox(HWND window, LPARAM /*unused*/) {
  wchar_t cls[16] = {};
  if (::GetClassNameW(window, cls, 16) && std::wstring(cls) == L"#32770" && ::IsWindowEnabled(window))
    ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  return TRUE;
}

// A thread timer's procedure, run by the message box's own loop: the box is
// the enabled dialog window of this thread (its owner, if any, is disabled
// while it shows), and its default button ends it.
void CALLBACK CloseMessageBox(HWND /*window*/, UINT /*message*/, UINT_PTR /*timer*/, DWORD /*time*/) {
  ::EnumThreadWindows(::GetCurrentThreadId(), &ClickEnabledMessageBox, 0);
}

}  // namespace

int Win32UserMessages::TimedMessageBox(const std::wstring& text, const std::wstring& caption, uint32_t flags,
                                       uint32_t timeoutMs) {
  UINT_PTR timer = ::SetTimer(nullptr, 0, timeoutMs, &CloseMessageBox);
  int answer = ::MessageBoxW(nullptr, text.c_str(), caption.c_str(), flags);
  if (timer) ::KillTimer(nullptr, timer);
  return answer;
}

void Win32Process::Sleep(uint32_t milliseconds) { ::Sleep(milliseconds); }

void Win32Process::ExitProcess(uint32_t code) { ::ExitProcess(code); }

}  // namespace zor
