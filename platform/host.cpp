#include "platform/host.h"

#include <cstdlib>

#include "common/windows_1252.h"
#include "platform/absolute_path.h"

namespace zor {
namespace {
Host* g_current = nullptr;
}

Host& CurrentHost() { return g_current ? *g_current : PlatformHost(); }

Host* SetCurrentHost(Host* host) {
  Host* previous = g_current;
  g_current = host;
  return previous;
}

std::wstring FolderOf(const std::wstring& path) {
  size_t pos = path.find_last_of(L"\\/");
  return pos == std::wstring::npos ? std::wstring() : path.substr(0, pos + 1);
}

std::wstring ModuleFolder() { return FolderOf(CurrentHost().ModulePath()); }

// ---- Defaults of the setup services: a system that does not offer them.

bool Host::CopyFileTo(const std::wstring& from, const std::wstring& to, bool failIfExists, long* error) {
  long e = kErrSuccess;
  auto fail = [&](long code) {
    if (error) *error = code;
    return false;
  };
  // The whole source is read before the target is opened: when both names
  // reach the same file, opening the target first would empty the source.
  std::string bytes;
  {
    auto in = OpenFile(from, FileAccess::kRead, kShareRead, FileCreate::kOpenExisting, &e);
    if (!in) return fail(e);
    char buffer[64 * 1024];
    for (;;) {
      int64_t n = in->Read(buffer, sizeof buffer);
      if (n < 0) return fail(kErrAccessDenied);
      if (n == 0) break;
      bytes.append(buffer, static_cast<size_t>(n));
    }
  }
  auto out = OpenFile(to, FileAccess::kWrite, kShareNone,
                      failIfExists ? FileCreate::kCreateNew : FileCreate::kCreateAlways, &e);
  if (!out) return fail(e);
  if (out->Write(bytes.data(), bytes.size()) != static_cast<int64_t>(bytes.size())) return fail(kErrAccessDenied);
  if (error) *error = kErrSuccess;
  return true;
}

bool Host::CreateDirectoryWithSddl(const std::wstring& path, const std::wstring& /*sddl*/, long* error) {
  bool made = CreateDirectory(path);
  if (error) *error = made ? kErrSuccess : DirectoryExists(path) ? kErrAlreadyExists : kErrPathNotFound;
  return made;
}

bool Host::GetFileId(const std::wstring& /*path*/, FileId* /*id*/) { return false; }

EntryKind Host::KindOf(const std::wstring& path, Links /*links*/) {
  if (DirectoryExists(path)) return EntryKind::kFolder;
  return FileExists(path) ? EntryKind::kFile : EntryKind::kNothing;
}

long Host::OpenFolderChain(const std::wstring& base, const std::vector<std::wstring>& names, bool create,
                           int* failed, FolderChain* chain) {
  *chain = 0;
  *failed = -1;
  if (!DirectoryExists(base)) return FileExists(base) ? kErrDirectory : kErrPathNotFound;
  std::wstring path = WithSeparator(base);
  for (size_t i = 0; i < names.size(); ++i) {
    *failed = static_cast<int>(i);
    path += names[i];
    EntryKind kind = KindOf(path);
    if (kind == EntryKind::kNothing && create) {
      long error = kErrSuccess;
      if (!CreateDirectory(path, &error) && error != kErrAlreadyExists) return error;
      kind = KindOf(path);
    }
    if (kind == EntryKind::kLink) return kErrReparsePoint;
    if (kind == EntryKind::kNothing) return kErrPathNotFound;
    if (kind != EntryKind::kFolder) return kErrDirectory;
    path += L'\\';
  }
  *failed = -1;
  return kErrSuccess;
}

void Host::ReleaseFolderChain(FolderChain /*chain*/) {}
std::wstring Host::SystemPath(const std::wstring& path) { return AbsoluteOrAsGiven(path); }
uint32_t Host::CurrentProcessId() { return 1; }
bool Host::ProcessRunning(uint32_t /*id*/) { return true; }
long Host::RegDeleteKey(uint32_t /*root*/, const std::wstring& /*path*/) { return kErrInvalidFunction; }
bool Host::SetRegistryView(RegView /*view*/) { return false; }
std::wstring Host::CurrentFolder() { return std::wstring(); }
std::wstring Host::SystemFolder() { return std::wstring(); }
std::wstring Host::WindowsFolder() { return std::wstring(); }
bool Host::IsWow64() { return false; }
bool Host::Is64BitWindows() { return false; }

bool Host::DisableFsRedirection(uintptr_t* cookie) {
  if (cookie) *cookie = 0;
  return false;
}

bool Host::RevertFsRedirection(uintptr_t /*cookie*/) { return false; }
bool Host::CreateShellLink(const ShellLink& /*link*/) { return false; }

bool Host::StartProgram(const std::wstring&, const std::wstring&, const std::wstring&, const std::wstring&, int) {
  return false;
}

long Host::CreateNamedEvent(const std::wstring& /*name*/) { return kErrInvalidFunction; }
long Host::CreateHeldFolder(const std::wstring& /*path*/, const std::wstring& /*sddl*/, FolderHold* hold) {
  if (hold) *hold = 0;
  return kErrInvalidFunction;
}
void Host::ReleaseHeldFolder(FolderHold /*hold*/) {}
long Host::HoldFolder(const std::wstring& /*path*/, FolderHold* hold) {
  if (hold) *hold = 0;
  return kErrInvalidFunction;
}
bool Host::RemoveFolder(const std::wstring& /*path*/) { return false; }
bool Host::DeleteAtRestart(const std::wstring& /*path*/) { return false; }
std::optional<uint64_t> Host::FileVersion(const std::wstring& /*path*/) { return std::nullopt; }
long Host::DeletePlainFiles(const std::wstring& /*folder*/, const std::vector<std::wstring>& /*names*/) {
  return kErrInvalidFunction;
}
Host::Module Host::LoadModule(const std::wstring& /*path*/) { return 0; }
Host::Module Host::LoadModuleWithItsImports(const std::wstring& path) { return LoadModule(path); }
void Host::UnloadModule(Module /*module*/) {}
void* Host::ModuleProc(Module /*module*/, const std::string& /*name*/) { return nullptr; }
bool Host::ReadResource(Module, const std::wstring&, uint32_t, std::string*) { return false; }

bool Host::WideToAnsi(std::wstring_view text, size_t maxBytes, std::string* out) {
  if (text.size() + 1 > maxBytes) return false;
  std::string bytes;
  bytes.reserve(text.size());
  for (wchar_t c : text) {
    char b = '?';
    WideToWindows1252(c, &b);
    bytes.push_back(b);
  }
  *out = std::move(bytes);
  return true;
}

int Host::TimedMessageBox(const std::wstring& text, const std::wstring& caption, uint32_t flags,
                          uint32_t /*timeoutMs*/) {
  return MessageBox(text, caption, flags);
}

void Host::Sleep(uint32_t /*milliseconds*/) {}

void Host::ExitProcess(uint32_t code) { std::exit(static_cast<int>(code)); }

}  // namespace zor
