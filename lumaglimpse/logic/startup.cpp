#include "lumaglimpse/logic/startup.h"

#include <vector>

#include "platform/system.h"
#include "lumaglimpse/logic/command_line.h"
#include "lumaglimpse/logic/install_sequence.h"
#include "lumaglimpse/logic/language_table.h"
#include "lumaglimpse/logic/os_checks.h"
#include "lumaglimpse/logic/payload_sweep.h"
#include "lumaglimpse/logic/payloads.h"
#include "lumaglimpse/logic/result_log.h"
#include "lumaglimpse/logic/setup_globals.h"
#include "lumaglimpse/logic/string_source.h"

namespace zor {

namespace {

// Where the product goes unless the user or a registered installation says
// otherwise, below the Program Files folder.
const wchar_t kDefaultFolderBelowProgramFiles[] = L"\\Tarvex\\Lumaglimpse\\";

// The language the installation starts with when nothing else chose one:
// the row of the system's default language, or the current index when the
// table has no row for it.
int32_t SystemLanguageRow(int32_t current) {
  std::optional<int> row = FindLanguageRow(Sys().facts().SystemDefaultLangId());
  return row ? *row : current;
}

}  // namespace

CSetupStartup::CSetupStartup()
    : m_strInstallDir(Sys().knownFolders().SpecialFolderPath(kCsidlProgramFiles) + kDefaultFolderBelowProgramFiles),
      m_actions(&m_strings) {}

CSetupStartup::~CSetupStartup() { ReleasePayloads(); }

void CSetupStartup::ReleasePayloads() {
  // The rotator's window goes with it, before any text source does.
  m_renderer.Unload();
  m_strings.SetModule(0);
  // A mapped image cannot be deleted: the module goes before its file.
  if (m_hLangModule) Sys().modules().UnloadModule(m_hLangModule);
  m_hLangModule = 0;
  m_languageFolder.Remove();
}

void CSetupStartup::ShowMessage(uint32_t id) {
  Sys().messages().MessageBox(m_strings.GetString(id), m_strings.GetString(kIdsCaption), kMbOk | kMbIconInformation);
}

void CSetupStartup::ShowTimedMessage(uint32_t id) {
  Sys().messages().TimedMessageBox(m_strings.GetString(id), m_strings.GetString(kIdsCaption),
                                kMbOk | kMbIconInformation, kUnattendedMessageMs);
}

bool CSetupStartup::InitInstance(const std::wstring& commandLine, ISetupWindows& windows,
                                 RotatorFactory rotatorFactory, WindowHandle desktopWindow) {
  SystemFacts& facts = Sys().facts();
  Process& sysProcess = Sys().process();
  Modules& modules = Sys().modules();
  UserMessages& messages = Sys().messages();
  // The switches are read first: a silent run reports every refusal, even
  // the earliest, in the log its caller named.
  const bool silent = HasSilentSwitch(commandLine);
  ApplyResultLogSwitch(commandLine, &g_szResultLog);
  // A second copy ends before it changes anything. In a wizard run it ends
  // without a word, since the first one is already talking to the user; an
  // unattended caller of a silent run reads the log, and learns it there.
  if (!IsFirstInstance()) {
    if (silent) WriteResult(g_szResultLog, kResultPackageDamaged, "another copy of the setup is running");
    return false;
  }
  // Only now: while another copy runs, its folders are in use.
  SweepEarlierPayloadFolders();

  uint16_t langId = facts.SystemDefaultLangId();
  // Payloads are read from the program itself, before a language module
  // becomes the resource source. Only the system language's module is
  // written now; the wizard writes the chosen one when it needs it.
  if (std::optional<int> row = FindLanguageRow(langId))
    m_hLangModule = LoadLanguageModule(m_languageFolder, 0, *row);
  m_renderer.LoadRotator(0, rotatorFactory, desktopWindow);
  if (m_hLangModule) m_strings.SetModule(m_hLangModule);

  // Ending the process runs no destructors: the payload folders go first,
  // as they would at a normal end (the message box is closed by now).
  auto endProcess = [&] {
    ReleasePayloads();
    sysProcess.ExitProcess(0);
  };
  // A refusal is in the log before its message shows, and in silent mode
  // the message closes by itself: nobody may be there to click it, and the
  // caller waits for the run to end.
  auto refuse = [&](uint32_t id, const char* why, bool logged) {
    if (logged) WriteResult(g_szResultLog, kResultPackageDamaged, why);
    if (silent)
      ShowTimedMessage(id);
    else
      ShowMessage(id);
    endProcess();
  };
  if (!IsSupportedOS()) refuse(kIdsUnsupportedSystem, "this version of Windows is not supported", silent);
  if (!HasAdminRights()) refuse(kIdsNeedAdministrator, "administrator rights are missing", silent);

  std::wstring self = modules.ModulePath();
  m_extract.SetPackagePath(self);
  // Shown in silent mode too: the checks come before the mode.
  if (m_extract.Open(self) != kResultOk) refuse(kIdsPackageDamaged, "the installation package is damaged", true);
  m_pProject = m_extract.GetProject();
  if (m_pProject) {
    m_strVersion = m_pProject->GetProductInfo()->GetVersion();
    messages.DebugOutput(m_strVersion);
  }

  if (silent) {
    // Over an installation, silent mode maintains the registered folder, as
    // the maintenance dialog would: a second copy in the default folder
    // would take the registration and leave the first one unremovable.
    std::wstring registered = GetInstalledDir();
    if (!registered.empty()) m_strInstallDir = registered;
    CInstallSequence(m_extract, m_actions).RunSilent(m_strInstallDir, m_strVersion, g_szResultLog, &g_nLangIndex);
    return true;
  }

  std::wstring existing = GetInstalledDir();
  if (existing.empty()) {
    g_nLangIndex = SystemLanguageRow(g_nLangIndex);
    windows.RunFreshInstall();
  } else {
    m_strInstallDir = existing;
    // A registration without a usable language (missing, or a number that
    // names no row) repairs in the system's language rather than in a
    // fixed row or with no language files at all.
    std::optional<int32_t> registered = GetInstalledLanguage();
    g_nLangIndex = registered ? *registered : SystemLanguageRow(g_nLangIndex);
    windows.RunMaintenance();
  }
  return false;
}

std::optional<int32_t> GetInstalledLanguage() {
  Registry& registry = Sys().registry();
  uint32_t type = 0;
  std::vector<uint8_t> data;
  long result = kErrSuccess;
  {
    RegistryKey key;
    if (key.Open(registry, kHkeyLocalMachine, kProductKey) != kErrSuccess) return std::nullopt;
    result = registry.RegQueryValue(key.get(), L"Lang", &type, &data);
  }
  if (result != kErrSuccess || type != kRegDword || data.size() != 4) return std::nullopt;
  int32_t value = static_cast<int32_t>(static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
                                       static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24);
  if (!GetLanguageRow(value)) return std::nullopt;
  return value;
}

}  // namespace zor
