// Which packed streams several entries of a project use: the builder can
// store files of identical content once, every such entry recording the
// same offset and packed size. The listings show it.
#pragma once

#include <cstdint>
#include <map>

class CInstallProject;

namespace zor {

// For every stream the project's entries record (the groups' files and
// the bitmap tables' pictures, offset 0 or more), how many entries use it,
// by its offset.
std::map<int32_t, int> StreamUsers(const CInstallProject& project);

}  // namespace zor
