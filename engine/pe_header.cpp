#include "engine/pe_header.h"

#include <cstring>

namespace zor {

namespace {

uint32_t GetU32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

constexpr int kCertificateDirectory = 4;

}  // namespace

int64_t PeHeaderOffset(const uint8_t* dos, size_t size) {
  if (size < 64 || dos[0] != 'M' || dos[1] != 'Z') return -1;
  return GetU32(dos + 0x3C);
}

bool FindPeSigningFields(const uint8_t* head, size_t size, int64_t peAt, PeSigningFields* fields) {
  if (size < kPeHeadBytes || std::memcmp(head, "PE\0\0", 4) != 0) return false;
  const uint8_t* opt = head + 24;  // after the signature and the file header
  const int magic = opt[0] | opt[1] << 8;
  // Where the directory count stands: the data directories follow it.
  const int count = magic == 0x10B ? 92 : magic == 0x20B ? 108 : -1;
  if (count < 0 || GetU32(opt + count) <= kCertificateDirectory) return false;
  fields->pe32Plus = magic == 0x20B;
  fields->checksumAt = peAt + 24 + 64;
  fields->certificateEntryAt = peAt + 24 + count + 4 + 8 * kCertificateDirectory;
  return true;
}

int64_t PeSectionsEnd(const uint8_t* head, size_t size) {
  const int64_t pe = PeHeaderOffset(head, size);
  if (pe < 0 || pe + 24 > static_cast<int64_t>(size) || std::memcmp(head + pe, "PE\0\0", 4) != 0) return -1;
  const uint8_t* fileHeader = head + pe + 4;
  const int sections = fileHeader[2] | fileHeader[3] << 8;
  const int optionalSize = fileHeader[16] | fileHeader[17] << 8;
  const int64_t table = pe + 24 + optionalSize;
  if (table + 40 * static_cast<int64_t>(sections) > static_cast<int64_t>(size)) return -1;
  int64_t end = table + 40 * static_cast<int64_t>(sections);
  for (int i = 0; i < sections; ++i) {
    const uint8_t* section = head + table + 40 * i;
    const int64_t rawSize = GetU32(section + 16), rawAt = GetU32(section + 20);
    if (rawSize != 0 && rawAt + rawSize > end) end = rawAt + rawSize;
  }
  return end;
}

bool PeIs64Bit(const uint8_t* head, size_t size) {
  const int64_t pe = PeHeaderOffset(head, size);
  if (pe < 0 || pe + 26 > static_cast<int64_t>(size) || std::memcmp(head + pe, "PE\0\0", 4) != 0) return false;
  const uint8_t* opt = head + pe + 24;
  return (opt[0] | opt[1] << 8) == 0x20B;
}

uint32_t PeImageChecksum(const std::string& image, int64_t checksumAt) {
  uint64_t sum = 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(image.data());
  for (size_t i = 0; i < image.size(); i += 2) {
    if (static_cast<int64_t>(i) >= checksumAt && static_cast<int64_t>(i) < checksumAt + 4) continue;
    uint32_t word = bytes[i] | (i + 1 < image.size() ? bytes[i + 1] << 8 : 0);
    sum += word;
    sum = (sum & 0xFFFF) + (sum >> 16);
  }
  sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint32_t>(sum + image.size());
}

bool DropCertificateTable(std::string* image) {
  auto* bytes = reinterpret_cast<uint8_t*>(image->data());
  const int64_t pe = PeHeaderOffset(bytes, image->size());
  PeSigningFields fields;
  if (pe < 0 || pe + static_cast<int64_t>(kPeHeadBytes) > static_cast<int64_t>(image->size()) ||
      !FindPeSigningFields(bytes + pe, kPeHeadBytes, pe, &fields))
    return false;
  std::memset(bytes + fields.certificateEntryAt, 0, 8);
  if (GetU32(bytes + fields.checksumAt) != 0)
    PutU32(bytes + fields.checksumAt, PeImageChecksum(*image, fields.checksumAt));
  return true;
}

}  // namespace zor
