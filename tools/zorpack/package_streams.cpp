#include "tools/zorpack/package_streams.h"

#include <algorithm>
#include <map>
#include <memory>

#include "engine/paths.h"
#include "engine/result_codes.h"
#include "engine/zip.h"
#include "tools/file_io.h"
#include "tools/printable.h"

namespace zorpack {

namespace {

// The package from where a stream starts up to `limit`, as a file of its
// own: the expansion never reads a byte of what lies beyond, and the reader
// can tell afterwards why the bytes ran out.
class BoundedRead : public zor::File {
 public:
  BoundedRead(zor::File& package, int64_t start, int64_t limit)
      : m_package(package), m_position(start), m_limit(limit) {}
  int64_t Read(void* buffer, size_t size) override {
    if (m_position >= m_limit) return 0;
    int64_t n = m_package.Read(buffer, static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(size),
                                                                              m_limit - m_position)));
    if (n > 0) m_position += n;
    return n;
  }
  int64_t Write(const void*, size_t) override { return -1; }
  int64_t Seek(int64_t, zor::SeekFrom) override { return -1; }
  int64_t Size() override { return m_limit; }
  bool Flush() override { return true; }

  int64_t Position() const { return m_position; }
  bool AtLimit() const { return m_position >= m_limit; }

 private:
  zor::File& m_package;
  int64_t m_position;
  int64_t m_limit;
};

// What a zlib result other than progress says about the stream.
std::string InflateProblem(int result, const char* message) {
  if (result == Z_NEED_DICT) return "its stream asks for a preset dictionary, which packages never use";
  if (result == Z_MEM_ERROR) return "zlib ran out of memory";
  return std::string("its stream is damaged (") + (message ? message : "zlib error") + ")";
}

// Why the stream at `offset` cannot even be started; empty when the
// package stands there, ready to be read.
std::string StartProblem(zor::File& package, int64_t offset, int64_t limit) {
  if (offset < 0 || offset >= limit)
    return "its stream would start at offset " + std::to_string(offset) + ", outside the packed files (offsets 0 to " +
           std::to_string(limit - 1) + ")";
  if (package.Seek(offset, zor::SeekFrom::kBegin) != offset)
    return "the package cannot be positioned at offset " + std::to_string(offset);
  return std::string();
}

}  // namespace

StreamCheck CheckStream(zor::File& package, int64_t offset, int64_t limit, int64_t maxExpanded,
                        const char* whatHolds) {
  StreamCheck check;
  check.problem = StartProblem(package, offset, limit);
  if (!check.problem.empty()) return check;
  // On the heap: this runs on threads with small stacks too.
  auto zip = std::make_unique<zor::CMyZip>();
  zip->Begin(0);
  if (!zip->Expanding()) {
    check.problem = "zlib cannot start (out of memory)";
    return check;
  }
  BoundedRead in(package, offset, limit);
  int r = Z_OK;
  while (r != Z_STREAM_END) {
    if (zip->PendingInputSize() == 0) {
      if (in.AtLimit()) {
        check.problem = "its stream does not end before offset " + std::to_string(limit) +
                        ", where the packed files end";
        break;
      }
      const int64_t position = in.Position();
      int32_t n = zip->ExpandRead(&in);
      if (n < 0) {
        check.problem = "the package cannot be read at offset " + std::to_string(position);
        break;
      }
      if (n == 0) {
        check.problem = "the package ends inside its stream";
        break;
      }
    }
    r = zip->Expand(Z_NO_FLUSH);
    check.expandedBytes += static_cast<uint64_t>(zip->PendingOutputSize());
    zip->TakeOutput();
    if (check.expandedBytes > static_cast<uint64_t>(std::max<int64_t>(0, maxExpanded))) {
      check.problem = "its stream expands past " + std::to_string(maxExpanded) + " bytes, more than " + whatHolds +
                      " can hold";
      r = Z_DATA_ERROR;
      break;
    }
    if (r == Z_OK || r == Z_STREAM_END) continue;
    // Without input left, zlib cannot go on until it gets more: read on.
    if (r == Z_BUF_ERROR && zip->PendingInputSize() == 0) {
      r = Z_OK;
      continue;
    }
    check.problem = InflateProblem(r, zip->Message());
    break;
  }
  check.packedBytes = in.Position() - offset - zip->PendingInputSize();
  check.ok = r == Z_STREAM_END;
  zip->End(0);
  return check;
}

std::string OpenFailure(int32_t result, const zor::TrailerInfo& trailer, const std::wstring& path, long error) {
  switch (result) {
    case zor::kResultCannotOpen: {
      const zor::EntryKind kind = path.empty() ? zor::EntryKind::kNothing : zor::Sys().files().KindOf(path);
      if (kind != zor::EntryKind::kNothing && kind != zor::EntryKind::kFile && kind != zor::EntryKind::kLink)
        return "is " + zor::KindText(kind) + ", not a package file";
      if (error == zor::kErrSuccess) return "cannot be opened";
      return "cannot be opened: " + zor::HostErrorText(error);
    }
    case zor::kResultNotPackage:
      if (trailer.trailerFound) return "has a package trailer, but its file table is damaged";
      return "is not a package (no package trailer at its end)";
    case zor::kResultEmptyPackage: return "is a package without any entry";
    case zor::kResultCannotCreate: return "holds a project index that cannot be expanded or read";
    default: return "cannot be read (engine result " + std::to_string(result) + ")";
  }
}

std::wstring TreePath(const CNode* node) {
  std::vector<std::wstring> names;
  for (const CNode* n = node; n; n = n->GetParent()) {
    auto* item = DynamicDowncast<CZipFileIndexObject>(n->GetData());
    if (item && !item->GetName().empty()) names.push_back(item->GetName());
  }
  std::wstring path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) path += (path.empty() ? L"" : L"\\") + *it;
  return path.empty() ? L"(unnamed node)" : path;
}

const CZipFileIndexObject* FileItemOf(const CNode* node) {
  auto* item = node ? DynamicDowncast<CZipFileIndexObject>(node->GetData()) : nullptr;
  if (!item || item->GetFolderFlag() || item->GetPredefinedFlag()) return nullptr;
  return item;
}

namespace {

bool PassedOver(const CNode* node) {
  auto* item = DynamicDowncast<CZipFileIndexObject>(node->GetData());
  return !item || (item->GetFolderFlag() && !item->GetPredefinedFlag() && item->GetName().empty());
}

}  // namespace

std::vector<NameClash> NameClashes(const CNode* root) {
  std::vector<NameClash> clashes;
  for (const CNode* folder : PreOrder(root)) {
    if (PassedOver(folder) && folder != root) continue;  // its entries belong to the folder above
    std::map<std::wstring, const CNode*> seen;
    std::vector<const CNode*> pending;
    for (int i = folder->GetChildCount(); i-- > 0;) pending.push_back(folder->GetChild(i));
    while (!pending.empty()) {
      const CNode* n = pending.back();
      pending.pop_back();
      if (PassedOver(n)) {
        for (int i = n->GetChildCount(); i-- > 0;) pending.push_back(n->GetChild(i));
        continue;
      }
      auto* item = DynamicDowncast<CZipFileIndexObject>(n->GetData());
      if (item->GetPredefinedFlag() || item->GetName().empty()) continue;
      auto [it, added] = seen.emplace(zor::NameKey(item->GetName()), n);
      if (!added) clashes.push_back({n, it->second});
    }
  }
  std::map<const CNode*, size_t> position;
  for (const CNode* n : PreOrder(root)) position.emplace(n, position.size());
  std::sort(clashes.begin(), clashes.end(),
            [&](const NameClash& a, const NameClash& b) { return position[a.node] < position[b.node]; });
  return clashes;
}

std::string ClashProblem(const NameClash& clash) {
  return "its name is the one of " + zor::Printable(TreePath(clash.first)) + " for Windows, letter case aside";
}

std::string StreamFaultProblem(const zor::ExtractOutcome& o, int64_t fileLimit) {
  switch (o.fault) {
    case zor::StreamFault::kNoStream: return "it has no packed stream";
    case zor::StreamFault::kUnreadable: return "the package cannot be read where its stream lies";
    case zor::StreamFault::kCutShort: return "the package ends inside its stream";
    case zor::StreamFault::kTooLong:
      return "its stream expands past " + std::to_string(fileLimit) + " bytes, more than any file of a package can hold";
    case zor::StreamFault::kDamaged:
    case zor::StreamFault::kNone: break;
  }
  return "its stream is damaged (" + (o.detail.empty() ? std::string("zlib error") : o.detail) + ")";
}

std::string NodeNameProblem(const CZipFileIndexObject& item) {
  if (item.GetPredefinedFlag() || (item.GetFolderFlag() && item.GetName().empty())) return std::string();
  std::string problem = zor::NameProblem(item.GetName());
  return problem.empty() ? problem : "its name " + problem;
}

std::vector<const CNode*> PreOrder(const CNode* node) {
  std::vector<const CNode*> order;
  std::vector<const CNode*> pending;
  if (node) pending.push_back(node);
  while (!pending.empty()) {
    const CNode* n = pending.back();
    pending.pop_back();
    order.push_back(n);
    for (int i = n->GetChildCount(); i-- > 0;) pending.push_back(n->GetChild(i));
  }
  return order;
}

std::vector<RepeatedGroup> RepeatedGroupNames(const CInstallProject& project) {
  std::vector<RepeatedGroup> repeats;
  std::vector<const CExtractFileList*> seen;
  for (const CExtractFileList* group : project.GetFileGroups()) {
    // Names compare as the lookup compares them: exactly.
    for (size_t i = 0; i < seen.size(); ++i)
      if (seen[i]->GetName() == group->GetName()) {
        repeats.push_back({group, static_cast<int>(seen.size()) + 1, static_cast<int>(i) + 1});
        break;
      }
    seen.push_back(group);
  }
  return repeats;
}

std::string RepeatedGroupProblem(const RepeatedGroup& repeat) {
  return "group " + std::to_string(repeat.number) + " has the name of group " + std::to_string(repeat.firstNumber) +
         "; groups are found by name, so it would never be installed";
}

std::vector<PictureEntry> PackedPictures(const CInstallProject& project) {
  std::vector<PictureEntry> pictures;
  int tableNumber = 0;
  for (const CBitmapTable* table : project.GetBitmapTables()) {
    ++tableNumber;
    if (!table) continue;
    int entryNumber = 0;
    for (const CIDBitmap* bitmap : table->GetEntries()) {
      ++entryNumber;
      if (!bitmap) continue;
      const CZipFileIndexObject& picture = bitmap->GetPicture();
      if (picture.GetSourcePath().empty() && picture.GetOffset() < 0) continue;
      pictures.push_back({table, tableNumber, bitmap, entryNumber});
    }
  }
  std::map<std::pair<std::wstring, int32_t>, int> seen;
  for (const PictureEntry& p : pictures) ++seen[{p.table->GetName(), p.bitmap->GetId()}];
  for (PictureEntry& p : pictures) p.repeated = seen[{p.table->GetName(), p.bitmap->GetId()}] > 1;
  return pictures;
}

bool IsPacked(const PictureEntry& p) { return p.bitmap->GetPicture().GetOffset() >= 0; }

std::string PictureLabel(const PictureEntry& p) {
  std::string label =
      "bitmap table \"" + zor::Printable(p.table->GetName()) + "\": picture " + std::to_string(p.bitmap->GetId());
  if (p.repeated)
    label += " (entry " + std::to_string(p.entryNumber) + " of table " + std::to_string(p.tableNumber) + ")";
  return label;
}

PackedTotals CountPacked(const std::vector<const CExtractFileList*>& groups) {
  PackedTotals totals;
  for (const CExtractFileList* group : groups)
    for (const CNode* node : PreOrder(group->GetTree().GetRoot()))
      if (const CZipFileIndexObject* item = FileItemOf(node)) {
        ++totals.files;
        totals.packedBytes += static_cast<uint64_t>(std::max(0, item->GetPackedSize()));
      }
  return totals;
}

}  // namespace zorpack
