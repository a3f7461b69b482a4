// Folders held open so that nobody can rename them away and put a link or
// another folder under their name while this process writes below them, and
// the files of such a folder removed without following a link.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zor {

class HeldFolders {
 public:
  virtual ~HeldFolders() = default;

  // Folders opened one below the other by OpenFolderChain, held until
  // ReleaseFolderChain.
  using FolderChain = uintptr_t;
  // Goes down from the folder `base` (reached as the system reaches it, links
  // and all: it is the caller's choice) through `names`, one folder at a
  // time, opening each below the one before without following a symbolic
  // link, junction or other reparse point; a missing one is created first
  // when `create`. So nothing below `base` can lead elsewhere. kErrSuccess
  // when every name is a folder of its own; the chain then stays open until
  // ReleaseFolderChain (on Windows without delete sharing, so none of them
  // can be renamed away and replaced by a link meanwhile; POSIX cannot pin a
  // name). Otherwise nothing is held, `*failed` is the index of the name that
  // failed (-1: `base` itself) and the result says why: kErrReparsePoint for
  // a link, kErrDirectory for a file or device, kErrPathNotFound for a
  // missing folder, or the system's error. The default walks with the file
  // system's KindOf.
  virtual long OpenFolderChain(const std::wstring& base, const std::vector<std::wstring>& names, bool create,
                               int* failed, FolderChain* chain);
  virtual void ReleaseFolderChain(FolderChain chain);

  // A folder made and opened in one step (NtCreateFile creating a
  // directory) and held open, without letting others delete, until
  // ReleaseHeldFolder: while held, nobody can rename it away and put
  // another folder under its name, so what this process writes there and
  // later loads is what it finds there. `sddl` (revision 1) is its access
  // list; a text the system refuses makes nothing. kErrSuccess with
  // `hold` set, kErrAlreadyExists when something of that name exists,
  // another error otherwise. The default holds nothing and fails
  // (kErrInvalidFunction).
  using FolderHold = uintptr_t;
  virtual long CreateHeldFolder(const std::wstring& path, const std::wstring& sddl, FolderHold* hold);
  virtual void ReleaseHeldFolder(FolderHold hold);
  // Opens the existing folder `path` itself and holds it as
  // CreateHeldFolder does. A link or junction of that name is not followed:
  // it is refused (kErrDirectory), as is a file. kErrSuccess with `hold`
  // set, another error otherwise. The default holds nothing and fails
  // (kErrInvalidFunction).
  virtual long HoldFolder(const std::wstring& path, FolderHold* hold);
  // Deletes the files `names` directly in `folder` (which the caller holds
  // with HoldFolder) when every one of them is a plain file of that folder:
  // not a link, junction or other reparse point, not a name that reaches a
  // file elsewhere without showing as a reparse point (a Unix symbolic link
  // under Wine), and the file's only name (a hard link's data would live
  // on under its other names, so it is not a file of ours to take). All or
  // nothing is checked before anything is deleted, and each file is
  // deleted through the handle it was checked on, so a name swapped for a
  // link in between is never followed. kErrSuccess when all are gone;
  // kErrDirectory when one is not a plain file (nothing deleted); another
  // error when one could not be opened or deleted. The default deletes
  // nothing (kErrInvalidFunction): a system that cannot tell keeps them.
  virtual long DeletePlainFiles(const std::wstring& folder, const std::vector<std::wstring>& names);
};

}  // namespace zor
