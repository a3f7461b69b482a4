// CDialogFlash: the flash page (template 136), a picture over the whole
// wizard window for the first two seconds of an installation, with a
// thanks line and the product version. It ends itself once, by its timer or
// a click, by sending kMsgFlashDone to the wizard. The two seconds count
// from when the wizard appears (StartTimer), not from the page's creation:
// everything between the two (the rest of the wizard's set-up, the first
// showing of a window) would otherwise be taken from what the user sees.
#pragma once

#include <string>

#include "resource_ids.h"
#include "ui/framework/transparent_static.h"
#include "ui/framework/win_app.h"

namespace zor {

// Sent to the parent when the flash page is done; answered with 0.
constexpr UINT kMsgFlashDone = WM_USER + 300;

class CDialogFlash : public CDialog {
 public:
  CDialogFlash() : CDialog(IDD_FLASH) {}
  ~CDialogFlash() override;
  CDialogFlash(const CDialogFlash&) = delete;
  CDialogFlash& operator=(const CDialogFlash&) = delete;

  // The size the background is drawn at for a print-client request: the
  // wizard's window width and height - 25, set before the wizard shows.
  void SetPrintSize(int width, int height) {
    m_nPrintWidth = width;
    m_nPrintHeight = height;
  }
  // Set before the page is created.
  void SetVersion(const std::wstring& version) { m_strVersion = version; }
  // The page's two seconds start now: the wizard calls it as it appears,
  // before its fade-in, which they include. Once; a page not created yet
  // ignores it.
  void StartTimer();

 protected:
  BOOL OnInitDialog() override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;

 private:
  void Done();
  void DrawBackground(HDC dc, int width, int height);
  // The picture stretched to `width` by `height`, made once per size: the
  // page is drawn for its paint and again for the page turn's picture, and
  // a halftone stretch is slow enough to delay the turn.
  HBITMAP Background(HDC dc, int width, int height);

  int m_nPrintWidth = 0;
  int m_nPrintHeight = 0;
  std::wstring m_strVersion;
  CTransparentStatic m_stcThanks;
  CTransparentStatic m_stcVersion;
  bool m_bDone = false;
  bool m_bTimerStarted = false;
  HBITMAP m_hBackground = nullptr;
  SIZE m_backgroundSize = {};
};

}  // namespace zor
