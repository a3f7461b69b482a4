#include "tools/zorpack/mapped_folders.h"

namespace zorpack {

std::wstring MappedFolders::SpecialFolderPath(int csidl) {
  auto it = folders_.find(csidl);
  return it == folders_.end() ? std::wstring() : it->second;
}

}  // namespace zorpack
