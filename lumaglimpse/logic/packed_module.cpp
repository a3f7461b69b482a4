#include "lumaglimpse/logic/packed_module.h"

#include <cstring>
#include <memory>

#include "engine/expand_stream.h"
#include "engine/zip.h"

namespace zor {

namespace {

const char kMagic[4] = {'Z', 'L', 'M', '1'};
constexpr size_t kHeaderSize = 20;
// A stream of operations is the module's bytes and a little more for the
// operations; twice the module is more than any packing makes.
constexpr uint32_t kMaxStreamBytes = 2 * kMaxModuleBytes;
enum : uint8_t { kOpAdd = 0, kOpCopy = 1 };

struct Header {
  uint32_t size = 0;
  uint32_t crc = 0;
  uint32_t baseId = 0;
  uint32_t streamSize = 0;
};

uint32_t U32At(const std::string& s, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(s[at])) | static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24;
}

bool ReadHeader(const std::string& entry, Header* h) {
  if (entry.size() < kHeaderSize || std::memcmp(entry.data(), kMagic, sizeof kMagic) != 0) return false;
  h->size = U32At(entry, 4);
  h->crc = U32At(entry, 8);
  h->baseId = U32At(entry, 12);
  h->streamSize = U32At(entry, 16);
  return h->size <= kMaxModuleBytes && h->streamSize <= kMaxStreamBytes;
}

// The entry's stream, expanded: exactly the recorded number of bytes.
bool ExpandEntryStream(const std::string& entry, const Header& h, std::string* out) {
  auto zip = std::make_unique<CMyZip>();  // two 40 KB buffers: not on the stack
  MemoryReadFile in(entry.data(), entry.size());
  MemoryWriteFile expanded(static_cast<size_t>(h.streamSize) + CMyZip::kBufferSize);
  int32_t packed = static_cast<int32_t>(entry.size() - kHeaderSize);
  if (!ExpandStream(*zip, {in, kHeaderSize, packed}, expanded, {h.streamSize, {}}).ok ||
      expanded.Bytes().size() != h.streamSize)
    return false;
  *out = std::move(expanded.Bytes());
  return true;
}

// A LEB128 number of at most five bytes (32 bits).
bool ReadNumber(const std::string& s, size_t* pos, uint64_t* value) {
  *value = 0;
  for (int shift = 0; shift < 35; shift += 7) {
    if (*pos >= s.size()) return false;
    auto b = static_cast<uint8_t>(s[(*pos)++]);
    *value |= static_cast<uint64_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) return true;
  }
  return false;
}

bool ApplyOperations(const std::string& base, const std::string& ops, uint32_t size, std::string* out) {
  out->clear();
  out->reserve(size);
  size_t pos = 0;
  while (pos < ops.size()) {
    auto tag = static_cast<uint8_t>(ops[pos++]);
    uint64_t offset = 0, n = 0;
    if (tag == kOpAdd) {
      if (!ReadNumber(ops, &pos, &n) || n > ops.size() - pos || n > size - out->size()) return false;
      out->append(ops, pos, static_cast<size_t>(n));
      pos += static_cast<size_t>(n);
    } else if (tag == kOpCopy) {
      if (!ReadNumber(ops, &pos, &offset) || !ReadNumber(ops, &pos, &n) || offset > base.size() ||
          n > base.size() - offset || n > size - out->size())
        return false;
      out->append(base, static_cast<size_t>(offset), static_cast<size_t>(n));
    } else {
      return false;
    }
  }
  return out->size() == size;
}

bool Checks(const std::string& bytes, const Header& h) {
  return bytes.size() == h.size && Crc32(bytes.data(), bytes.size()) == h.crc;
}

}  // namespace

bool ExpandPackedModule(const std::string& entry, const PackedEntryReader& readEntry, std::string* module) {
  module->clear();
  Header h;
  std::string stream;
  if (!ReadHeader(entry, &h) || !ExpandEntryStream(entry, h, &stream)) return false;
  std::string result;
  if (h.baseId == 0) {
    result = std::move(stream);
  } else {
    // A base stands on its own: no chains, so no loops, and a module never
    // takes more than two streams to expand.
    std::string baseEntry, base;
    Header b;
    if (!readEntry || !readEntry(h.baseId, &baseEntry) || !ReadHeader(baseEntry, &b) || b.baseId != 0 ||
        !ExpandEntryStream(baseEntry, b, &base) || !Checks(base, b) || !ApplyOperations(base, stream, h.size, &result))
      return false;
  }
  if (!Checks(result, h)) return false;
  *module = std::move(result);
  return true;
}

}  // namespace zor
