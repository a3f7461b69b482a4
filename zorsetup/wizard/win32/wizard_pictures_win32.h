// The wizard's three pictures as the frame and the splash page draw them:
// the project's own (a bitmap file from its bitmap table, which the
// session has checked) or, where the project gives none, a built-in
// neutral one drawn here, so a package without pictures still gets a
// finished-looking wizard and carries no picture bytes for it.
#pragma once

#include "platform/win32/windows_api.h"
#include "zorsetup/wizard/wizard_session.h"

namespace zor {

class WizardPictures {
 public:
  WizardPictures() = default;
  ~WizardPictures();
  WizardPictures(const WizardPictures&) = delete;
  WizardPictures& operator=(const WizardPictures&) = delete;

  // The chosen language's pictures (again after a language change).
  void Load(const WizardSession& session);
  // Picture `id` into `rect` of `dc`: the side picture and the banner
  // stretched to their place (crisp enough at any DPI: halftone), the
  // splash picture as large as fits with its proportions kept, centred on
  // a background of its own edge colour.
  void Draw(HDC dc, WizardPicture id, const RECT& rect) const;

 private:
  static int Slot(WizardPicture id);
  void Release();
  HBITMAP m_bitmaps[3] = {};
};

}  // namespace zor
