// Arbitrary bytes as a package's packed files, checked the way zorpack
// verify and extract check a stream.
//
// The first byte is a plan: its low four bits cut the bytes the check may
// read (the packed files' end), its high four bits the size a stream may
// expand to. The rest are the packed files, a stream at their start. Whatever
// the check says is compared with zlib run over the same bytes in one go: a
// stream is good exactly when zlib reaches its end within both bounds, and
// then both agree on its lengths.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/expand_stream.h"
#include "tools/zorpack/package_streams.h"

namespace {

struct Reference {
  bool ok = false;
  uint64_t expanded = 0;
  int64_t packed = 0;
};

Reference InflateAtOnce(const uint8_t* data, size_t size, int64_t maxExpanded) {
  Reference r;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) std::abort();
  std::vector<uint8_t> out(static_cast<size_t>(maxExpanded) + 1);
  z.next_in = const_cast<uint8_t*>(data);
  z.avail_in = static_cast<uInt>(size);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  int result = inflate(&z, Z_FINISH);
  r.expanded = z.total_out;
  r.packed = static_cast<int64_t>(z.total_in);
  r.ok = result == Z_STREAM_END && r.expanded <= static_cast<uint64_t>(maxExpanded);
  inflateEnd(&z);
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t plan = data[0];
  const uint8_t* files = data + 1;
  const size_t filesSize = size - 1;
  // Cut anywhere from the whole to a sixteenth of it; at least one byte.
  const int64_t limit =
      std::max<int64_t>(1, static_cast<int64_t>(filesSize) - static_cast<int64_t>(filesSize) * (plan & 15) / 16);
  const int64_t maxExpanded = int64_t{1} << (4 + (plan >> 4));  // 16 bytes to 512 KB

  zor::MemoryReadFile package(files, filesSize);
  const zorpack::StreamCheck check = zorpack::CheckStream(package, 0, limit, maxExpanded, "the fuzzer's limit");
  const Reference reference = InflateAtOnce(files, static_cast<size_t>(limit), maxExpanded);

  if (check.ok != reference.ok) std::abort();
  if (check.ok != check.problem.empty()) std::abort();
  if (check.ok && (check.expandedBytes != reference.expanded || check.packedBytes != reference.packed)) std::abort();
  return 0;
}
