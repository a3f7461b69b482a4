// ZorSetup.exe: hands the text after its name and its wizard to the
// portable program and ends with the code it returns. Everything it does
// with the system goes through the platform's own host.
//
// It runs from a download folder as the package and from the install
// folder as the uninstaller, elevated both times, beside whatever files
// were put there: so it imports statically only libraries Windows always
// takes from its own folder (its known libraries), and loads every other
// one, delay-loaded, from the system folder alone.
#include <windows.h>

#include "platform/system.h"
#include "zorsetup/program/program.h"
#include "zorsetup/wizard/win32/run_wizard.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
  zor::Sys().modules().LoadLibrariesFromSystemFolderOnly();
  return zor::RunZorProgram(commandLine ? commandLine : L"", zor::RunZorWizard);
}
