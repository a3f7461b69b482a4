#include "platform/known_folders.h"

namespace zor {

std::wstring KnownFolders::SystemFolder() { return std::wstring(); }
std::wstring KnownFolders::WindowsFolder() { return std::wstring(); }

}  // namespace zor
