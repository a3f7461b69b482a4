#include "engine/extract.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "engine/disk_writer.h"
#include "engine/expand_stream.h"
#include "engine/paths.h"
#include "engine/replacing_file.h"
#include "engine/system_error.h"
#include "platform/interrupt_cleanup.h"
#include "model/archive.h"
#include "model/byte_stream.h"

namespace zor {
namespace {

void Trace(const std::wstring& text) { Sys().messages().DebugOutput(text); }

// A file's stream is held to the file limit, and each chunk of it is told
// to the caller's callback as a step of that file.
ExpandOptions FileExpansion(int64_t limit, ProgressCallback callback, void* userData) {
  ExpandOptions options{limit, {}};
  if (callback)
    options.progress = [callback, userData](int32_t percent) { callback(kProgressFileStep, &percent, userData); };
  return options;
}

}  // namespace

CMyExtract::CMyExtract()
    : m_pZip(std::make_unique<CMyZip>()),
      m_pLog(std::make_unique<CMyLogSystem>()),
      m_strPackagePath(Sys().modules().ModulePath()) {}

CMyExtract::~CMyExtract() = default;

void CMyExtract::SetZip(CAbstractZip* zip) {
  if (zip != m_pZip.get()) m_pZip.reset(zip);
}

void CMyExtract::SetLog(CAbstractLogSystem* log) {
  if (log != m_pLog.get()) m_pLog.reset(log);
}

int32_t CMyExtract::SetLogWindow(WindowHandle window) {
  if (m_pLog) m_pLog->SetWindow(window);
  return 0;
}

File* CMyExtract::PackageForRun(std::unique_ptr<File>* opened) {
  if (m_package) return m_package.get();
  long error = kErrSuccess;
  *opened = Sys().files().OpenFile(m_strPackagePath, FileAccess::kRead, kShareRead | kShareWrite,
                                   FileCreate::kOpenExisting, &error);
  if (!*opened) SetLastSystemError(error);
  else m_knowPackageId = Sys().files().GetFileId(m_strPackagePath, &m_packageId);
  return opened->get();
}

void CMyExtract::ResetProject() {
  // The project is embedded so GetProject's pointer stays valid for the
  // extractor's life; rebuilding it in place is the one way to empty every
  // record of it, descriptive ones included.
  m_project.~CInstallProject();
  new (&m_project) CInstallProject();
}

int32_t CMyExtract::Verify(const std::wstring& packagePath) {
  std::unique_ptr<File> package = Sys().files().OpenFile(packagePath, FileAccess::kRead, kShareRead | kShareWrite,
                                                         FileCreate::kOpenExisting);
  if (!package) return kResultCannotOpen;
  TrailerInfo info;
  return FindTrailer(*package, &info);
}

int32_t CMyExtract::Open(const std::wstring& packagePath) {
  long error = kErrSuccess;
  std::unique_ptr<File> package = Sys().files().OpenFile(packagePath, FileAccess::kRead, kShareRead | kShareWrite,
                                                         FileCreate::kOpenExisting, &error);
  // Asked right after the open, so it is the file that is read.
  FileId id;
  const bool known = package && Sys().files().GetFileId(packagePath, &id);
  int32_t r = Open(std::move(package));
  // The system's reason, for callers that tell a person why.
  if (r == kResultCannotOpen) SetLastSystemError(error);
  m_packageId = id;
  m_knowPackageId = known;
  return r;
}

int32_t CMyExtract::Open(std::unique_ptr<File> package) {
  m_nCount = 0;
  m_package.reset();
  m_trailer = TrailerInfo();
  m_knowPackageId = false;
  m_written.clear();
  m_writtenFiles.clear();
  m_checkedStreams.clear();
  if (!package) return kResultCannotOpen;
  int32_t r = ReadFileTable(*package, m_table, &m_nCount, &m_trailer);
  if (r != kResultOk) return r;
  r = LoadIndex(package.get(), std::wstring());
  if (r == kResultOk) m_package = std::move(package);
  return r;
}

void CMyExtract::SetFileLimit(int64_t bytes) {
  m_nFileLimit = bytes;
  m_checkedStreams.clear();
}

int32_t CMyExtract::LoadIndex(File* package, const std::wstring&) {
  ResetProject();
  if (!package || !m_pZip || m_nCount < 1) return kResultCannotCreate;
  const CFileTableEntry& index = m_table[0];
  if (index.m_nExpandedSize < 0 || index.m_nExpandedSize > kMaxIndexBytes) return kResultCannotCreate;
  const auto expected = static_cast<size_t>(index.m_nExpandedSize);
  try {
    // One buffer more than the record, so a stream that runs on is seen
    // running on without the block being moved.
    MemoryWriteFile buffer(expected + CMyZip::kBufferSize);
    const ExpandResult expanded =
        ExpandStream(*m_pZip, {*package, index.m_nOffset, index.m_nPackedSize}, buffer, {index.m_nExpandedSize, {}});
    if (!expanded.ok || buffer.Bytes().size() != expected) return kResultCannotCreate;
    MemoryStream stream(buffer.Bytes().data(), buffer.Bytes().size());
    CArchive ar(&stream, CArchive::load);
    m_project.Serialize(ar);
  } catch (const std::exception&) {
    // A damaged archive, or no memory for the buffer or the project.
    ResetProject();
    return kResultCannotCreate;
  }
  return kResultOk;
}

int32_t CMyExtract::ExtractAll(const std::wstring& destination, ProgressCallback callback, void* userData) {
  if (destination.empty()) return kResultNoDestination;
  m_strDestination = destination;
  if (!m_checkOnly) CreateDirectoryChain(AbsoluteOrAsGiven(destination));
  std::unique_ptr<File> opened;
  File* package = PackageForRun(&opened);
  if (!package) return kResultCannotOpen;
  for (CExtractFileList* group : m_project.GetFileGroups()) ExtractFileList(package, group, callback, userData);
  return kResultOk;
}

int32_t CMyExtract::ExtractGroup(const std::wstring& destination, const std::wstring& group, ProgressCallback callback,
                                 void* userData) {
  if (destination.empty()) return kResultNoDestination;
  if (!m_checkOnly) CreateDirectoryChain(AbsoluteOrAsGiven(destination));
  std::unique_ptr<File> opened;
  File* package = PackageForRun(&opened);
  if (!package) return kResultCannotOpen;
  return ExtractGroupFrom(package, group, callback, userData);
}

int32_t CMyExtract::ExtractGroupFrom(File* package, const std::wstring& group, ProgressCallback callback,
                                     void* userData) {
  CExtractFileList* list = m_project.FindFileGroup(group);
  if (!list) return kResultNoGroup;
  return ExtractFileList(package, list, callback, userData);
}

int32_t CMyExtract::ExtractFileList(File* package, CExtractFileList* list, ProgressCallback callback,
                                    void* userData) {
  if (!list || !list->GetTree().GetRoot()) return kResultOk;
  const CExtractFileList* outer = m_group;
  m_group = list;
  int32_t r = ExtractNode(package, list->GetTree().GetRoot(), callback, userData);
  m_group = outer;
  return r;
}

CMyExtract::Route CMyExtract::RouteOf(CNode* node, bool checkOnly) {
  Route route;
  for (CNode* a = node->GetParent(); a; a = a->GetParent()) {
    auto* item = DynamicDowncast<CZipFileIndexObject>(a->GetData());
    if (!item) continue;
    if (item->GetDestinationFlag()) {
      route.anchor = Route::Anchor::kDestination;
      break;
    }
    if (item->GetPredefinedFlag()) {
      // A system folder is a complete path of its own: whatever lies above
      // it in the tree cannot lead anywhere else.
      std::wstring folder = item->GetTargetName();
      if (checkOnly) {
        // The same system folder wherever it appears, and one apart from
        // the destination and every other: a drive of its own, named by the
        // folder's number. A folder no machine resolves is passed over, as
        // an extraction passes it over.
        const int id = item->GetPredefinedFolder().GetFolderId();
        folder = id < 0 ? std::wstring() : L"*:\\" + std::to_wstring(id);
      } else if (!folder.empty()) {
        folder = AbsolutePath(folder);
      }
      if (folder.empty()) continue;
      route.anchor = Route::Anchor::kSystemFolder;
      route.systemFolder = folder;
      break;
    }
    const std::wstring& name = item->GetName();
    if (name.empty()) continue;
    if (!IsPlainName(name)) return Route();
    route.names.insert(route.names.begin(), name);
  }
  if (route.anchor == Route::Anchor::kNone) route.names.clear();
  return route;
}

CMyExtract::Place CMyExtract::PlaceOf(CNode* node) {
  Route route = RouteOf(node, m_checkOnly);
  std::wstring base;
  if (m_checkOnly && route.anchor == Route::Anchor::kDestination) {
    // The destination is a folder of its own too, beside every system folder.
    base = L"?:\\";
  } else if (route.anchor == Route::Anchor::kDestination) {
    // Made absolute first: ".\out" or "x\..\y" name a folder as well as
    // "C:\out" does, and containment is only decided between normalised
    // paths.
    if (!m_strDestination.empty()) base = AbsolutePath(m_strDestination);
  } else if (route.anchor == Route::Anchor::kSystemFolder) {
    base = route.systemFolder;
  }
  if (base.empty()) return Place();
  Place place;
  place.anchor = base;
  place.folderPath = WithSeparator(base);
  for (const std::wstring& name : route.names) place.folderPath += name + L"\\";
  place.names = std::move(route.names);
  Trace((route.anchor == Route::Anchor::kDestination ? L"create directory1" : L"create directory2") + place.folderPath);
  return place;
}

namespace {
// Partial files are named after this prefix until their stream has checked out.
const wchar_t kPartialPrefix[] = L"~zr";

// The length of a folder path below the destination made of `names`, each
// followed by a separator.
size_t RouteLength(const std::vector<std::wstring>& names) {
  size_t length = 0;
  for (const std::wstring& name : names) length += name.size() + 1;
  return length;
}
}  // namespace

DestinationRoom CMyExtract::RoomBelowDestination(const std::wstring& group) {
  DestinationRoom room;
  ForEachBelowDestination(group, [&room](const CZipFileIndexObject& item, const std::vector<std::wstring>& names) {
    size_t base = RouteLength(names);
    if (item.GetFolderFlag()) {
      room.folder = std::max(room.folder, base + item.GetName().size());
    } else {
      size_t name = std::max(item.GetName().size(), TemporaryNameLength(std::size(kPartialPrefix) - 1));
      room.file = std::max(room.file, base + name);
    }
  });
  return room;
}

std::vector<std::wstring> CMyExtract::FilesBelowDestination(const std::wstring& group) {
  std::vector<std::wstring> files;
  ForEachBelowDestination(group, [&files](const CZipFileIndexObject& item, const std::vector<std::wstring>& names) {
    if (item.GetFolderFlag()) return;
    std::wstring path;
    for (const std::wstring& name : names) path += name + L"\\";
    files.push_back(path + item.GetName());
  });
  return files;
}

void CMyExtract::ForEachBelowDestination(const std::wstring& group, const BelowDestinationVisitor& visit) {
  if (CExtractFileList* list = m_project.FindFileGroup(group)) VisitBelowDestination(list->GetTree().GetRoot(), visit);
}

void CMyExtract::VisitBelowDestination(CNode* node, const BelowDestinationVisitor& visit) {
  if (!node) return;
  auto* item = DynamicDowncast<CZipFileIndexObject>(node->GetData());
  // Only what ExtractItem would write below the destination counts.
  if (item && !item->GetPredefinedFlag() && IsPlainName(item->GetName())) {
    Route route = RouteOf(node);
    if (route.anchor == Route::Anchor::kDestination) visit(*item, route.names);
  }
  for (int i = 0; i < node->GetChildCount(); ++i) VisitBelowDestination(node->GetChild(i), visit);
}

bool CMyExtract::OnlyLeadsToDestination(CNode* node) {
  auto* item = DynamicDowncast<CZipFileIndexObject>(node->GetData());
  if (item && item->GetDestinationFlag()) return true;
  if (item && !item->GetFolderFlag()) return false;
  bool leads = false;
  for (int i = 0; i < node->GetChildCount(); ++i) {
    CNode* child = node->GetChild(i);
    auto* childItem = DynamicDowncast<CZipFileIndexObject>(child->GetData());
    // A system folder below is a place of its own, which needs nothing here.
    if (childItem && childItem->GetPredefinedFlag()) continue;
    if (!OnlyLeadsToDestination(child)) return false;
    leads = true;
  }
  return leads;
}

void CMyExtract::Report(ExtractOutcome outcome) {
  if (!m_observer) return;
  outcome.group = m_group;
  outcome.node = m_node;
  m_observer->OnOutcome(outcome);
}

void CMyExtract::ReportBelow(CNode* failed) {
  if (!m_observer) return;
  std::vector<CNode*> pending;
  for (int i = failed->GetChildCount(); i-- > 0;) pending.push_back(failed->GetChild(i));
  CNode* const node = m_node;
  while (!pending.empty()) {
    CNode* n = pending.back();
    pending.pop_back();
    for (int i = n->GetChildCount(); i-- > 0;) pending.push_back(n->GetChild(i));
    auto* item = DynamicDowncast<CZipFileIndexObject>(n->GetData());
    if (!item || item->GetPredefinedFlag()) continue;
    ExtractOutcome o;
    o.result = ExtractResult::kBelowFailed;
    o.item = item;
    o.earlierGroup = m_group;
    o.earlier = failed;
    m_node = n;
    Report(o);
  }
  m_node = node;
}

int32_t CMyExtract::ExtractNode(File* package, CNode* node, ProgressCallback callback, void* userData) {
  if (!node) return kResultOk;
  auto* item = DynamicDowncast<CZipFileIndexObject>(node->GetData());
  if (item && !item->GetPredefinedFlag()) {
    if (item->GetFolderFlag() && OnlyLeadsToDestination(node)) {
      Trace(L"Skip " + item->GetName());
      return ExtractChildren(package, node, callback, userData);
    }
    CNode* const outerNode = m_node;
    const Place* const outerPlace = m_place;
    m_node = node;
    Place place = PlaceOf(node);
    int32_t r = kResultOk;
    if (place.anchor.empty() || (!m_checkOnly && !IsWithinFolder(place.anchor, place.folderPath))) {
      // Relative to nothing we know: written here it would land in the
      // current folder, so it is not written at all.
      Trace(L"Skip " + item->GetName());
      if (!item->GetFolderFlag() || !item->GetName().empty()) {
        ExtractOutcome o;
        o.result = ExtractResult::kNoAnchor;
        o.item = item;
        for (CNode* a = node->GetParent(); a && !o.anchor; a = a->GetParent()) {
          auto* above = DynamicDowncast<CZipFileIndexObject>(a->GetData());
          if (above && above->GetPredefinedFlag() && above->GetTargetName().empty()) o.anchor = a;
        }
        Report(o);
      }
    } else {
      m_place = &place;
      r = ExtractItem(package, item, place.folderPath, callback, userData);
      if (r != kResultOk) ReportBelow(node);
    }
    m_node = outerNode;
    m_place = outerPlace;
    if (r != kResultOk) return kResultCannotCreate;
  }
  return ExtractChildren(package, node, callback, userData);
}

int32_t CMyExtract::ExtractChildren(File* package, CNode* node, ProgressCallback callback, void* userData) {
  if (!node) return kResultOk;
  for (int i = 0; i < node->GetChildCount(); ++i) ExtractNode(package, node->GetChild(i), callback, userData);
  return kResultOk;
}

namespace {

// One place, however its names are spelled: Windows compares names
// without letter case and trailing dots or spaces.
std::wstring PlaceKey(const std::wstring& path) {
  std::wstring key;
  for (const std::wstring& part : PathComponents(path)) key += NameKey(part) + L"\\";
  return key;
}

}  // namespace

const CMyExtract::Written* CMyExtract::ClashAt(const std::wstring& key, const CZipFileIndexObject& item) const {
  auto it = m_written.find(key);
  if (it == m_written.end()) return nullptr;
  const Written& earlier = it->second;
  if (earlier.group == m_group) return &earlier;
  const bool folder = item.GetFolderFlag() != 0;
  // Groups share their folders; a file and a folder at one place are left
  // to the file system, which has the folder or the file in the way.
  if (earlier.folder || folder) return nullptr;
  return m_laterGroupsReplace ? nullptr : &earlier;
}

int32_t CMyExtract::ExtractItem(File* package, CZipFileIndexObject* item, const std::wstring& folderPath,
                                ProgressCallback callback, void* userData) {
  if (!item || item->GetPredefinedFlag() || folderPath.empty()) return kResultOk;
  // A folder without a name is passed over in every path below it, so
  // there is nothing of its own to create.
  if (item->GetFolderFlag() && item->GetName().empty()) return kResultOk;
  ExtractOutcome outcome;
  outcome.item = item;
  const std::wstring folder = WithSeparator(folderPath);
  outcome.target = folder + item->GetName();
  auto fail = [&](ExtractResult result) {
    outcome.result = result;
    Report(outcome);
    return kResultCannotCreate;
  };
  if (!IsPlainName(item->GetName())) return fail(ExtractResult::kRefusedName);
  const std::wstring key = PlaceKey(outcome.target);
  if (const Written* earlier = ClashAt(key, *item)) {
    outcome.earlierGroup = earlier->group;
    outcome.earlier = earlier->node;
    outcome.earlierTarget = earlier->target;
    return fail(ExtractResult::kClash);
  }

  if (m_checkOnly) {
    if (item->GetFolderFlag()) {
      m_written.emplace(key, Written{m_group, m_node, outcome.target, true});
      outcome.result = ExtractResult::kPlaced;
    } else {
      CheckFile(package, item, key, callback, userData, &outcome);
    }
    Report(outcome);
    return outcome.Arrived() ? kResultOk : kResultCannotCreate;
  }

  // The folders on the way, from the anchor down, opened without following
  // links. Called without a place of the walk's own, the folder given is
  // the anchor.
  const bool ownPlace = m_place && m_place->folderPath == folder;
  const std::wstring anchor = ownPlace ? m_place->anchor : folderPath;
  std::vector<std::wstring> names = ownPlace ? m_place->names : std::vector<std::wstring>();
  const bool isFolder = item->GetFolderFlag() != 0;
  if (isFolder) {
    Trace(L"Create 4" + outcome.target);
    names.push_back(item->GetName());
  }
  DiskWriter writer;
  long error = writer.HoldChain(anchor, names, isFolder);
  if (error != kErrSuccess) {
    if (error == kErrReparsePoint) {
      outcome.link = writer.Link();
      return fail(ExtractResult::kLinkInTheWay);
    }
    outcome.error = error;
    SetLastSystemError(error);
    return fail(ExtractResult::kCannotWrite);
  }

  if (isFolder) {
    m_written.emplace(key, Written{m_group, m_node, outcome.target, true});
    outcome.result = ExtractResult::kPlaced;
    Report(outcome);
    return kResultOk;
  }
  PlaceFile(package, item, folder, key, callback, userData, &outcome);
  Report(outcome);
  return outcome.Arrived() ? kResultOk : kResultCannotCreate;
}

void CMyExtract::CheckFile(File* package, CZipFileIndexObject* item, const std::wstring& key,
                           ProgressCallback callback, void* userData, ExtractOutcome* outcome) {
  if (callback) {
    int32_t percent = m_pZip ? m_pZip->GetPercent() : 0;
    callback(kProgressFileBegin, &percent, userData);
  }
  outcome->result = ExtractResult::kDamagedStream;
  if (!m_pZip || !package || item->GetOffset() < 0) {
    outcome->fault = item->GetOffset() < 0 ? StreamFault::kNoStream : StreamFault::kUnreadable;
    return;
  }
  auto known = m_checkedStreams.find({package, item->GetOffset()});
  if (known == m_checkedStreams.end()) {
    CountingFile sink;
    ExpandResult expanded = ExpandStream(*m_pZip, {*package, item->GetOffset(), item->GetPackedSize()}, sink,
                                         FileExpansion(m_nFileLimit, callback, userData));
    StreamVerdict verdict{expanded.ok, expanded.fault, std::move(expanded.detail), expanded.consumed,
                          static_cast<uint64_t>(sink.Size())};
    known = m_checkedStreams.emplace(std::make_pair(package, item->GetOffset()), std::move(verdict)).first;
  }
  const StreamVerdict& verdict = known->second;
  outcome->packed = verdict.packed;
  if (!verdict.whole) {
    outcome->fault = verdict.fault;
    outcome->detail = verdict.detail;
    return;
  }
  auto it = m_written.find(key);
  if (it != m_written.end() && !it->second.folder) {
    // A file of an earlier group that this one replaces.
    outcome->result = ExtractResult::kReplaced;
    outcome->earlierGroup = it->second.group;
    outcome->earlier = it->second.node;
    outcome->earlierTarget = it->second.target;
  } else {
    outcome->result = ExtractResult::kPlaced;
  }
  outcome->size = verdict.size;
  m_written[key] = Written{m_group, m_node, outcome->target, false};
  if (callback) {
    int32_t percent = m_pZip->GetPercent();
    callback(kProgressFileEnd, &percent, userData);
  }
}

void CMyExtract::PlaceFile(File* package, CZipFileIndexObject* item, const std::wstring& folder,
                           const std::wstring& key, ProgressCallback callback, void* userData,
                           ExtractOutcome* outcome) {
  FileSystem& files = Sys().files();
  // The entry of this run that wrote the place first, if any (a file of an
  // earlier group, which this one may replace).
  auto it = m_written.find(key);
  const Written* earlier = it == m_written.end() ? nullptr : &it->second;
  // Windows finds that file under this name whatever its letter case; a
  // file system that tells case apart would get a second file beside it
  // instead, so the file is replaced under the name it was written with.
  if (earlier && !earlier->folder && files.KindOf(outcome->target) == EntryKind::kNothing &&
      files.KindOf(earlier->target) == EntryKind::kFile)
    outcome->target = earlier->target;
  const std::wstring& target = outcome->target;
  if (callback) {
    int32_t percent = m_pZip ? m_pZip->GetPercent() : 0;
    callback(kProgressFileBegin, &percent, userData);
  }
  Trace(L"Create 3" + target);
  // Every failure below leaves the system's reason as the last error
  // (kErrSuccess when the stream itself is at fault), for callers that
  // tell a person why.
  SetLastSystemError(kErrSuccess);
  outcome->result = ExtractResult::kDamagedStream;
  if (!m_pZip || !package || item->GetOffset() < 0) {
    outcome->fault = item->GetOffset() < 0 ? StreamFault::kNoStream : StreamFault::kUnreadable;
    return;
  }
  // What is at the place: only a file (or a link, which the rename below
  // replaces rather than follows) may be replaced.
  const EntryKind found = files.KindOf(target);
  if (found != EntryKind::kNothing && found != EntryKind::kFile && found != EntryKind::kLink) {
    outcome->result = ExtractResult::kNotAFile;
    outcome->found = found;
    SetLastSystemError(kErrAccessDenied);
    return;
  }
  FileId id;
  if (found == EntryKind::kFile && files.GetFileId(target, &id)) {
    if (m_knowPackageId && id == m_packageId) {
      outcome->result = ExtractResult::kIsThePackage;
      return;
    }
    // Two names Windows keeps apart that this system takes for one file.
    auto same = m_writtenFiles.find({id.volume, id.index});
    if (same != m_writtenFiles.end() && !earlier) {
      earlier = &same->second;
      if (earlier->group == m_group || !m_laterGroupsReplace) {
        outcome->result = ExtractResult::kClash;
        outcome->earlierGroup = earlier->group;
        outcome->earlier = earlier->node;
        outcome->earlierTarget = earlier->target;
        return;
      }
    }
  }
  long error = kErrSuccess;
  if (found == EntryKind::kFile && !files.OpenFile(target, FileAccess::kWrite, kShareRead | kShareWrite,
                                                  FileCreate::kOpenExisting, &error)) {
    outcome->result = ExtractResult::kCannotWrite;
    outcome->error = error;
    SetLastSystemError(error);
    return;
  }

  std::wstring partialPath;
  std::unique_ptr<File> partial = CreateTemporaryFile(folder, kPartialPrefix, &partialPath, &error);
  if (!partial) {
    outcome->result = ExtractResult::kCannotWrite;
    outcome->error = error;
    SetLastSystemError(error);
    return;
  }
  RemovedOnInterrupt interrupt(partialPath);
  ExpandResult expanded = ExpandStream(*m_pZip, {*package, item->GetOffset(), item->GetPackedSize()}, *partial,
                                       FileExpansion(m_nFileLimit, callback, userData));
  const StreamFault fault = expanded.fault;
  outcome->detail = std::move(expanded.detail);
  bool ok = partial->Flush() && expanded.ok;
  error = partial->LastError();
  const int64_t size = partial->Size();
  partial.reset();
  if (ok && !files.MoveFile(partialPath, target, &error)) ok = false;
  if (!ok) {
    files.DeleteFile(partialPath);
    SetLastSystemError(error);
    if (fault != StreamFault::kNone) {
      outcome->fault = fault;
    } else {
      outcome->result = ExtractResult::kCannotWrite;
      outcome->error = error;
    }
    return;
  }
  outcome->result = found == EntryKind::kNothing ? ExtractResult::kPlaced : ExtractResult::kReplaced;
  outcome->size = static_cast<uint64_t>(std::max<int64_t>(0, size));
  if (earlier && found != EntryKind::kNothing) {
    outcome->earlierGroup = earlier->group;
    outcome->earlier = earlier->node;
    outcome->earlierTarget = earlier->target;
  }
  const Written written{m_group, m_node, target, false};
  m_written[key] = written;
  if (files.GetFileId(target, &id)) m_writtenFiles[{id.volume, id.index}] = written;
  if (callback) {
    int32_t percent = m_pZip->GetPercent();
    callback(kProgressFileEnd, &percent, userData);
  }
}

}  // namespace zor
