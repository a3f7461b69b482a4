// ZorSetup.exe: hands the text after its name and its wizard to the
// portable program and ends with the code it returns. Everything it does
// with the system goes through the platform's own host.
#include <windows.h>

#include "zorsetup/program/program.h"
#include "zorsetup/wizard/win32/run_wizard.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
  return zor::RunZorProgram(commandLine ? commandLine : L"", zor::RunZorWizard);
}
