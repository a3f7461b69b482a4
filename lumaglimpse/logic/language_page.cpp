#include "lumaglimpse/logic/language_page.h"

#include "engine/paths.h"
#include "platform/system.h"
#include "setupkit/install_folder_check.h"
#include "lumaglimpse/logic/language_table.h"
#include "lumaglimpse/logic/setup_globals.h"

namespace zor {

std::wstring DefaultInstallFolderText() {
  return Sys().knownFolders().SpecialFolderPath(kCsidlProgramFiles) + L"\\Tarvex\\Lumaglimpse\\";
}

std::optional<int> SystemLanguageSelection() { return FindLanguageRow(Sys().facts().SystemDefaultLangId()); }

std::wstring ApplyBrowseRule(std::wstring path) {
  if (path.empty() || path.back() != L'\\') path += L'\\';
  if (path.find(L"Lumaglimpse") == std::wstring::npos) path += L"Lumaglimpse\\";
  return path;
}

CLanguagePage::Initial CLanguagePage::Initialize() {
  Initial initial;
  initial.folderText = DefaultInstallFolderText();
  initial.selection = SystemLanguageSelection();
  if (initial.selection) g_nLangIndex = *initial.selection;
  return initial;
}

void CLanguagePage::SelectionChanged(int selection) {
  if (selection >= 0 && selection < kLanguageCount) g_nLangIndex = selection;
}

void CLanguagePage::FolderTextChanged(const std::wstring& text) {
  if (m_pInstallDir) *m_pInstallDir = text;
}

std::optional<std::wstring> CLanguagePage::Browse(CDirDialog& dialog, WindowHandle owner,
                                                  const std::wstring& instruction) {
  std::wstring start = BrowseStartFolder(m_pInstallDir ? *m_pInstallDir : std::wstring());
  dialog.m_strSelDir = start;
  dialog.m_strTitle = instruction;
  if (!dialog.DoBrowse(owner)) return std::nullopt;
  if (!start.empty() && IsWithinFolder(start, dialog.m_strPath) && IsWithinFolder(dialog.m_strPath, start))
    return std::nullopt;
  std::wstring folder = ApplyBrowseRule(dialog.m_strPath);
  if (m_pInstallDir) *m_pInstallDir = folder;
  return folder;
}

}  // namespace zor
