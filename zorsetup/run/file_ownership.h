// Whose a file in the install folder is. The uninstall log keeps the digest
// of each file as the product placed it; a file whose content differs now
// was changed by the user (a setting edited by hand, a template filled in),
// and an upgrade or repair must not throw that work away: a file the new
// version drops stays where it is and is the user's from then on, and a
// file the new version must replace stays as the user left it while the
// new version goes beside it as NAME.new.
#pragma once

#include <optional>
#include <string>

#include "common/sha256.h"
#include "platform/file_system.h"
#include "zorsetup/journal/file_digest.h"
#include "zorsetup/journal/uninstall_log.h"

namespace zor {

// Whether the file a record of the installed version's log names was
// changed since that version placed it. A record without a digest (a log
// written before digests were kept) and a file that is gone are unchanged:
// they are handled as they always were. A file that cannot be read counts
// as changed, since nothing tells that replacing it loses nothing.
bool ChangedSincePlaced(const UninstallRecord& placed);

// Where the new version of a file the user changed goes: beside it.
std::wstring BesideName(const std::wstring& target);

// Passes writes on to `inner` and takes the digest of the bytes on the way,
// so a placed file's digest costs no second reading. Writing anywhere but
// at the end (after a seek) makes the digest unknown.
class DigestingFile : public File {
 public:
  explicit DigestingFile(File& inner) : inner_(inner) {}
  int64_t Read(void* buffer, size_t size) override { return inner_.Read(buffer, size); }
  int64_t Write(const void* buffer, size_t size) override;
  int64_t Seek(int64_t offset, SeekFrom from) override;
  int64_t Size() override { return inner_.Size(); }
  bool Flush() override { return inner_.Flush(); }
  long LastError() const override { return inner_.LastError(); }
  // The digest of everything written; empty when not known.
  std::string Digest();

 private:
  File& inner_;
  Sha256 hash_;
  bool known_ = true;
};

}  // namespace zor
