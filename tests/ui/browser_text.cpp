#include "tests/ui/browser_text.h"

#include <shlobj.h>

namespace zor::ui_check {

namespace {

struct Probe {
  const std::wstring* text;
  BrowserText result;
};

int CALLBACK OnBrowser(HWND window, UINT message, LPARAM, LPARAM data) {
  if (message != BFFM_INITIALIZED) return 0;
  auto* probe = reinterpret_cast<Probe*>(data);
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t text[1024] = {};
    GetWindowTextW(child, text, 1024);
    if (*probe->text != text) continue;
    probe->result.shown = true;
    probe->result.fit = MeasureText(child, Fit::kLabel, *probe->text);
    break;
  }
  // Posted: the browser ends once it has finished opening.
  PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
  return 0;
}

}  // namespace

BrowserText MeasureBrowserInstruction(const std::wstring& instruction) {
  Probe probe{&instruction, {}};
  HRESULT com = CoInitialize(nullptr);
  BROWSEINFOW info{};
  wchar_t name[MAX_PATH] = {};
  info.pszDisplayName = name;
  info.lpszTitle = instruction.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_RETURNFSANCESTORS;
  info.lpfn = OnBrowser;
  info.lParam = reinterpret_cast<LPARAM>(&probe);
  if (LPITEMIDLIST chosen = SHBrowseForFolderW(&info)) CoTaskMemFree(chosen);
  if (SUCCEEDED(com)) CoUninitialize();
  return probe.result;
}

}  // namespace zor::ui_check
