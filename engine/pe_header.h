// Where a Windows program's header keeps the two fields that signing after
// the build changes: the image checksum and the certificate-table entry
// (the security data directory, which names the signature block by file
// offset and size). The package reader looks at them to find a signed
// package's trailer; the generic engine clears them in the copy of itself it
// leaves as the uninstaller, which ends before the signature.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zor {

// Offsets from the start of the file.
struct PeSigningFields {
  int64_t checksumAt = 0;          // 4 bytes: the optional header's CheckSum
  int64_t certificateEntryAt = 0;  // 8 bytes: file offset and size of the signature block
  bool pe32Plus = false;           // the 64-bit layout: a 64-bit program
};

// The offset of the "PE\0\0" header that the 64-byte DOS header `dos`
// names, or -1 when `dos` is no program's ("MZ").
int64_t PeHeaderOffset(const uint8_t* dos, size_t size);

// The bytes from the PE header on that FindPeSigningFields needs: the file
// header and the optional header up to the certificate-table entry of
// either the 32-bit or the 64-bit layout.
constexpr size_t kPeHeadBytes = 4 + 20 + 112 + 8 * 5;

// Reads the fields from `head` (kPeHeadBytes from the PE header, which lies
// at `peAt` in the file). False when it is no PE header or its optional
// header has no certificate-table entry (fewer than five directories).
bool FindPeSigningFields(const uint8_t* head, size_t size, int64_t peAt, PeSigningFields* fields);

// Where the last section of a program's image ends in its file: everything
// the program itself holds (its resources among it) lies before this, and a
// package or signature appended to it lies after. `head` is the file's start
// (the DOS header through the section table; 4 KiB holds it for every
// program a linker writes); -1 when that is no program's or not all there.
int64_t PeSectionsEnd(const uint8_t* head, size_t size);

// Whether the program whose file starts with `head` (as PeSectionsEnd
// takes it) is a 64-bit one: its optional header has the PE32+ layout.
// False for a 32-bit program and for bytes that are no program's.
bool PeIs64Bit(const uint8_t* head, size_t size);

// The image checksum of `image` as Windows computes it: 16-bit words added
// with their carries folded in, skipping the checksum field, plus the length.
uint32_t PeImageChecksum(const std::string& image, int64_t checksumAt);

// Makes `image` (a program cut before any signature that was appended to it)
// a well-formed program again: its certificate-table entry no longer points
// past its end, and a checksum it carries matches its bytes (a zero checksum,
// which says "none", stays zero). Every other byte is kept. False, with
// nothing changed, when `image` is no program with that entry.
bool DropCertificateTable(std::string* image);

}  // namespace zor
