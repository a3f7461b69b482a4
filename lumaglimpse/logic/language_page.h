// What the language and destination page decides: the default folder, the
// preselected row, the selection and text rules and the Browse rule. The
// Win32 page (CDialogSelLang) only moves values between these and its
// controls.
#pragma once

#include <optional>
#include <string>

#include "ui/folder_browser/dir_dialog.h"

namespace zor {

// "<Program Files>\Tarvex\Lumaglimpse\"; "\Tarvex\Lumaglimpse\" when the
// Program Files folder cannot be had.
std::wstring DefaultInstallFolderText();

// The row for the system's default language, if the table has one: what
// both language lists preselect.
std::optional<int> SystemLanguageSelection();

// A chosen folder as the install folder: a backslash at the end, and
// "Lumaglimpse\" appended unless the path names "Lumaglimpse" already
// (case-sensitive).
std::wstring ApplyBrowseRule(std::wstring path);

class CLanguagePage {
 public:
  // `installDir`: the process-wide install folder the page keeps equal to
  // its field (not owned).
  explicit CLanguagePage(std::wstring* installDir) : m_pInstallDir(installDir) {}

  // Initialisation: the default folder text for the field (the field's
  // change event then copies it) and the row to select, which also becomes
  // the current language index. No row: no selection, index unchanged.
  struct Initial {
    std::wstring folderText;
    std::optional<int> selection;
  };
  Initial Initialize();

  // The list's selection (a negative value: none); only rows 0 to 21 change
  // the current language index.
  void SelectionChanged(int selection);

  // The field's whole text, unvalidated, becomes the install folder.
  void FolderTextChanged(const std::wstring& text);

  // Runs `dialog` owned by `owner` with `instruction` above the tree,
  // opening on the install folder (BrowseStartFolder,
  // setupkit/install_folder_check.h). The chosen folder
  // with the Browse rule applied is the new field text and install folder.
  // Nothing changes when the user cancels, or confirms the folder the
  // browser opened on: the field's folder lies in it already, and OK
  // without a choice must not replace it.
  std::optional<std::wstring> Browse(CDirDialog& dialog, WindowHandle owner, const std::wstring& instruction);

 private:
  std::wstring* m_pInstallDir;
};

}  // namespace zor
