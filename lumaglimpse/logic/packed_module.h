// The language modules as the program carries them: each "SFX_DLL" entry
// holds one module packed by lumaglimpse/resources/lang/pack_modules.py, expanded only
// when the module is written out.
//
// The 22 modules are one library with other texts; the pictures, most of
// each module, are the same bytes in all of them. So one module (the base)
// is stored as a zlib stream of itself and every other one as a zlib stream
// of the places where it differs from the base: about 180 KB for all 22
// instead of 8 MB. An entry is
//
//   "ZLM1", expanded size, CRC-32 of the module, base resource id (0: none),
//   size of the expanded stream (u32 little-endian each), zlib stream
//
// and, with a base, the stream expands to operations: 0 <n> <n bytes> adds
// bytes, 1 <offset> <n> copies n bytes of the base (numbers in LEB128).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zor {

// Far more than a module (about 370 KB) or its stream will ever be; what a
// damaged size field can make us allocate.
constexpr uint32_t kMaxModuleBytes = 16u << 20;

// Gives the entry of another module by its resource id; false when there is
// none.
using PackedEntryReader = std::function<bool(uint32_t id, std::string* entry)>;

// Expands `entry` into the module's bytes. False, with `module` left empty,
// when the entry is not a packed module, a stream (the entry's or its
// base's) is damaged or not of its recorded size, the base has a base of
// its own, an operation reaches outside the base or the module, or the
// result is not of the recorded size and CRC-32.
bool ExpandPackedModule(const std::string& entry, const PackedEntryReader& readEntry, std::string* module);

}  // namespace zor
