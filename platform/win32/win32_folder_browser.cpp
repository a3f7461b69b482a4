// The shell's folder browser: SHBrowseForFolderW with the caller's events,
// item identifiers from the shell's allocator and the desktop folder.
#include "platform/win32/windows_api.h"
#include <shlobj.h>

#include <algorithm>

#include "platform/win32/win32_system.h"

namespace zor {

namespace {

class CBrowserWindow : public FolderBrowserWindow {
 public:
  explicit CBrowserWindow(HWND window) : m_hWnd(window) {}
  void SetSelection(const std::wstring& path) override {
    ::SendMessageW(m_hWnd, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(path.c_str()));
  }
  void SetCaption(const std::wstring& text) override { ::SetWindowTextW(m_hWnd, text.c_str()); }
  void SetStatusText(const std::wstring& text) override {
    ::SendMessageW(m_hWnd, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  void EnableOk(bool enable) override { ::SendMessageW(m_hWnd, BFFM_ENABLEOK, 0, enable ? 1 : 0); }
  void CenterOnOwner() override {
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    RECT self{}, around{};
    if (!owner || !::GetWindowRect(m_hWnd, &self) || !::GetWindowRect(owner, &around)) return;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (!::GetMonitorInfoW(::MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor)) return;
    const RECT& work = monitor.rcWork;
    const LONG width = self.right - self.left, height = self.bottom - self.top;
    LONG x = around.left + ((around.right - around.left) - width) / 2;
    LONG y = around.top + ((around.bottom - around.top) - height) / 2;
    // Whole on the owner's screen, its caption first when it cannot be.
    x = std::max(work.left, std::min(x, work.right - width));
    y = std::max(work.top, std::min(y, work.bottom - height));
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

 private:
  HWND m_hWnd;
};

int CALLBACK BrowseCallback(HWND window, UINT message, LPARAM lParam, LPARAM data) {
  FolderBrowser::Events* events = reinterpret_cast<FolderBrowser::Events*>(data);
  if (!events) return 0;
  CBrowserWindow browserWindow(window);
  if (message == BFFM_INITIALIZED) return events->OnBrowserInitialized(browserWindow);
  if (message == BFFM_SELCHANGED)
    return events->OnBrowserSelChanged(browserWindow, static_cast<FolderBrowser::Item>(lParam));
  return 0;
}

}  // namespace

bool Win32FolderBrowser::GetAllocator() {
  if (malloc_) return true;
  IMalloc* allocator = nullptr;
  if (FAILED(::SHGetMalloc(&allocator)) || !allocator) return false;
  malloc_ = allocator;
  return true;
}

void Win32FolderBrowser::ReleaseAllocator() {
  if (malloc_) static_cast<IMalloc*>(malloc_)->Release();
  malloc_ = nullptr;
}

bool Win32FolderBrowser::ParseDisplayName(const std::wstring& path, Item* item) {
  IShellFolder* desktop = nullptr;
  if (FAILED(::SHGetDesktopFolder(&desktop)) || !desktop) return false;
  std::wstring name = path;  // the call wants a writable text
  ULONG eaten = 0;
  LPITEMIDLIST pidl = nullptr;
  HRESULT hr = desktop->ParseDisplayName(nullptr, nullptr, &name[0], &eaten, &pidl, nullptr);
  desktop->Release();
  if (FAILED(hr) || !pidl) return false;
  *item = reinterpret_cast<Item>(pidl);
  return true;
}

void Win32FolderBrowser::FreeItem(Item item) {
  if (item && malloc_) static_cast<IMalloc*>(malloc_)->Free(reinterpret_cast<void*>(item));
}

FolderBrowser::Choice Win32FolderBrowser::Browse(const Request& request, Events& events) {
  // The browser's tree needs COM on this thread; the setup does not keep
  // it initialised otherwise.
  HRESULT com = ::CoInitialize(nullptr);
  wchar_t displayName[MAX_PATH] = {};
  BROWSEINFOW info{};
  info.hwndOwner = reinterpret_cast<HWND>(request.owner);
  info.pidlRoot = reinterpret_cast<LPCITEMIDLIST>(request.root);
  info.pszDisplayName = displayName;
  info.lpszTitle = request.title.empty() ? nullptr : request.title.c_str();
  info.ulFlags = request.flags;
  info.lpfn = BrowseCallback;
  info.lParam = reinterpret_cast<LPARAM>(&events);
  LPITEMIDLIST chosen = ::SHBrowseForFolderW(&info);
  Choice choice;
  if (chosen) {
    choice.item = reinterpret_cast<Item>(chosen);
    choice.imageIndex = info.iImage;
    displayName[MAX_PATH - 1] = L'\0';
    choice.displayName = displayName;
  }
  if (SUCCEEDED(com)) ::CoUninitialize();
  return choice;
}

bool Win32FolderBrowser::PathFromItem(Item item, std::wstring* path) {
  wchar_t buffer[MAX_PATH] = {};
  if (!item || !::SHGetPathFromIDListW(reinterpret_cast<LPCITEMIDLIST>(item), buffer)) return false;
  buffer[MAX_PATH - 1] = L'\0';
  *path = buffer;
  return true;
}

}  // namespace zor
