#include "engine/extract.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "engine/expand_stream.h"
#include "engine/paths.h"
#include "engine/replacing_file.h"
#include "engine/system_error.h"
#include "platform/interrupt_cleanup.h"
#include "model/archive.h"
#include "model/byte_stream.h"

namespace zor {
namespace {

void Trace(const std::wstring& text) { CurrentHost().DebugOutput(text); }

}  // namespace

CMyExtract::CMyExtract()
    : m_pZip(std::make_unique<CMyZip>()),
      m_pLog(std::make_unique<CMyLogSystem>()),
      m_strPackagePath(CurrentHost().ModulePath()) {}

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
  *opened = CurrentHost().OpenFile(m_strPackagePath, FileAccess::kRead, kShareRead | kShareWrite,
                                   FileCreate::kOpenExisting);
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
  std::unique_ptr<File> package = CurrentHost().OpenFile(packagePath, FileAccess::kRead, kShareRead | kShareWrite,
                                                         FileCreate::kOpenExisting);
  if (!package) return kResultCannotOpen;
  TrailerInfo info;
  return FindTrailer(*package, &info);
}

int32_t CMyExtract::Open(const std::wstring& packagePath) {
  return Open(CurrentHost().OpenFile(packagePath, FileAccess::kRead, kShareRead | kShareWrite,
                                     FileCreate::kOpenExisting));
}

int32_t CMyExtract::Open(std::unique_ptr<File> package) {
  m_nCount = 0;
  m_package.reset();
  m_trailer = TrailerInfo();
  if (!package) return kResultCannotOpen;
  int32_t r = ReadFileTable(*package, m_table, &m_nCount, &m_trailer);
  if (r != kResultOk) return r;
  r = LoadIndex(package.get(), std::wstring());
  if (r == kResultOk) m_package = std::move(package);
  return r;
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
    if (!ExpandStream(*m_pZip, *package, index.m_nOffset, index.m_nPackedSize, index.m_nExpandedSize, buffer,
                      nullptr, nullptr) ||
        buffer.Bytes().size() != expected)
      return kResultCannotCreate;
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
  CreateDirectoryChain(AbsoluteOrAsGiven(destination));
  std::unique_ptr<File> opened;
  File* package = PackageForRun(&opened);
  if (!package) return kResultCannotOpen;
  for (CExtractFileList* group : m_project.GetFileGroups()) ExtractFileList(package, group, callback, userData);
  return kResultOk;
}

int32_t CMyExtract::ExtractGroup(const std::wstring& destination, const std::wstring& group, ProgressCallback callback,
                                 void* userData) {
  if (destination.empty()) return kResultNoDestination;
  CreateDirectoryChain(AbsoluteOrAsGiven(destination));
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
  return ExtractNode(package, list->GetTree().GetRoot(), callback, userData);
}

CMyExtract::Route CMyExtract::RouteOf(CNode* node) {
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
      if (!folder.empty()) folder = AbsolutePath(folder);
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
  Route route = RouteOf(node);
  std::wstring base;
  if (route.anchor == Route::Anchor::kDestination) {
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
  if (CExtractFileList* list = m_project.FindFileGroup(group)) AddRoom(list->GetTree().GetRoot(), &room);
  return room;
}

void CMyExtract::AddRoom(CNode* node, DestinationRoom* room) {
  if (!node) return;
  auto* item = DynamicDowncast<CZipFileIndexObject>(node->GetData());
  // Only what ExtractItem would write below the destination counts.
  if (item && !item->GetPredefinedFlag() && IsPlainName(item->GetName())) {
    Route route = RouteOf(node);
    if (route.anchor == Route::Anchor::kDestination) {
      size_t base = RouteLength(route.names);
      if (item->GetFolderFlag()) {
        room->folder = std::max(room->folder, base + item->GetName().size());
      } else {
        size_t name = std::max(item->GetName().size(), TemporaryNameLength(std::size(kPartialPrefix) - 1));
        room->file = std::max(room->file, base + name);
      }
    }
  }
  for (int i = 0; i < node->GetChildCount(); ++i) AddRoom(node->GetChild(i), room);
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

int32_t CMyExtract::ExtractNode(File* package, CNode* node, ProgressCallback callback, void* userData) {
  if (!node) return kResultOk;
  auto* item = DynamicDowncast<CZipFileIndexObject>(node->GetData());
  if (item && !item->GetPredefinedFlag()) {
    if (item->GetFolderFlag() && OnlyLeadsToDestination(node)) {
      Trace(L"Skip " + item->GetName());
      return ExtractChildren(package, node, callback, userData);
    }
    Place place = PlaceOf(node);
    if (place.anchor.empty() || !IsWithinFolder(place.anchor, place.folderPath)) {
      // Relative to nothing we know: written here it would land in the
      // current folder, so it is not written at all.
      Trace(L"Skip " + item->GetName());
    } else if (ExtractItem(package, item, place.folderPath, callback, userData) != kResultOk) {
      return kResultCannotCreate;
    }
  }
  return ExtractChildren(package, node, callback, userData);
}

int32_t CMyExtract::ExtractChildren(File* package, CNode* node, ProgressCallback callback, void* userData) {
  if (!node) return kResultOk;
  for (int i = 0; i < node->GetChildCount(); ++i) ExtractNode(package, node->GetChild(i), callback, userData);
  return kResultOk;
}

int32_t CMyExtract::ExtractItem(File* package, CZipFileIndexObject* item, const std::wstring& folderPath,
                                ProgressCallback callback, void* userData) {
  if (!item || item->GetPredefinedFlag() || folderPath.empty()) return kResultOk;
  // A folder without a name is passed over in every path below it, so
  // there is nothing of its own to create.
  if (item->GetFolderFlag() && item->GetName().empty()) return kResultOk;
  if (!IsPlainName(item->GetName())) return kResultCannotCreate;
  Host& host = CurrentHost();
  std::wstring folder = WithSeparator(folderPath);
  std::wstring target = folder + item->GetName();

  if (item->GetFolderFlag()) {
    Trace(L"Create 4" + target);
    host.CreateDirectory(target);
    return kResultOk;
  }

  if (callback) {
    int32_t percent = m_pZip ? m_pZip->GetPercent() : 0;
    callback(kProgressFileBegin, &percent, userData);
  }
  Trace(L"Create 3" + target);
  // Every failure below leaves the system's reason as the last error
  // (kErrSuccess when the stream itself is at fault), for callers that
  // tell a person why.
  SetLastSystemError(kErrSuccess);
  if (!m_pZip || !package || item->GetOffset() < 0) return kResultCannotCreate;
  // A target that exists must be one we may replace.
  if (host.DirectoryExists(target)) {
    SetLastSystemError(kErrAccessDenied);
    return kResultCannotCreate;
  }
  long error = kErrSuccess;
  if (host.FileExists(target) && !host.OpenFile(target, FileAccess::kWrite, kShareRead | kShareWrite,
                                                FileCreate::kOpenExisting, &error)) {
    SetLastSystemError(error);
    return kResultCannotCreate;
  }

  std::wstring partialPath;
  std::unique_ptr<File> partial = CreateTemporaryFile(folder, kPartialPrefix, &partialPath, &error);
  if (!partial) {
    SetLastSystemError(error);
    return kResultCannotCreate;
  }
  RemovedOnInterrupt interrupt(partialPath);
  bool ok = ExpandStream(*m_pZip, *package, item->GetOffset(), item->GetPackedSize(), m_nFileLimit, *partial,
                         callback, userData);
  ok = partial->Flush() && ok;
  error = partial->LastError();
  partial.reset();
  if (ok && !host.MoveFile(partialPath, target, &error)) ok = false;
  if (!ok) {
    host.DeleteFile(partialPath);
    SetLastSystemError(error);
    return kResultCannotCreate;
  }
  if (callback) {
    int32_t percent = m_pZip->GetPercent();
    callback(kProgressFileEnd, &percent, userData);
  }
  return kResultOk;
}

}  // namespace zor
