#include "zorsetup/wizard/win32/single_wizard.h"

#include "platform/system.h"
#include "platform/system_errors.h"

namespace zor {

namespace {

// Names of kernel objects may not hold a backslash after their namespace,
// and window properties are atoms of at most 255 characters.
std::wstring Key(const std::wstring& productKey) {
  std::wstring key = productKey.substr(0, 160);
  for (wchar_t& c : key)
    if (c == L'\\' || c < L' ') c = L'_';
  return key;
}

std::wstring PropertyName(const std::wstring& productKey) { return L"ZorSetup.Wizard." + Key(productKey); }

struct Search {
  std::wstring property;
  HWND found = nullptr;
};

BOOL CALLBACK FindMarked(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  if (!::GetPropW(window, search->property.c_str())) return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

bool ClaimWizard(const std::wstring& productKey) {
  return Sys().process().CreateNamedEvent(L"Local\\ZorSetup.Wizard." + Key(productKey)) != kErrAlreadyExists;
}

void MarkWizardWindow(HWND window, const std::wstring& productKey) {
  ::SetPropW(window, PropertyName(productKey).c_str(), reinterpret_cast<HANDLE>(1));
}

void UnmarkWizardWindow(HWND window, const std::wstring& productKey) {
  ::RemovePropW(window, PropertyName(productKey).c_str());
}

bool BringWizardForward(const std::wstring& productKey) {
  Search search{PropertyName(productKey)};
  ::EnumWindows(&FindMarked, reinterpret_cast<LPARAM>(&search));
  if (!search.found) return false;
  if (::IsIconic(search.found)) ::ShowWindow(search.found, SW_RESTORE);
  // The popup it shows (a question, the folder browser) rather than the
  // frame behind it.
  HWND front = ::GetLastActivePopup(search.found);
  ::SetForegroundWindow(front ? front : search.found);
  return true;
}

}  // namespace zor
