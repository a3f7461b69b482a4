// CAbstractExtract and CMyExtract: the package reader.
//
// Open finds the trailer of a package, expands the project index and loads
// the project; the extraction operations then recreate the folders and
// files of one file group (or of all) below the destination and the
// system's folders, reporting each file through a ProgressCallback:
//   1000 before a file is expanded   data: int32_t*, the zip's percentage
//   1002 after each expanded chunk   data: int32_t*, the file's percentage
//   1001 after the file is in place  data: int32_t*, its final percentage
//
// Names in a package are data, not paths: a node whose name could leave its
// folder is refused, and a node whose place reaches neither the destination
// nor a resolved system folder is skipped, so nothing is ever written
// anywhere else. The destination and system folders themselves are taken as
// the absolute folders they name (".\out" against the working folder)
// before containment is decided; a folder without a name is passed over. A file is expanded beside its target and renamed into
// place only once its whole stream has checked out, so a damaged package
// never replaces a good file.
//
// Sizes are bounded where a package lets a stream run on: the project index
// is expanded into memory, only up to the expanded size its file-table
// entry records and never past kMaxIndexBytes, and checked whole before the
// project is loaded from it; a file's stream is stopped, and its partial
// file removed, once it expands past kMaxFileBytes.
//
// Nothing below the destination or a system folder leads elsewhere: the
// folders on a file's way are opened one below the other without following
// a symbolic link, junction or other reparse point (HeldFolders::OpenFolderChain),
// so a link planted in the destination cannot send a file outside it. A
// file is written only where nothing is or a file was, never over a
// folder, device, pipe or the package being read; and never where an
// earlier entry of the same run went, as Windows compares names (letter
// case aside) and as the file system finds files (two names this system
// cannot keep apart reach one file). Every outcome goes to the observer
// (engine/extract_outcome.h).
//
// Open keeps the package it opened until the extractor goes or opens
// another; every extraction reads that one file, since the offsets in the
// loaded project belong to it and to no file put in its place since.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/extract_outcome.h"
#include "engine/file_table.h"
#include "engine/log_system.h"
#include "engine/result_codes.h"
#include "engine/zip.h"
#include "model/file_list.h"
#include "model/install_project.h"
#include "model/obtree.h"
#include "platform/system.h"

namespace zor {

// The product's own project index is about 47 KB for some two hundred
// files: a project takes roughly a quarter of a kilobyte per file. 64 MiB
// is room for a quarter of a million files, far beyond any setup, while a
// hostile package can make the reader hold no more than that.
constexpr int32_t kMaxIndexBytes = 64 << 20;
// Sizes in a package are signed 32-bit on both sides (file table, progress
// totals), so no file it describes is longer than this; a stream expanding
// further is taken for a bomb, not a file.
constexpr int64_t kMaxFileBytes = 0x7FFFFFFF;

// Room a file group needs below the destination, in characters counted
// from just after the destination's final separator: the longest path of a
// file it unpacks there (or of the partial file a file is first expanded
// into, when that name is longer) and of a folder it makes there.
struct DestinationRoom {
  size_t file = 0;
  size_t folder = 0;
};

class CAbstractExtract {
 public:
  virtual ~CAbstractExtract() = default;
  virtual int32_t ExtractAll(const std::wstring& destination, ProgressCallback callback, void* userData) = 0;
  virtual int32_t Verify(const std::wstring& packagePath) = 0;
  virtual int32_t Open(const std::wstring& packagePath) = 0;
  virtual int32_t LoadIndex(File* package, const std::wstring& tempFolder) = 0;
  virtual void SetZip(CAbstractZip* zip) = 0;
  virtual void SetLog(CAbstractLogSystem* log) = 0;
  virtual int32_t SetLogWindow(WindowHandle window) = 0;
  virtual CInstallProject* GetProject() = 0;
  virtual void SetDestination(const std::wstring& destination) = 0;
  virtual std::wstring GetDestination() = 0;
  virtual int32_t ExtractGroup(const std::wstring& destination, const std::wstring& group, ProgressCallback callback,
                               void* userData) = 0;
  virtual int32_t ExtractGroupFrom(File* package, const std::wstring& group, ProgressCallback callback,
                                   void* userData) = 0;
  virtual int32_t ExtractFileList(File* package, CExtractFileList* list, ProgressCallback callback,
                                  void* userData) = 0;
  virtual int32_t ExtractNode(File* package, CNode* node, ProgressCallback callback, void* userData) = 0;
  virtual int32_t ExtractChildren(File* package, CNode* node, ProgressCallback callback, void* userData) = 0;
  virtual int32_t ExtractItem(File* package, CZipFileIndexObject* item, const std::wstring& folderPath,
                              ProgressCallback callback, void* userData) = 0;
};

class CMyExtract : public CAbstractExtract {
 public:
  CMyExtract();
  ~CMyExtract() override;
  CMyExtract(const CMyExtract&) = delete;
  CMyExtract& operator=(const CMyExtract&) = delete;

  // Creates the destination and extracts every file group into it: 1011,
  // 1000 or 1002.
  int32_t ExtractAll(const std::wstring& destination, ProgressCallback callback, void* userData) override;
  // Checks the trailer only: 1000, 1001, 1004 or 1002.
  int32_t Verify(const std::wstring& packagePath) override;
  // Reads the file table and loads the project from the index: 1000, 1001,
  // 1004, 1005 (the index cannot be expanded or decoded; the project is
  // then empty) or 1002. On 1002 the package stays open for the extraction
  // operations; on anything else no package is held.
  int32_t Open(const std::wstring& packagePath) override;
  // The same on a package the caller opened; the extractor takes it over.
  int32_t Open(std::unique_ptr<File> package);
  // Expands entry 0 into memory and loads the project from it: 1005 (the
  // project is then empty) or 1002. The index is refused before anything is
  // loaded when its entry records more than kMaxIndexBytes, or its stream
  // does not end, checksum intact, at exactly the recorded size. Nothing is
  // written, so `tempFolder` is not used.
  int32_t LoadIndex(File* package, const std::wstring& tempFolder) override;
  void SetZip(CAbstractZip* zip) override;
  void SetLog(CAbstractLogSystem* log) override;
  int32_t SetLogWindow(WindowHandle window) override;
  CInstallProject* GetProject() override { return &m_project; }
  void SetDestination(const std::wstring& destination) override { m_strDestination = destination; }
  std::wstring GetDestination() override { return m_strDestination; }
  // Extracts the named group below the stored destination (`destination` is
  // only created): 1011, 1000, or what ExtractGroupFrom returned.
  int32_t ExtractGroup(const std::wstring& destination, const std::wstring& group, ProgressCallback callback,
                       void* userData) override;
  // 1010 when no group has exactly that name, else ExtractFileList's result.
  int32_t ExtractGroupFrom(File* package, const std::wstring& group, ProgressCallback callback,
                           void* userData) override;
  int32_t ExtractFileList(File* package, CExtractFileList* list, ProgressCallback callback, void* userData) override;
  // Extracts the node and then its children; 1005 when the node itself
  // failed (its children are then left alone).
  int32_t ExtractNode(File* package, CNode* node, ProgressCallback callback, void* userData) override;
  int32_t ExtractChildren(File* package, CNode* node, ProgressCallback callback, void* userData) override;
  // Creates the folder or expands the file `item` into `folderPath`: 1002,
  // or 1005 for anything the observer hears as not arrived (a refused name,
  // a clash, a link on the way, something other than a file at the place,
  // the package itself there, a target that cannot be written, or a stream
  // that is missing, damaged, cut short or longer than the file limit).
  // The folders from the node's anchor down are walked without following
  // links; called outside a walk, `folderPath` itself is the anchor.
  int32_t ExtractItem(File* package, CZipFileIndexObject* item, const std::wstring& folderPath,
                      ProgressCallback callback, void* userData) override;

  void SetPackagePath(const std::wstring& path) { m_strPackagePath = path; }
  const std::wstring& GetPackagePath() const { return m_strPackagePath; }
  int32_t GetCount() const { return m_nCount; }
  const CFileTableEntry& GetEntry(int i) const { return m_table[i]; }
  // What the trailer search of the last Open found (see TrailerInfo).
  const TrailerInfo& GetTrailer() const { return m_trailer; }
  // The package the last successful Open read, or null.
  File* GetPackage() const { return m_package.get(); }
  // What the named group of the loaded project needs below the destination;
  // nodes anchored to a system folder, and those never written, need none.
  // A group the project lacks needs nothing.
  DestinationRoom RoomBelowDestination(const std::wstring& group);
  // The files the named group writes below the destination, as paths
  // relative to it ('\\' between names), in the order of the walk; the same
  // nodes RoomBelowDestination counts. The setup asks before it writes over
  // files of these names that are not its own.
  std::vector<std::wstring> FilesBelowDestination(const std::wstring& group);
  // The longest file a stream may expand to (kMaxFileBytes unless lowered).
  void SetFileLimit(int64_t bytes);
  int64_t GetFileLimit() const { return m_nFileLimit; }
  // Where outcomes go (not owned; null: nowhere).
  void SetObserver(CExtractObserver* observer) { m_observer = observer; }
  // Whether a file of a later group may replace one an earlier group of the
  // same run wrote (the setup unpacks "Common" and then the language's
  // group over it, so it may unless told otherwise); within one group a
  // second file at one place is always a clash. A run starts with Open.
  void SetLaterGroupsReplace(bool replace) { m_laterGroupsReplace = replace; }
  // Check-only: every stream is expanded and checked (a stream several
  // entries share once, each entry then told what it expanded to), every name and place
  // decided and checked for clashes as a real extraction would, and the
  // same outcomes reported (a file that checks out is kPlaced with its
  // size), but nothing is written, no folder made and nothing on disk
  // looked at. Places are not resolved against the system either: the
  // destination and each system folder (by its number, wherever it appears
  // in the tree) stand for folders of their own, so a package is judged the
  // same on every machine.
  void SetCheckOnly(bool checkOnly) { m_checkOnly = checkOnly; }

  // A folder node that stands for the destination, or that holds nothing but
  // the way to one. The destination's own folder chain is made before any
  // group is extracted; made again at its place in the tree, such a folder
  // would stay behind empty wherever the user chose not to install.
  // The generic engine's plan asks it too, so both make the same folders.
  static bool OnlyLeadsToDestination(CNode* node);

 private:
  // The way from a node's anchor to the folder its item goes in: the anchor
  // (the destination or a system folder, by its path), and the folder names
  // below it, top first. No anchor when the walk reached neither or met a
  // name that could leave its folder.
  struct Route {
    enum class Anchor { kNone, kDestination, kSystemFolder } anchor = Anchor::kNone;
    std::wstring systemFolder;  // absolute
    std::vector<std::wstring> names;
  };
  // `checkOnly`: a system folder is an anchor by its number, resolved here or not.
  static Route RouteOf(CNode* node, bool checkOnly = false);
  // Where a node's children go: the folder path, the folder it was
  // anchored to (the destination or a system folder) and the names between;
  // empty when the walk reached neither.
  struct Place {
    std::wstring folderPath;
    std::wstring anchor;
    std::vector<std::wstring> names;
  };
  Place PlaceOf(CNode* node);
  // An entry this run put in place, by the key of its path (NameKey of
  // every component) and, for files, by what the file system reached.
  struct Written {
    const CExtractFileList* group;
    const CNode* node;
    std::wstring target;
    bool folder;
  };
  // Tells the observer; `outcome` gets the group and node being extracted.
  void Report(ExtractOutcome outcome);
  // Reports every node below `failed` (system folders aside) as below it.
  void ReportBelow(CNode* failed);
  // ExtractItem for a file, once its name and the folders on its way are
  // known good (and held); fills in the outcome.
  void PlaceFile(File* package, CZipFileIndexObject* item, const std::wstring& folder, const std::wstring& key,
                 ProgressCallback callback, void* userData, ExtractOutcome* outcome);
  // ExtractItem's file in check-only mode: the stream expanded into nothing.
  void CheckFile(File* package, CZipFileIndexObject* item, const std::wstring& key, ProgressCallback callback,
                 void* userData, ExtractOutcome* outcome);
  // The earlier entry of this run at `key` that `item` may not follow
  // there, or null when it may.
  const Written* ClashAt(const std::wstring& key, const CZipFileIndexObject& item) const;
  // Every folder and file node of the named group that an extraction
  // writes below the destination, with the folder names between the
  // destination and it.
  using BelowDestinationVisitor =
      std::function<void(const CZipFileIndexObject& item, const std::vector<std::wstring>& names)>;
  void ForEachBelowDestination(const std::wstring& group, const BelowDestinationVisitor& visit);
  static void VisitBelowDestination(CNode* node, const BelowDestinationVisitor& visit);
  void ResetProject();
  // The package Open keeps, or, before any Open succeeded, the file at the
  // package path (owned by `opened`).
  File* PackageForRun(std::unique_ptr<File>* opened);

  CFileTableEntry m_table[kFileTableSlots];
  int32_t m_nCount = 0;
  std::unique_ptr<CAbstractZip> m_pZip;
  std::unique_ptr<CAbstractLogSystem> m_pLog;
  CInstallProject m_project;
  std::wstring m_strPackagePath;
  std::wstring m_strDestination;
  std::unique_ptr<File> m_package;
  TrailerInfo m_trailer;
  int64_t m_nFileLimit = kMaxFileBytes;
  CExtractObserver* m_observer = nullptr;
  bool m_laterGroupsReplace = true;
  bool m_checkOnly = false;
  // The package's own file, so nothing is ever written over it.
  FileId m_packageId;
  bool m_knowPackageId = false;
  // What the walk is at: the group, the node and its place (set by
  // ExtractFileList and ExtractNode for ExtractItem).
  const CExtractFileList* m_group = nullptr;
  CNode* m_node = nullptr;
  const Place* m_place = nullptr;
  std::map<std::wstring, Written> m_written;    // by path key
  std::map<std::pair<uint64_t, uint64_t>, Written> m_writtenFiles;  // by file id
  // Check-only: what each stream came to, by the package and the offset it
  // starts at (the packed size an entry records only scales its progress),
  // so a stream several entries share is expanded once. Emptied by Open and
  // by a new file limit.
  struct StreamVerdict {
    bool whole = false;
    StreamFault fault = StreamFault::kNone;
    std::string detail;
    int64_t packed = -1;
    uint64_t size = 0;
  };
  std::map<std::pair<const File*, int32_t>, StreamVerdict> m_checkedStreams;
};

}  // namespace zor
