// ZorSetup.exe: hands the text after its name to the portable program and
// ends with the code it returns. Everything it does with the system goes
// through the platform's own host.
#include <windows.h>

#include "zorsetup/program/program.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
  return zor::RunZorProgram(commandLine ? commandLine : L"");
}
