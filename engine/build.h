// CAbstractBuild and CMyBuild: the package builder.
//
// A package is the engine executable, one zlib stream per file of every
// file group (groups in list order, each tree in pre-order), the project
// index stream and the file table. Every step is logged, and each file is
// reported through a ProgressCallback:
//   1000 the source is open and about to be packed   data: const wchar_t*, its path
//   1002 after each compressed chunk                 data: int32_t*, percent of the source
//   1001 the file's stream is complete               data: null
//
// Files are compressed on all processors while the package is still
// written strictly in order, so its bytes are those of a file-by-file
// build; the callback and the log are served on the caller's thread.
//
// Asked to (SetShareIdenticalFiles), the builder packs files of identical
// content once (engine/same_content.h): the first such file gets its
// stream where it comes in the order, and every later one records that
// stream's offset and packed size, reported 1000, 1002 (100) and 1001 as
// if it had been packed. A setup expands the stream for each of them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/file_table.h"
#include "engine/log_system.h"
#include "engine/result_codes.h"
#include "engine/stored_paths.h"
#include "engine/zip.h"
#include "model/file_list.h"
#include "model/install_project.h"
#include "model/obtree.h"
#include "platform/system.h"

namespace zor {

class CParallelCompressor;

// The name of the project index's file-table entry: "Zor", four hexadecimal
// digits taken from the SHA-256 of the serialized index, and ".tmp". The
// same index always gets the same name.
std::wstring IndexEntryName(const std::string& index);

// A bitmap table's picture that the builder keeps without a stream: it
// names a source and nothing is there on this machine. Packages made
// elsewhere, and their listings, name the pictures of the machine they were
// made on (the "Default" folder beside a program); a setup shows its
// built-in picture for such an entry. A source that is there but cannot be
// packed (a folder, a device, an unreadable file) is no such picture.
bool PictureSourceAbsent(const CZipFileIndexObject& picture);

// What a build saved by sharing streams among files of identical content.
struct BuildSharing {
  int files = 0;    // entries whose stream another entry uses too
  int streams = 0;  // streams used by more than one entry
  int64_t bytesSaved = 0;  // packed bytes the later copies would have taken
};

// What stopped the last build, for callers that tell a person: which file
// and the system's error number. The codes alone say only which step.
struct BuildFault {
  enum Kind {
    kNone,
    kOutput,     // the package (its temporary beside it, or the rename into place)
    kEngine,     // the engine executable cannot be opened or read
    kSource,     // a source file cannot be opened or read
    kTemporary,  // the project index's temporary file (the path is its folder)
    kTooLarge,   // the package would pass 2,147,483,647 bytes
    kIndexTooLarge,  // the project index would pass what readers accept (kMaxIndexBytes)
    kChanged,    // a source's size or write time changed while it was read
  };
  Kind kind = kNone;
  std::wstring path;
  long error = 0;  // kErrSuccess when the system reported nothing
};

class CAbstractBuild {
 public:
  virtual ~CAbstractBuild() = default;
  virtual void SetZip(CAbstractZip* zip) = 0;
  virtual void SetProject(CInstallProject* project) = 0;
  virtual void SetLog(CAbstractLogSystem* log) = 0;
  virtual int32_t Build(const std::wstring& outputPath, ProgressCallback callback, void* userData) = 0;
  virtual int32_t BuildEngine(File* output, ProgressCallback callback, void* userData) = 0;
  virtual int32_t BuildFileGroups(File* output, ProgressCallback callback, void* userData) = 0;
  virtual int32_t SetLogWindow(WindowHandle window) = 0;
};

class CMyBuild : public CAbstractBuild {
 public:
  CMyBuild();
  ~CMyBuild() override;
  CMyBuild(const CMyBuild&) = delete;
  CMyBuild& operator=(const CMyBuild&) = delete;

  void SetZip(CAbstractZip* zip) override;
  // Not owned. Hands the project's build log path to the log.
  void SetProject(CInstallProject* project) override;
  void SetLog(CAbstractLogSystem* log) override;
  // Writes the whole package: 1002, or the first failing step's code (1005
  // also when the output cannot be created or written). The package is
  // written beside `outputPath` and put in its place only when complete and
  // its trailer reads back (engine/replacing_file.h): a failed or
  // interrupted build leaves a file at `outputPath` exactly as it was.
  int32_t Build(const std::wstring& outputPath, ProgressCallback callback, void* userData) override;
  // Why the last Build failed; kind kNone after a success.
  const BuildFault& GetFault() const { return m_fault; }
  // Copies the engine executable: 1002, 1008 or 1005.
  int32_t BuildEngine(File* output, ProgressCallback callback, void* userData) override;
  // Packs every file group: 1002, 1008 or the failing group's code.
  int32_t BuildFileGroups(File* output, ProgressCallback callback, void* userData) override;
  int32_t SetLogWindow(WindowHandle window) override;

  // Serializes the project into a file named after its content
  // (IndexEntryName), in a new folder of this build's own below the
  // temporary folder, and packs it as file-table entry: 1002, 1008, 1009 or
  // BuildItem's code. The file and the folder are removed afterwards.
  virtual int32_t BuildProjectIndex(File* output, ProgressCallback callback, void* userData);
  // Writes the file table, count, version and signature: 1002 or 1005.
  virtual int32_t BuildFileTable(File* output, ProgressCallback callback, void* userData);
  virtual int32_t BuildFileList(File* output, CExtractFileList* list, ProgressCallback callback, void* userData);
  // Packs the node when it is a leaf that is no predefined folder, then its
  // children.
  virtual int32_t BuildNode(File* output, CNode* node, ProgressCallback callback, void* userData);
  virtual int32_t BuildChildren(File* output, CNode* node, ProgressCallback callback, void* userData);
  // Packs one file and records its offset and packed size in the item:
  // 1002 (also for an empty source path or a source that is a folder), 1006
  // when the source cannot be read, 1005 when the output refuses the bytes
  // or the package would pass 2,147,483,647 bytes.
  virtual int32_t BuildItem(File* output, CZipFileIndexObject* item, ProgressCallback callback, void* userData);

  // 1 when an entry was added; 0 when the table is full or the source
  // cannot be opened.
  int AddFileTableEntry(const std::wstring& sourcePath, const std::wstring& baseFolder);
  // 1 when `path` names a folder.
  int IsFolder(const std::wstring& path);

  // Worker threads for compression: 0 packs file by file on the caller's
  // thread; below 0 (the default) uses every processor. Either way the
  // package's bytes are the same.
  void SetCompressionThreads(int threads) { m_nThreads = threads; }

  // How the project index stores the building machine's paths (sources,
  // engine, build log); as they are when not set. Only the stored copy
  // changes: files are still read where they are.
  void SetStoredPathMap(StoredPathMap map) { m_storedPathMap = std::move(map); }

  // Whether files of identical content share one stream (off by default:
  // a reader may expect a stream of its own for every file).
  void SetShareIdenticalFiles(bool share) { m_shareIdentical = share; }
  // What the last Build shared.
  const BuildSharing& GetSharing() const { return m_sharing; }

  int32_t GetCount() const { return m_nCount; }
  const CFileTableEntry& GetEntry(int i) const { return m_table[i]; }

 private:
  CAbstractLogSystem& Log();
  // Records the first fault of a build; later ones follow from it.
  void Fault(BuildFault::Kind kind, const std::wstring& path, long error);
  void OutputFault(File* output);
  void StartParallel();
  // Finds the files of identical content among those the build packs.
  void FindIdenticalFiles();
  // BuildItem for a later file of identical content once the first one's
  // stream is written: the item gets that stream.
  int32_t ShareStream(CZipFileIndexObject* item, const CZipFileIndexObject* first, ProgressCallback callback,
                      void* userData);

  CInstallProject* m_pProject = nullptr;  // not owned
  std::unique_ptr<CAbstractZip> m_pZip;
  std::unique_ptr<CAbstractLogSystem> m_pLog;
  CFileTableEntry m_table[kFileTableSlots];
  int32_t m_nCount = 0;
  int m_nThreads = -1;
  StoredPathMap m_storedPathMap;
  BuildFault m_fault;
  bool m_shareIdentical = false;
  BuildSharing m_sharing;
  // During Build: every file of identical content to another, with the
  // first of its kind (itself for the first) and how it was when compared.
  struct Identical {
    const CZipFileIndexObject* first;
    FileStamp stamp;
    bool stamped;
  };
  std::map<const CZipFileIndexObject*, Identical> m_identical;
  // The streams written for the first files of identical content.
  struct FirstStream {
    int32_t offset;
    int32_t packedSize;
    bool shared;  // a later file took it
  };
  std::map<const CZipFileIndexObject*, FirstStream> m_firstStreams;
  std::wstring m_outputPath;  // during Build
  std::unique_ptr<CParallelCompressor> m_pCompressor;  // during Build only
  CMyLogSystem m_nullLog;  // stands in when the log was set to none
};

}  // namespace zor
