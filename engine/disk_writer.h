// DiskWriter: the one way the engines reach a place on disk without being
// sent elsewhere by a link.
//
// Whoever can make a folder below the one an elevated setup writes in can
// put a symbolic link, junction or mount point there, and a setup that
// writes, moves or deletes by path then does so wherever the link leads:
// an uninstaller deleting "docs\readme.txt" deletes a user's own file when
// "docs" has become a link to the user's folder. So every change to a
// place first holds the folders from a root down to it, each opened
// without following a link (HeldFolders::OpenFolderChain, which on Windows
// also keeps each one from being renamed away while held), and the change
// is made only when none of them is a link; otherwise nothing is done and
// the writer says which component is the link.
//
// The root is where the caller's choice ends and the walk begins: it is
// reached as the system reaches it, links and all. For the package
// reader it is the destination or the system folder a file is anchored to;
// for the generic engine (RootOf) the deepest of the system's own folders
// that holds the place, else the drive root or share, since the system
// itself makes some of those folders links (Wine links the desktop and the
// documents to the user's home).
//
// A writer holds one chain at a time, until it goes or holds another.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/system.h"

namespace zor {

class DiskWriter {
 public:
  DiskWriter() = default;
  ~DiskWriter();
  DiskWriter(const DiskWriter&) = delete;
  DiskWriter& operator=(const DiskWriter&) = delete;

  // The folder the walk to `path` (absolute) starts from: the deepest of
  // the system's folders a project may name (Program Files, ProgramData,
  // the Start menu, the desktops, the Windows and system folders ...)
  // that exists and holds `path`, else its drive root ("C:\") or share
  // ("\\server\share\"); empty for a path with neither.
  static std::wstring RootOf(const std::wstring& path);

  // While one lives, RootOf asks the system for its folders' paths once
  // rather than at every call: each answer reads the registry, and a run
  // that places thousands of files would ask thousands of times for paths
  // that do not change while it runs. Whether each folder exists is still
  // asked at every call, since a run may make one. One per run (the
  // outermost wins when they nest).
  class SystemFolderCache {
   public:
    SystemFolderCache();
    ~SystemFolderCache();
    SystemFolderCache(const SystemFolderCache&) = delete;
    SystemFolderCache& operator=(const SystemFolderCache&) = delete;

   private:
    bool owner_ = false;
  };

  // Called with each folder's path before the writer makes it, so a
  // journal records the change before it happens; false stops the walk
  // (kErrInvalidFunction) before that folder is made.
  using BeforeCreate = std::function<bool(const std::wstring& folder)>;

  // Holds `root` and the folders `names` below it, top first, making the
  // missing ones when `create` (one at a time, each announced to `before`
  // first, when one is given). kErrSuccess when every one is a folder of
  // its own; kErrReparsePoint when one is a link (Link() names it); else
  // the reason (kErrPathNotFound, kErrDirectory, the system's).
  long HoldChain(const std::wstring& root, const std::vector<std::wstring>& names, bool create,
                 const BeforeCreate& before = nullptr);
  // Holds the folder `folder` (absolute) from its root down, making the
  // missing folders, each announced to `before`, when one is given.
  long HoldFolder(const std::wstring& folder, const BeforeCreate& before = nullptr);
  // Holds the folder of `target`, and checks that `target` itself is no
  // link (kErrReparsePoint): a placement, a move aside or a restore at
  // that name may then rename in that folder, reaching nothing else.
  long HoldPlace(const std::wstring& target);
  // Deletes the file `path` when it is a plain file of its folder
  // (HeldFolders::DeletePlainFiles): a link of that name is left
  // (kErrReparsePoint, named by Link()), as are a folder and a file with
  // other names (kErrDirectory). kErrFileNotFound when nothing is there.
  long DeleteFile(const std::wstring& path);
  // Removes the empty folder `path`: a link in its place or above it is
  // left (kErrReparsePoint), a folder that holds anything stays
  // (kErrAccessDenied).
  long RemoveFolder(const std::wstring& path);

  // The link that stopped the last call ("" when none did).
  const std::wstring& Link() const { return link_; }
  // The folder the last successful hold reached.
  const std::wstring& Folder() const { return folder_; }
  // Lets the held chain go.
  void Release();

 private:
  std::wstring link_;
  std::wstring folder_;
  HeldFolders::FolderChain chain_ = 0;
};

}  // namespace zor
