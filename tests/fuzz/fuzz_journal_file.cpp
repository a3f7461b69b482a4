// Arbitrary bytes as the journal file a killed run left in a product's
// state folder: the reader must answer without reading outside the buffer
// or allocating without bound, and what it answers must hold together.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "zorsetup/journal/journal_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size copy, so that a read one byte too far is reported.
  std::string bytes(reinterpret_cast<const char*>(data), size);
  zor::JournalContents read = zor::ReadJournal(bytes);
  // It stops within the bytes, says why when it stops early, and reads
  // nothing but the header's product without a header.
  if (read.readBytes > size) __builtin_trap();
  if (read.readBytes < size && read.problem.empty()) __builtin_trap();
  if (!read.header && (!read.changes.empty() || !read.notes.empty() || read.committed)) __builtin_trap();
  // What was read is read again the same from those bytes alone.
  zor::JournalContents again = zor::ReadJournal(std::string_view(bytes).substr(0, read.readBytes));
  if (again.changes.size() != read.changes.size() || again.committed != read.committed || !again.problem.empty())
    __builtin_trap();
  return 0;
}
