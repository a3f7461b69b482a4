// The generic engine's wizard templates checked with a product's own
// words: every page (the real page classes) is made in a hidden frame for
// each language of the package and takes its texts from the session as it
// does when shown; every label, button, radio and check box text it sets is
// measured with the control's font against the control (a text that does
// not fit is what the pages log), the frame's heading and buttons too;
// no two shown controls of a page or of the frame's button row overlap,
// and no screen offers one mnemonic twice.
//
//   zor_zorsetup_wizard_check <package>
//
// Exit code 0 when every page of every language passes, 1 with every
// fault listed.
#include "platform/win32/windows_api.h"

#include <commctrl.h>

#include <cstdio>
#include <cwctype>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/wstr.h"
#include "ui/framework/label_fit.h"
#include "zorsetup/wizard/win32/wizard_frame.h"
#include "zorsetup/wizard/win32/wizard_ids.h"
#include "zorsetup/wizard/win32/wizard_pages.h"

namespace zor {
namespace {

int g_faults = 0;

void Fault(const std::wstring& what) {
  std::printf("FAIL %s\n", ToUtf8(what).c_str());
  ++g_faults;
}

// Collects what the pages log: a text that does not fit says so.
class CheckLog : public ZorRunUi {
 public:
  void Log(const std::wstring& line) override {
    if (line.find(L"does not fit") != std::wstring::npos) Fault(where + L": " + line);
  }
  void Message(const std::wstring&) override {}
  bool Ask(const std::wstring&) override { return false; }
  std::wstring where;
};

std::wstring TextOf(HWND window) {
  wchar_t text[1024] = {};
  ::GetWindowTextW(window, text, 1024);
  return text;
}

// The key a text's mnemonic ("&x") gives; 0 when it has none.
wchar_t Mnemonic(const std::wstring& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != L'&') continue;
    if (text[i + 1] == L'&') {
      ++i;
      continue;
    }
    return static_cast<wchar_t>(std::towlower(text[i + 1]));
  }
  return 0;
}

struct Shown {
  HWND window;
  RECT rect;  // screen
  std::wstring text;
  bool mnemonic;  // a control whose text's mnemonic selects it
};

std::vector<Shown> ShownControls(HWND parent, bool all) {
  std::vector<Shown> found;
  for (HWND c = ::GetWindow(parent, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    if (!(::GetWindowLongW(c, GWL_STYLE) & WS_VISIBLE) && !all) continue;
    wchar_t kind[32] = {};
    ::GetClassNameW(c, kind, 32);
    const LONG style = ::GetWindowLongW(c, GWL_STYLE);
    const bool dialog = std::wstring(kind) == L"#32770";
    if (dialog) continue;
    Shown s{c, {}, TextOf(c), false};
    ::GetWindowRect(c, &s.rect);
    s.mnemonic = std::wstring(kind) == L"Button" || (std::wstring(kind) == L"Static" && !(style & SS_NOPREFIX));
    found.push_back(s);
  }
  return found;
}

bool Overlap(const RECT& a, const RECT& b) {
  RECT both;
  return ::IntersectRect(&both, &a, &b) != FALSE;
}

void CheckScreen(const std::wstring& where, HWND frame, HWND page) {
  std::vector<Shown> controls = ShownControls(page, false);
  RECT inside{};
  ::GetWindowRect(page, &inside);
  for (size_t i = 0; i < controls.size(); ++i) {
    RECT clipped;
    if (!::IntersectRect(&clipped, &controls[i].rect, &inside) || !::EqualRect(&clipped, &controls[i].rect))
      Fault(where + L": control " + ToWString(::GetDlgCtrlID(controls[i].window)) + L" reaches outside its page");
    for (size_t j = i + 1; j < controls.size(); ++j)
      if (Overlap(controls[i].rect, controls[j].rect))
        Fault(where + L": controls " + ToWString(::GetDlgCtrlID(controls[i].window)) + L" and " +
              ToWString(::GetDlgCtrlID(controls[j].window)) + L" overlap");
  }
  // The frame's buttons and heading, with the page's controls: one
  // mnemonic a key.
  std::vector<Shown> frameControls = ShownControls(frame, false);
  for (const Shown& s : frameControls) {
    const int id = ::GetDlgCtrlID(s.window);
    if (id == IDC_ZW_HEADING || id == IDOK || id == IDCANCEL || id == IDC_ZW_BACK) {
      const LabelFit fit = MeasureLabel(s.window, s.text);
      if (!fit.fits) Fault(where + L": the frame's control " + ToWString(id) + L" cuts \"" + s.text + L"\"");
    }
  }
  controls.insert(controls.end(), frameControls.begin(), frameControls.end());
  std::map<wchar_t, std::wstring> keys;
  for (const Shown& s : controls) {
    if (!s.mnemonic || !::IsWindowEnabled(s.window)) continue;
    const wchar_t key = Mnemonic(s.text);
    if (!key) continue;
    auto [it, fresh] = keys.emplace(key, s.text);
    if (!fresh) Fault(where + L": \"" + it->second + L"\" and \"" + s.text + L"\" share the mnemonic");
  }
}

// No page kind: the uninstaller's question, a message page with its own
// heading.
const struct {
  std::optional<WizardPage> page;
  const wchar_t* name;
} kPages[] = {
    {WizardPage::kLanguage, L"language"},
    {WizardPage::kIntroduction, L"introduction"},
    {WizardPage::kInformation, L"information"},
    {WizardPage::kLicense, L"licence"},
    {WizardPage::kRegistrationLong, L"registration"},
    {WizardPage::kRegistrationShort, L"registration (short)"},
    {WizardPage::kFolder, L"folder"},
    {WizardPage::kProgress, L"progress"},
    {WizardPage::kFinish, L"finish"},
    {WizardPage::kFinishRestart, L"finish with restart"},
    {WizardPage::kMaintenance, L"maintenance"},
    {std::nullopt, L"uninstaller's question"},
};

}  // namespace

int CheckWizard(const std::wstring& package) {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);
  WizardSession session;
  ZorRunRequest request;
  request.packagePath = request.enginePath = package;
  std::wstring problem;
  if (!session.Open(request, &problem)) {
    Fault(L"the package cannot be opened: " + problem);
    return 1;
  }
  for (const WizardLanguage& language : session.Languages()) {
    session.ChooseLanguage(language.id);
    CheckLog log;
    log.where = L"language " + ToWString(language.id);
    CWizardFrame frame(session, request, log);
    session.SetLog([&log](const std::wstring& line) { log.Log(line); });
    if (!frame.Create(nullptr)) {
      Fault(log.where + L": the frame cannot be made");
      continue;
    }
    for (const auto& entry : kPages) {
      log.where = L"language " + ToWString(language.id) + L", " + entry.name + L" page";
      std::unique_ptr<CWizardPage> page;
      if (entry.page) {
        page = MakeWizardPage(*entry.page, frame);
      } else {
        auto message = std::make_unique<CMessagePage>(frame);
        message->Set(session.Text(WizardText::kMaintenanceRemoveHeading),
                     session.Text(WizardText::kMaintenanceRemoveQuestion));
        page = std::move(message);
      }
      if (!page->Create(frame.Window())) {
        Fault(log.where + L": the page cannot be made");
        continue;
      }
      page->Enter();
      frame.SetHeading(page->Outer() ? std::wstring() : page->Heading());
      ::SetDlgItemTextW(frame.Window(), IDOK, session.Text(WizardText::kInstall).c_str());
      CheckScreen(log.where, frame.Window(), page->GetSafeHwnd());
      // Every text Next takes, in the frame's button.
      for (WizardText next : {WizardText::kNext, WizardText::kFinish, WizardText::kClose}) {
        const std::wstring text = session.Text(next);
        if (!MeasureLabel(::GetDlgItem(frame.Window(), IDOK), text).fits)
          Fault(log.where + L": Next cuts \"" + text + L"\"");
      }
    }
    session.SetLog(nullptr);
    frame.EndDialog(0);
  }
  return g_faults ? 1 : 0;
}

}  // namespace zor

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zor_zorsetup_wizard_check <package>\n");
    return 2;
  }
  // ZorSetup.exe's manifest declares it DPI-aware: the pages are measured
  // at the screen's own DPI, as the program lays them out.
  ::SetProcessDPIAware();
  HDC screen = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  const int rc = zor::CheckWizard(argv[1]);
  std::printf(rc ? "the wizard's pages have faults at %d DPI\n" : "every page of every language fits at %d DPI\n", dpi);
  return rc;
}
