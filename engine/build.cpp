#include "engine/build.h"

#include <limits>
#include <typeinfo>
#include <vector>

#include "common/sha256.h"
#include "common/wstr.h"
#include "engine/deflate_file.h"
#include "engine/extract.h"
#include "engine/parallel_compressor.h"
#include "engine/paths.h"
#include "engine/replacing_file.h"
#include "engine/same_content.h"
#include "engine/stored_paths.h"
#include "engine/system_error.h"
#include "model/archive.h"
#include "model/bitmap_table.h"
#include "model/byte_stream.h"

namespace zor {
namespace {

constexpr int64_t kMaxPackageSize = std::numeric_limits<int32_t>::max();

const std::wstring& StartLine() {
  static const std::wstring line = std::wstring(38, L'-') + L"Build %s Start" + std::wstring(40, L'-');
  return line;
}
const std::wstring& SuccessLine() {
  static const std::wstring line = std::wstring(34, L'-') + L"Build project successfully" + std::wstring(29, L'-');
  return line;
}

void ReplaceAll(std::wstring& text, const std::wstring& what) {
  if (what.empty()) return;
  for (size_t pos = text.find(what); pos != std::wstring::npos; pos = text.find(what, pos))
    text.erase(pos, what.size());
}

// Every file of a group's tree that a build packs, in the order
// BuildFileGroups visits them.
void CollectItems(CNode* node, std::vector<CZipFileIndexObject*>* items) {
  if (!node) return;
  auto* item = DynamicDowncast<CZipFileIndexObject>(node->GetData());
  if (!item) return;
  if (!item->GetPredefinedFlag() && !node->HasChildren() && !item->GetSourcePath().empty()) items->push_back(item);
  for (int i = 0; i < node->GetChildCount(); ++i) CollectItems(node->GetChild(i), items);
}

}  // namespace

bool PictureSourceAbsent(const CZipFileIndexObject& picture) {
  const std::wstring& source = picture.GetSourcePath();
  return !source.empty() && source.find(L'\0') == std::wstring::npos &&
         Sys().files().KindOf(source, Links::kFollowed) == EntryKind::kNothing;
}

CMyBuild::CMyBuild() : m_pZip(std::make_unique<CMyZip>()), m_pLog(std::make_unique<CMyLogSystem>()) {}

CMyBuild::~CMyBuild() {
  // Its workers stop before anything else of the build goes.
  m_pCompressor.reset();
}

void CMyBuild::SetZip(CAbstractZip* zip) {
  if (zip != m_pZip.get()) m_pZip.reset(zip);
}

void CMyBuild::SetLog(CAbstractLogSystem* log) {
  if (log != m_pLog.get()) m_pLog.reset(log);
}

CAbstractLogSystem& CMyBuild::Log() { return m_pLog ? *m_pLog : m_nullLog; }

void CMyBuild::SetProject(CInstallProject* project) {
  m_pProject = project;
  if (project) Log().SetLogFile(project->GetProjectInfo()->GetBuildLogPath());
}

int32_t CMyBuild::SetLogWindow(WindowHandle window) {
  Log().SetWindow(window);
  return 0;
}

void CMyBuild::StartParallel() {
  m_pCompressor.reset();
  // Another zip may compress differently; only our own is run on the
  // workers, so the bytes never depend on the thread count.
  if (m_nThreads == 0 || !m_pProject || !m_pZip) return;
  const CAbstractZip& zip = *m_pZip;
  if (typeid(zip) != typeid(CMyZip)) return;
  CParallelCompressor::Limits limits;
  limits.workers = m_nThreads > 0 ? m_nThreads : 0;
  m_pCompressor = std::make_unique<CParallelCompressor>(limits);
  std::vector<CZipFileIndexObject*> items;
  for (CExtractFileList* group : m_pProject->GetFileGroups()) CollectItems(group->GetTree().GetRoot(), &items);
  for (CZipFileIndexObject* item : items) {
    // A later file of identical content is never compressed at all.
    auto identical = m_identical.find(item);
    if (identical == m_identical.end() || identical->second.first == item)
      m_pCompressor->Add(item, item->GetSourcePath());
  }
  m_pCompressor->Start();
}

void CMyBuild::FindIdenticalFiles() {
  m_identical.clear();
  m_firstStreams.clear();
  if (!m_shareIdentical || !m_pProject) return;
  std::vector<CZipFileIndexObject*> items;
  for (CExtractFileList* group : m_pProject->GetFileGroups()) CollectItems(group->GetTree().GetRoot(), &items);
  // The pictures after the files, as BuildFileGroups packs them.
  for (CBitmapTable* table : m_pProject->GetBitmapTables())
    for (CIDBitmap* bitmap : table->GetEntries())
      if (bitmap && !bitmap->GetPicture().GetSourcePath().empty() && !PictureSourceAbsent(bitmap->GetPicture()))
        items.push_back(&bitmap->GetPicture());
  // A source that is a folder is passed over, not packed.
  std::vector<CZipFileIndexObject*> files;
  std::vector<std::wstring> paths;
  for (CZipFileIndexObject* item : items)
    if (!IsFolder(item->GetSourcePath())) {
      files.push_back(item);
      paths.push_back(item->GetSourcePath());
    }
  const SameContent same = FindSameContent(paths);
  for (size_t i = 0; i < files.size(); ++i) {
    if (!same.IsCopy(i)) continue;
    const size_t first = same.first[i];
    for (size_t j : {first, i}) m_identical[files[j]] = Identical{files[first], same.stamps[j], same.stamped[j]};
  }
}

int32_t CMyBuild::ShareStream(CZipFileIndexObject* item, const CZipFileIndexObject* first, ProgressCallback callback,
                              void* userData) {
  const std::wstring source = item->GetSourcePath();
  Log().WriteText(L"Build:%s", source);
  // Both must still be the files that were compared: a copy changed since
  // would be installed with the bytes it had then, and a first one changed
  // before it was packed holds other bytes than the copy.
  for (const CZipFileIndexObject* file : {static_cast<const CZipFileIndexObject*>(item), first}) {
    const Identical& seen = m_identical.at(file);
    FileStamp now;
    bool stamped = false;
    long error = kErrSuccess;
    if (!CurrentStamp(file->GetSourcePath(), &now, &stamped, &error)) {
      SetLastSystemError(error);
      Log().WriteText(L"ERROR:Can not build %s", source);
      Log().WriteLastError(L"ERROR reason is %s");
      Fault(BuildFault::kSource, file->GetSourcePath(), error);
      return kResultSourceFailed;
    }
    if (now.size != seen.stamp.size || (stamped && seen.stamped && now.modified != seen.stamp.modified)) {
      Log().WriteText(L"ERROR:Can not build %s", source);
      Log().Write(L"ERROR reason is the file changed while it was read");
      Fault(BuildFault::kChanged, file->GetSourcePath(), kErrSuccess);
      return kResultSourceFailed;
    }
  }
  if (callback) callback(kProgressFileBegin, const_cast<wchar_t*>(source.c_str()), userData);
  FirstStream& stream = m_firstStreams.at(first);
  item->SetOffset(stream.offset);
  item->SetPackedSize(stream.packedSize);
  Log().WriteText(L"Same content as %s: its stream is shared", first->GetSourcePath());
  m_sharing.files += stream.shared ? 1 : 2;
  m_sharing.streams += stream.shared ? 0 : 1;
  m_sharing.bytesSaved += stream.packedSize;
  stream.shared = true;
  if (callback) {
    int32_t percent = 100;
    callback(kProgressFileStep, &percent, userData);
    callback(kProgressFileEnd, nullptr, userData);
  }
  return kResultOk;
}

void CMyBuild::Fault(BuildFault::Kind kind, const std::wstring& path, long error) {
  if (m_fault.kind != BuildFault::kNone) return;
  m_fault.kind = kind;
  m_fault.path = path;
  m_fault.error = error;
}

void CMyBuild::OutputFault(File* output) {
  Fault(BuildFault::kOutput, m_outputPath, output ? output->LastError() : kErrSuccess);
}

int32_t CMyBuild::Build(const std::wstring& outputPath, ProgressCallback callback, void* userData) {
  m_nCount = 0;
  m_fault = BuildFault();
  m_sharing = BuildSharing();
  m_outputPath = outputPath;
  Log().WriteText(StartLine(), outputPath);
  long error = 0;
  // Open refuses a target it may not replace (read-only, a folder, a
  // device ...) now, not after the whole build.
  ReplacingFile output(outputPath);
  if (!output.Open(&error)) {
    SetLastSystemError(error);
    Log().WriteLastError(L"Error:Can not open file,Error is %s");
    Fault(BuildFault::kOutput, outputPath, error);
    return kResultCannotCreate;
  }
  FindIdenticalFiles();
  StartParallel();
  int32_t r = BuildEngine(output.Get(), callback, userData);
  if (r == kResultOk) r = BuildFileGroups(output.Get(), callback, userData);
  m_pCompressor.reset();
  if (r == kResultOk) r = BuildProjectIndex(output.Get(), callback, userData);
  if (r == kResultOk) r = BuildFileTable(output.Get(), callback, userData);
  if (r == kResultOk && !output.Get()->Flush()) {
    SetLastSystemError(output.Get()->LastError());
    Log().WriteLastError(L"Error:Can not write file,Error is %s");
    OutputFault(output.Get());
    r = kResultCannotCreate;
  }
  if (r == kResultOk) {
    // What a reader will find: a package whose trailer does not read back
    // from the written bytes must not replace anything.
    CFileTableEntry table[kFileTableSlots];
    int32_t count = 0;
    if (ReadFileTable(*output.Get(), table, &count) != kResultOk || count != m_nCount) {
      SetLastSystemError(kErrIoDevice);
      Log().WriteLastError(L"Error:Can not read back the file table,Error is %s");
      Fault(BuildFault::kOutput, outputPath, kErrIoDevice);
      r = kResultCannotCreate;
    }
  }
  if (r == kResultOk && !output.Commit(&error)) {
    SetLastSystemError(error);
    Log().WriteLastError(L"Error:Can not replace file,Error is %s");
    Fault(BuildFault::kOutput, outputPath, error);
    r = kResultCannotCreate;
  }
  m_outputPath.clear();
  // They name the project's records, which the build does not own.
  m_identical.clear();
  m_firstStreams.clear();
  if (r != kResultOk) return r;
  Log().Write(SuccessLine());
  return kResultOk;
}

int32_t CMyBuild::BuildEngine(File* output, ProgressCallback, void*) {
  if (!m_pProject) {
    Log().Write(L"Error:No specifal project in build engine");
    return kResultNoProject;
  }
  std::wstring path = m_pProject->GetProductInfo()->GetEnginePath();
  if (path.empty()) {
    Log().Write(L"Error:Get empty engine path error in build engine");
    return kResultNoProject;
  }
  Log().WriteText(L"Build engine address in %s", path);
  long error = 0;
  std::unique_ptr<File> engine =
      Sys().files().OpenFile(path, FileAccess::kRead, kShareRead, FileCreate::kOpenExisting, &error);
  if (!engine) {
    SetLastSystemError(error);
    Log().WriteNumber(L"Error:can not open engine file with error is %d", static_cast<int32_t>(error));
    Fault(BuildFault::kEngine, path, error);
    return kResultNoProject;
  }
  std::vector<uint8_t> buffer(CMyZip::kBufferSize);
  int64_t copied = 0;
  for (;;) {
    int64_t n = engine->Read(buffer.data(), buffer.size());
    if (n < 0) {
      Log().WriteText(L"Error:can not read engine file %s", path);
      Fault(BuildFault::kEngine, path, engine->LastError());
      return kResultNoProject;
    }
    if (n == 0) break;
    copied += n;
    if (copied > kMaxPackageSize) {
      Fault(BuildFault::kTooLarge, m_outputPath, kErrSuccess);
      return kResultCannotCreate;
    }
    if (output->Write(buffer.data(), static_cast<size_t>(n)) != n) {
      SetLastSystemError(output->LastError());
      Log().WriteLastError(L"Error:Can not write file,Error is %s");
      OutputFault(output);
      return kResultCannotCreate;
    }
  }
  Log().Write(L"Build engine successfully");
  return kResultOk;
}

int32_t CMyBuild::BuildFileGroups(File* output, ProgressCallback callback, void* userData) {
  if (!m_pProject) {
    Log().Write(L"Error:No specifal project");
    return kResultNoProject;
  }
  for (CExtractFileList* group : m_pProject->GetFileGroups()) {
    int32_t r = BuildFileList(output, group, callback, userData);
    if (r != kResultOk) {
      Log().WriteText(L"Error when build %s", group->GetName());
      return r;
    }
  }
  // The pictures of the bitmap tables travel as the files do, after them,
  // so a setup's pages can show the product's own pictures.
  for (CBitmapTable* table : m_pProject->GetBitmapTables())
    for (CIDBitmap* bitmap : table->GetEntries()) {
      if (!bitmap) continue;
      CZipFileIndexObject& picture = bitmap->GetPicture();
      if (PictureSourceAbsent(picture)) {
        // No stream, not a stale one from an earlier build of this project.
        picture.SetOffset(-1);
        picture.SetPackedSize(0);
        Log().WriteText(L"Picture %s is not on this machine; kept without a stream", picture.GetSourcePath());
        continue;
      }
      int32_t r = BuildItem(output, &picture, callback, userData);
      if (r != kResultOk) {
        Log().WriteText(L"Error when build %s", table->GetName());
        return r;
      }
    }
  return kResultOk;
}

int32_t CMyBuild::BuildFileList(File* output, CExtractFileList* list, ProgressCallback callback, void* userData) {
  if (!list || !list->GetTree().GetRoot()) return kResultOk;
  int32_t r = BuildNode(output, list->GetTree().GetRoot(), callback, userData);
  if (r != kResultOk) Log().WriteLastError(L"ERROR Build File Tree %s");
  return r;
}

int32_t CMyBuild::BuildNode(File* output, CNode* node, ProgressCallback callback, void* userData) {
  if (!node) return kResultOk;
  auto* item = DynamicDowncast<CZipFileIndexObject>(node->GetData());
  if (!item) return kResultOk;
  if (!item->GetPredefinedFlag() && !node->HasChildren()) {
    int32_t r = BuildItem(output, item, callback, userData);
    if (r != kResultOk) return r;
  }
  return BuildChildren(output, node, callback, userData);
}

int32_t CMyBuild::BuildChildren(File* output, CNode* node, ProgressCallback callback, void* userData) {
  if (!node) return kResultOk;
  for (int i = 0; i < node->GetChildCount(); ++i) {
    int32_t r = BuildNode(output, node->GetChild(i), callback, userData);
    if (r != kResultOk) return r;
  }
  return kResultOk;
}

int32_t CMyBuild::BuildItem(File* output, CZipFileIndexObject* item, ProgressCallback callback, void* userData) {
  if (!item || item->GetSourcePath().empty() || !m_pZip) return kResultOk;
  auto identical = m_identical.find(item);
  const bool firstOfItsKind = identical != m_identical.end() && identical->second.first == item;
  if (identical != m_identical.end() && !firstOfItsKind && m_firstStreams.count(identical->second.first))
    return ShareStream(item, identical->second.first, callback, userData);
  const std::wstring source = item->GetSourcePath();
  Log().WriteText(L"Build:%s", source);

  // Files the workers took are compressed already (or on their way); any
  // other file, the index among them, runs through the same loop here.
  bool parallel = m_pCompressor && m_pCompressor->IsNext(item, source);
  long error = 0;
  std::unique_ptr<SourceFile> file;
  bool opened;
  if (parallel) {
    opened = m_pCompressor->OpenNext(&error);
  } else {
    file = SourceFile::Open(source, &error);
    opened = file != nullptr;
  }
  if (!opened) {
    SetLastSystemError(error);
    if (parallel) m_pCompressor->SkipNext();
    if (IsFolder(source)) return kResultOk;
    Log().WriteText(L"ERROR:Can not build %s", source);
    Log().WriteLastError(L"ERROR reason is %s");
    Fault(BuildFault::kSource, source, error);
    return kResultSourceFailed;
  }

  if (callback) callback(kProgressFileBegin, const_cast<wchar_t*>(source.c_str()), userData);
  int64_t offset = output->Seek(0, SeekFrom::kCurrent);
  auto step = [&](int32_t percent) {
    if (callback) callback(kProgressFileStep, &percent, userData);
  };
  CParallelCompressor::Outcome o;
  if (offset < 0 || offset > kMaxPackageSize) {
    if (parallel) m_pCompressor->SkipNext();
    o.writeFailed = true;
  } else if (parallel) {
    o = m_pCompressor->WriteNext(output, step);
  } else {
    static_cast<StreamOutcome&>(o) = DeflateFile(*m_pZip, *file, file->Total(), *output, step);
    o.changed = file->Changed();
  }
  file.reset();

  if (o.changed) {
    // What was packed is neither the file as it was nor as it is now.
    Log().WriteText(L"ERROR:Can not build %s", source);
    Log().Write(L"ERROR reason is the file changed while it was read");
    Fault(BuildFault::kChanged, source, kErrSuccess);
    return kResultSourceFailed;
  }
  if (o.readFailed) {
    // The log names why the source stopped; a stream zlib could not finish
    // without any read failing can only have run out of memory.
    SetLastSystemError(o.readError != kErrSuccess ? o.readError : kErrNotEnoughMemory);
    Log().WriteText(L"ERROR:Can not build %s", source);
    Log().WriteLastError(L"ERROR reason is %s");
    Fault(BuildFault::kSource, source, LastSystemError());
    return kResultSourceFailed;
  }
  if (o.writeFailed) {
    SetLastSystemError(output->LastError());
    Log().WriteLastError(L"Error:Can not write file,Error is %s");
    OutputFault(output);
    return kResultCannotCreate;
  }
  if (offset + o.length > kMaxPackageSize) {
    Log().WriteLastError(L"Error:Can not write file,Error is %s");
    Fault(BuildFault::kTooLarge, m_outputPath, kErrSuccess);
    return kResultCannotCreate;
  }
  item->SetOffset(static_cast<int32_t>(offset));
  item->SetPackedSize(o.length);
  if (firstOfItsKind) m_firstStreams[item] = FirstStream{static_cast<int32_t>(offset), o.length, false};
  if (callback) callback(kProgressFileEnd, nullptr, userData);
  return kResultOk;
}

std::wstring IndexEntryName(const std::string& index) {
  Sha256 hash;
  hash.Update(index);
  Sha256::Digest digest = hash.Finish();
  // Four hexadecimal digits, as long as the system's temporary names.
  return L"Zor" + ToHex(static_cast<uint32_t>(digest[0]) << 8 | digest[1], 4) + L".tmp";
}

int32_t CMyBuild::BuildProjectIndex(File* output, ProgressCallback callback, void* userData) {
  if (!m_pProject) return kResultNoProject;
  // Serialized first, so the file it goes into can be named after it: two
  // builds of the same project then store the same entry name.
  MemoryStream index;
  try {
    StoredPathRewrite stored(m_pProject, m_storedPathMap);
    CArchive ar(&index, CArchive::store);
    m_pProject->Serialize(ar);
    ar.Close();
  } catch (const std::exception&) {
    return kResultIndexFailed;
  }
  const std::string bytes(index.Bytes().begin(), index.Bytes().end());
  // Every reader refuses a larger index as damaged: such a package would
  // build and then never open.
  if (bytes.size() > static_cast<size_t>(kMaxIndexBytes)) {
    Fault(BuildFault::kIndexTooLarge, m_outputPath, kErrSuccess);
    return kResultIndexFailed;
  }

  // A folder of this build's own: the name is fixed by the content, so a
  // shared folder could hold a file of that name, or someone could put one
  // there between our writing and our packing it.
  PathNames& paths = Sys().paths();
  FileSystem& files = Sys().files();
  long error = 0;
  const std::wstring tempFolder = paths.TempFolder();
  const std::wstring folder = CreateTemporaryFolder(tempFolder, L"ZorBuild", &error);
  // Named before the file in it, so an interrupt removes the file first.
  RemovedOnInterrupt folderOnInterrupt(folder);
  if (folder.empty()) {
    SetLastSystemError(error);
    Fault(BuildFault::kTemporary, tempFolder, error);
    return kResultIndexFailed;
  }
  const std::wstring path = folder + IndexEntryName(bytes);
  RemovedOnInterrupt interrupt(path);
  auto cleanUp = [&] {
    files.DeleteFile(path);
    files.RemoveFolder(folder);
  };
  std::unique_ptr<File> file =
      files.OpenFile(path, FileAccess::kReadWrite, kShareRead | kShareDelete, FileCreate::kCreateNew, &error);
  bool stored = file && file->Write(bytes.data(), bytes.size()) == static_cast<int64_t>(bytes.size());
  stored = stored && file->Flush();
  if (file && !stored) error = file->LastError();
  file.reset();
  if (!stored) {
    SetLastSystemError(error);
    Fault(BuildFault::kTemporary, tempFolder, error);
    cleanUp();
    return kResultIndexFailed;
  }
  if (!AddFileTableEntry(path, folder)) {
    Log().WriteNumber(L"Error when build projectIndexFile add file error %D", static_cast<int32_t>(LastSystemError()));
    Fault(BuildFault::kTemporary, tempFolder, LastSystemError());
    cleanUp();
    return kResultIndexFailed;
  }
  CZipFileIndexObject entry;
  entry.SetSourcePath(path);
  int32_t r = BuildItem(output, &entry, callback, userData);
  cleanUp();
  if (r != kResultOk) return r;
  m_table[m_nCount - 1].m_nOffset = entry.GetOffset();
  m_table[m_nCount - 1].m_nPackedSize = entry.GetPackedSize();
  Log().Write(L"Build project index file");
  return kResultOk;
}

int CMyBuild::AddFileTableEntry(const std::wstring& sourcePath, const std::wstring& baseFolder) {
  if (m_nCount >= kFileTableSlots) return 0;
  long error = 0;
  std::unique_ptr<SourceFile> file = SourceFile::Open(sourcePath, &error);
  if (!file) {
    SetLastSystemError(error);
    return 0;
  }
  int64_t size = file->Size();
  file.reset();
  CFileTableEntry& e = m_table[m_nCount];
  e = CFileTableEntry();
  e.m_nExpandedSize = PackageLength(size);
  e.m_strSourcePath = sourcePath;
  e.m_strName = FileNameOf(sourcePath);
  e.m_strFolder = sourcePath;
  ReplaceAll(e.m_strFolder, e.m_strName);
  ReplaceAll(e.m_strFolder, WithSeparator(baseFolder));
  ++m_nCount;
  return 1;
}

int CMyBuild::IsFolder(const std::wstring& path) { return Sys().files().DirectoryExists(path) ? 1 : 0; }

int32_t CMyBuild::BuildFileTable(File* output, ProgressCallback, void*) {
  std::string bytes;
  if (!EncodeFileTable(m_table, m_nCount, &bytes)) return kResultCannotCreate;
  int64_t at = output->Seek(0, SeekFrom::kCurrent);
  if (at < 0) {
    OutputFault(output);
    return kResultCannotCreate;
  }
  if (at + static_cast<int64_t>(bytes.size()) > kMaxPackageSize) {
    Fault(BuildFault::kTooLarge, m_outputPath, kErrSuccess);
    return kResultCannotCreate;
  }
  if (output->Write(bytes.data(), bytes.size()) != static_cast<int64_t>(bytes.size())) {
    OutputFault(output);
    return kResultCannotCreate;
  }
  Log().Write(L"Build file table data and singnature");
  return kResultOk;
}

}  // namespace zor
