#include "tools/zorpack/build_report.h"

#include "common/sha256.h"
#include "common/wstr.h"
#include "platform/absolute_path.h"
#include "platform/system.h"
#include "tools/printable.h"
#include "tools/zorpack/package_streams.h"
#include "tools/zorpack/path_prefix_map.h"

namespace zorpack {
namespace {

// The build log, echoed on a stream with -v.
class EchoingLog : public zor::CMyLogSystem {
 public:
  EchoingLog(ProgressDisplay* progress, std::ostream* lines) : m_progress(progress), m_lines(lines) {}
  void Write(const std::wstring& line) override {
    CMyLogSystem::Write(line);
    if (!line.empty()) m_progress->Line(*m_lines, "log: " + zor::Printable(line));
  }

 private:
  ProgressDisplay* m_progress;
  std::ostream* m_lines;
};

}  // namespace

std::vector<PackedFile> FilesToPack(CInstallProject& project) {
  std::vector<PackedFile> files;
  zor::FileSystem& sysFiles = zor::Sys().files();
  auto sourceSize = [&](const std::wstring& source) {
    std::unique_ptr<zor::File> file = sysFiles.OpenFile(
        source, zor::FileAccess::kRead, zor::kShareRead | zor::kShareWrite, zor::FileCreate::kOpenExisting);
    int64_t size = file ? file->Size() : 0;
    return static_cast<uint64_t>(size < 0 ? 0 : size);
  };
  for (CExtractFileList* group : project.GetFileGroups())
    for (const CNode* node : PreOrder(group->GetTree().GetRoot())) {
      auto* item = DynamicDowncast<CZipFileIndexObject>(node->GetData());
      // As the builder chooses: leaves that are no system folder and have a
      // source.
      if (!item || item->GetPredefinedFlag() || node->HasChildren() || item->GetSourcePath().empty()) continue;
      if (sysFiles.DirectoryExists(item->GetSourcePath())) continue;
      PackedFile f{group->GetName(), TreePath(node), item, sourceSize(item->GetSourcePath()), std::nullopt, ""};
      f.label = "group \"" + zor::Printable(f.group) + "\": " + zor::Printable(f.treePath);
      files.push_back(std::move(f));
    }
  // The builder packs every picture that names a source, whatever its
  // kind, but for one whose source is not on this machine.
  for (const PictureEntry& p : PackedPictures(project)) {
    const CZipFileIndexObject& item = p.bitmap->GetPicture();
    if (item.GetSourcePath().empty() || sysFiles.DirectoryExists(item.GetSourcePath()) ||
        zor::PictureSourceAbsent(item))
      continue;
    files.push_back({p.table->GetName(), std::wstring(), &item, sourceSize(item.GetSourcePath()), p, PictureLabel(p)});
  }
  return files;
}

zor::StoredPathMap StoredPathsFor(const BuildOptions& options) {
  auto map = std::make_shared<PathPrefixMap>();
  for (const std::string& m : options.pathPrefixMaps) map->Add(m);  // checked on the command line
  if (options.reproducible) {
    // The description's folder alone, placed as the description was
    // loaded: the working folder would make the stored paths depend on
    // where the build was started.
    map->AddRelativeFolder(zor::FolderOf(zor::SystemPlace(zor::FromUtf8(options.project))));
    map->SetBackslashes(true);
  }
  if (map->Empty()) return nullptr;
  return [map](const std::wstring& path) { return map->Apply(path); };
}

BuildWatch::BuildWatch(std::vector<PackedFile> files, const ConsoleOptions& console, std::ostream& lines,
                       std::ostream& err)
    : m_files(std::move(files)), m_console(console), m_lines(lines), m_progress(err, console.progress, "Packing") {
  uint64_t bytes = 0;
  for (const PackedFile& f : m_files) bytes += f.size;
  m_progress.SetTotal(m_files.size(), bytes);
}

void BuildWatch::Callback(int32_t code, void* data, void* self) { static_cast<BuildWatch*>(self)->On(code, data); }

void BuildWatch::On(int32_t code, void* data) {
  if (code == zor::kProgressFileBegin) {
    // The index is packed last and is none of the files.
    m_atFile = m_next < m_files.size() && data &&
               m_files[m_next].item->GetSourcePath() == static_cast<const wchar_t*>(data);
  } else if (code == zor::kProgressFileStep) {
    if (m_atFile && data) m_progress.FileAt(m_files[m_next].size * static_cast<uint64_t>(*static_cast<int32_t*>(data)) / 100);
  } else if (code == zor::kProgressFileEnd && m_atFile) {
    const PackedFile& f = m_files[m_next++];
    m_atFile = false;
    m_progress.FileDone(f.size);
    // The first file of a stream has it to itself so far; a later one of
    // identical content was given that stream.
    const PackedFile& owner = *m_streamOwners.emplace(f.item->GetOffset(), &f).first->second;
    if (m_console.verbosity == Verbosity::kVerbose) {
      if (&owner != &f)
        m_progress.Line(m_lines, "packed " + f.label + " (" + std::to_string(f.size) + " bytes) as the stream of " +
                                     owner.label + ", whose content it has");
      else
        m_progress.Line(m_lines, "packed " + f.label + " (" + std::to_string(f.size) + " bytes, " +
                                     std::to_string(f.item->GetPackedSize()) + " packed)");
    }
  }
}

zor::CAbstractLogSystem* BuildWatch::MakeLog(const std::wstring& path) {
  zor::CMyLogSystem* log = m_console.verbosity == Verbosity::kVerbose ? new EchoingLog(&m_progress, &m_lines)
                                                                      : new zor::CMyLogSystem;
  log->SetLogFile(path);
  return log;
}

std::string FileSha256(const std::wstring& path, int64_t* size) {
  std::unique_ptr<zor::File> file = zor::Sys().files().OpenFile(path, zor::FileAccess::kRead, zor::kShareRead,
                                                                zor::FileCreate::kOpenExisting);
  if (!file) return std::string();
  zor::Sha256 hash;
  std::vector<char> buffer(1 << 16);
  int64_t total = 0;
  for (;;) {
    int64_t n = file->Read(buffer.data(), buffer.size());
    if (n < 0) return std::string();
    if (n == 0) break;
    hash.Update(buffer.data(), static_cast<size_t>(n));
    total += n;
  }
  *size = total;
  return zor::HexDigest(hash.Finish());
}

zor::Json BuildReport(const std::string& package, int64_t packageSize, const std::string& sha256,
                      CInstallProject& project, const zor::CMyBuild& builder, const std::vector<PackedFile>& files) {
  zor::Json report = zor::Json::object();
  report["package"] = zor::TextToJson(zor::FromUtf8(package));
  report["size"] = packageSize;
  report["sha256"] = sha256;
  report["engine"] = zor::TextToJson(project.GetProductInfo()->GetEnginePath());
  // Files and pictures apart: "files" and its totals were the groups'
  // files before pictures were reported, and scripts read them so.
  zor::Json list = zor::Json::array();
  zor::Json pictures = zor::Json::array();
  uint64_t size = 0, packed = 0, picturesSize = 0, picturesPacked = 0;
  for (const PackedFile& f : files) {
    zor::Json entry = zor::Json::object();
    if (f.picture) {
      entry["bitmapTable"] = zor::TextToJson(f.group);
      entry["tableNumber"] = f.picture->tableNumber;
      entry["picture"] = f.picture->bitmap->GetId();
      entry["entryNumber"] = f.picture->entryNumber;
    } else {
      entry["group"] = zor::TextToJson(f.group);
      entry["path"] = zor::TextToJson(f.treePath);
    }
    entry["source"] = zor::TextToJson(f.item->GetSourcePath());
    entry["size"] = f.size;
    entry["packedSize"] = f.item->GetPackedSize();
    entry["offset"] = f.item->GetOffset();
    (f.picture ? picturesSize : size) += f.size;
    (f.picture ? picturesPacked : packed) += static_cast<uint64_t>(f.item->GetPackedSize());
    (f.picture ? pictures : list).push_back(std::move(entry));
  }
  report["files"] = std::move(list);
  report["filesSize"] = size;
  report["filesPackedSize"] = packed;
  report["pictures"] = std::move(pictures);
  report["picturesSize"] = picturesSize;
  report["picturesPackedSize"] = picturesPacked;
  // Files of identical content stored once: their entries above share an
  // offset and a packed size.
  const zor::BuildSharing& sharing = builder.GetSharing();
  report["sharedStreams"] = sharing.streams;
  report["filesSharingStreams"] = sharing.files;
  report["bytesSaved"] = sharing.bytesSaved;
  if (builder.GetCount() > 0) {
    const zor::CFileTableEntry& index = builder.GetEntry(builder.GetCount() - 1);
    zor::Json entry = zor::Json::object();
    entry["name"] = zor::TextToJson(index.m_strName);
    entry["size"] = index.m_nExpandedSize;
    entry["packedSize"] = index.m_nPackedSize;
    entry["offset"] = index.m_nOffset;
    report["index"] = std::move(entry);
  }
  return report;
}

}  // namespace zorpack
