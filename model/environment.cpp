#include "model/environment.h"

#include "model/archive.h"
#include "model/byte_stream.h"

namespace {

constexpr uint32_t kFront = 1;
constexpr uint32_t kUser = 2;

}  // namespace

std::vector<uint8_t> StoreEnvironment(const std::vector<EnvironmentChange>& changes) {
  MemoryStream out;
  CArchive ar(&out, CArchive::store);
  ar.WriteCount(static_cast<uint32_t>(changes.size()));
  for (const EnvironmentChange& c : changes) {
    ar.WriteDword(static_cast<uint32_t>(c.action));
    ar.WriteString(c.name);
    ar.WriteString(c.value);
    ar.WriteDword((c.front ? kFront : 0) | (c.user ? kUser : 0));
  }
  ar.Close();
  return out.Bytes();
}

std::vector<EnvironmentChange> LoadEnvironment(const std::vector<uint8_t>& bytes) {
  MemoryStream in(bytes.data(), bytes.size());
  CArchive ar(&in, CArchive::load);
  const uint32_t count = ar.ReadCount();
  // Each change is at least its action, two empty strings and its flags.
  ar.Require(uint64_t{count} * 10);
  std::vector<EnvironmentChange> changes;
  for (uint32_t i = 0; i < count; ++i) {
    EnvironmentChange c;
    const uint32_t action = ar.ReadDword();
    if (action > static_cast<uint32_t>(EnvironmentChange::Action::kAdd))
      throw CArchiveException(CArchiveException::generic);
    c.action = static_cast<EnvironmentChange::Action>(action);
    ar.ReadString(c.name);
    ar.ReadString(c.value);
    const uint32_t flags = ar.ReadDword();
    if (flags & ~(kFront | kUser)) throw CArchiveException(CArchiveException::generic);
    c.front = (flags & kFront) != 0;
    c.user = (flags & kUser) != 0;
    changes.push_back(std::move(c));
  }
  if (ar.Remaining() != 0) throw CArchiveException(CArchiveException::generic);
  return changes;
}
