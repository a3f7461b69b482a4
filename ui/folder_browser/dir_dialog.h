// CDirDialog: the system's folder browser, returning the chosen folder's
// path.
//
// The dialog decides what to ask for and what to keep; the browser itself
// (the shell's allocator, item identifiers, the modal window and the
// messages it takes) is the system's FolderBrowser (Sys().folderBrowser()),
// which a test replaces with a ScopedSystem.
#pragma once

#include <cstdint>
#include <string>

#include "platform/folder_browser.h"

namespace zor {

class CDirDialog : public FolderBrowser::Events {
 public:
  CDirDialog() = default;
  ~CDirDialog() override = default;
  CDirDialog(const CDirDialog&) = delete;
  CDirDialog& operator=(const CDirDialog&) = delete;

  // Shows the modal browser, owned by `parent` (disabled while the browser
  // is open) and centred on it when one is given. 1: a folder with a
  // file-system path was chosen (m_strPath, m_iImageIndex hold it). 0:
  // cancelled, no allocator, a root that cannot be parsed, or a folder
  // without a path; m_strPath is then unchanged.
  int DoBrowse(WindowHandle parent);

  // Whether the OK button may take `path` (the new selection; empty for a
  // folder without a path). A subclass may refuse and say why in `status`.
  virtual int SelChanged(const std::wstring& path, std::wstring* status);

  // The browser's callback (it always answers 0).
  int OnBrowserInitialized(FolderBrowserWindow& window) override;
  int OnBrowserSelChanged(FolderBrowserWindow& window, FolderBrowser::Item item) override;

  std::wstring m_strWindowTitle;  // caption of the browser window, when set
  std::wstring m_strPath;         // result
  std::wstring m_strInitRoot;     // only this folder and below, when set
  std::wstring m_strSelDir;       // selected when the browser opens, when set
  std::wstring m_strTitle;        // instruction above the tree
  int32_t m_iImageIndex = 0;      // result: system image-list index
  int32_t m_bStatus = 0;          // 1: a status line filled from SelChanged

 private:
  WindowHandle m_hOwner = 0;  // of the browser being shown
};

// The initial selection as the browser is given it: trailing white space
// and then one trailing backslash or slash removed, except the backslash of
// a drive root ("D:\"), without which the text would name the drive's
// current folder instead.
std::wstring TrimInitialSelection(std::wstring path);

}  // namespace zor
