// MappedFolders: the system's known folders as the user mapped them on the
// command line, and no others.
//
// Unpacking a package for inspection must not write into the real program
// files or system folder of the machine the tool runs on (on Windows the
// system would answer with them), and on Linux there are no such folders
// at all; so every folder lookup is answered from the mapping, and a folder
// without a mapping is unknown, which makes the extractor skip what lies
// below it. Everything else the tool asks of the system is the system's.
#pragma once

#include <map>
#include <string>

#include "platform/known_folders.h"

namespace zorpack {

class MappedFolders : public zor::KnownFolders {
 public:
  explicit MappedFolders(std::map<int, std::wstring> folders) : folders_(std::move(folders)) {}

  std::wstring SpecialFolderPath(int csidl) override;
  std::wstring SystemFolder() override { return SpecialFolderPath(0x25); }
  std::wstring WindowsFolder() override { return SpecialFolderPath(0x24); }

 private:
  std::map<int, std::wstring> folders_;
};

}  // namespace zorpack
