// Defaults of the folder browser: a system without a shell.
#include "platform/folder_browser.h"

namespace zor {

bool FolderBrowser::GetAllocator() { return false; }
void FolderBrowser::ReleaseAllocator() {}
bool FolderBrowser::ParseDisplayName(const std::wstring& /*path*/, Item* /*item*/) { return false; }
void FolderBrowser::FreeItem(Item /*item*/) {}
FolderBrowser::Choice FolderBrowser::Browse(const Request& /*request*/, Events& /*events*/) { return Choice(); }
bool FolderBrowser::PathFromItem(Item /*item*/, std::wstring* /*path*/) { return false; }

}  // namespace zor
