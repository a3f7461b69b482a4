// zorpack verify: every stream of a package checked against its index,
// without writing anything.
#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "common/wstr.h"
#include "engine/paths.h"
#include "engine/extract.h"
#include "engine/file_table.h"
#include "tools/json_input.h"
#include "tools/printable.h"
#include "tools/zorpack/commands.h"
#include "tools/zorpack/package_streams.h"

namespace zorpack {

namespace {

// One stream found good, for the overlap check.
struct Span {
  int64_t begin;
  int64_t end;
  size_t file;  // index into the checked files
};

struct Checked {
  // What the stream holds: the file table's own (the project index and any
  // other entry), a file of a group (or a group or folder that cannot be
  // made), a picture of a bitmap table.
  enum Kind { kTableStream, kGroupFile, kPicture };
  Kind kind = kTableStream;
  std::string label;
  std::string problem;  // empty while the file is good
  // A picture entry without a stream: valid, the setup shows its built-in
  // picture; `problem` is set only when --strict asks for every picture.
  bool notPacked = false;
  // For --json: the group and the path in its tree, the file table entry's
  // name, or the bitmap table's name (in `group`) and the picture's id.
  std::wstring group, path, entry;
  int tableNumber = 0, entryNumber = 0;
  int32_t pictureId = 0;
  uint64_t size = 0;
  int64_t packed = 0;
  // A group's file or a packed picture: where its stream starts, and how
  // many such entries use that stream (the builder stores files of
  // identical content once).
  int64_t offset = -1;
  size_t sharedBy = 1;
};

// A node of a group, named by its group and its path in the tree.
Checked GroupEntry(const CExtractFileList& group, const CNode* node, std::string problem) {
  Checked c;
  c.group = group.GetName();
  c.path = TreePath(node);
  c.kind = Checked::kGroupFile;
  c.label = "group \"" + zor::Printable(c.group) + "\": " + zor::Printable(c.path);
  c.problem = std::move(problem);
  return c;
}

zor::Json CheckedToJson(const Checked& c) {
  zor::Json j = zor::Json::object();
  switch (c.kind) {
    case Checked::kGroupFile:
      j["group"] = zor::TextToJson(c.group);
      j["path"] = zor::TextToJson(c.path);
      break;
    case Checked::kPicture:
      j["bitmapTable"] = zor::TextToJson(c.group);
      j["tableNumber"] = c.tableNumber;
      j["picture"] = c.pictureId;
      j["entryNumber"] = c.entryNumber;
      j["packed"] = !c.notPacked;
      if (c.notPacked) j["source"] = zor::TextToJson(c.path);
      break;
    case Checked::kTableStream:
      j["entry"] = zor::TextToJson(c.entry);
      break;
  }
  j["ok"] = c.problem.empty();
  if (!c.problem.empty()) j["problem"] = c.problem;
  else if (!c.notPacked) {
    j["size"] = c.size;
    j["packedSize"] = c.packed;
  }
  if (c.sharedBy > 1) j["sharedBy"] = c.sharedBy;
  return j;
}

std::string LengthMismatch(const StreamCheck& c, int32_t packedSize) {
  return "its stream is " + std::to_string(c.packedBytes) + " bytes long, but the index records " +
         std::to_string(packedSize);
}

// The builder gives a stream to one file, or to several files of identical
// content that then record the very same stream. Any other two nodes
// sharing bytes means the index has been tampered with or damaged.
void MarkOverlaps(std::vector<Span> spans, std::vector<Checked>& files) {
  std::sort(spans.begin(), spans.end(),
            [](const Span& a, const Span& b) { return a.begin != b.begin ? a.begin < b.begin : a.file < b.file; });
  const Span* reach = nullptr;  // the span reaching furthest so far
  for (const Span& s : spans) {
    const bool same = reach && s.begin == reach->begin && s.end == reach->end;
    if (reach && s.begin < reach->end && !same) {
      Checked& later = files[s.file];
      if (later.problem.empty()) later.problem = "its stream overlaps that of " + files[reach->file].label;
    }
    if (!reach || s.end > reach->end) reach = &s;
  }
}

// The files and pictures a run expands, and their packed bytes, as the
// index records them: the totals of the progress line.
PackedTotals ToCheck(const CInstallProject& project) {
  std::vector<const CExtractFileList*> all;
  for (const CExtractFileList* group : project.GetFileGroups()) all.push_back(group);
  PackedTotals totals = CountPacked(all);
  for (const PictureEntry& p : PackedPictures(project)) {
    if (!IsPacked(p)) continue;
    ++totals.files;
    totals.packedBytes += static_cast<uint64_t>(std::max(0, p.bitmap->GetPicture().GetPackedSize()));
  }
  return totals;
}

// One run of the command: the file table's streams, then every group's,
// then the bitmap tables' pictures, then the report.
class VerifyRun {
 public:
  VerifyRun(const std::string& package, bool json, bool strict, const ConsoleOptions& console, std::ostream& out,
            std::ostream& err)
      : m_package(package), m_path(zor::FromUtf8(package)), m_json(json), m_strict(strict), m_console(console),
        m_out(out), m_err(err) {}

  int Execute() {
    long error = zor::kErrSuccess;
    std::unique_ptr<zor::File> file = zor::Sys().files().OpenFile(
        m_path, zor::FileAccess::kRead, zor::kShareRead | zor::kShareWrite, zor::FileCreate::kOpenExisting, &error);
    if (!file) {
      m_err << "zorpack: " << m_package << " " << OpenFailure(zor::kResultCannotOpen, zor::TrailerInfo(), m_path, error)
            << "\n";
      return kExitBadInput;
    }
    int exit = CheckTable(*file);
    if (exit != kExitOk) return exit;
    // The project is loaded from the very file just checked, which stays
    // open for the rest: a file put in its place meanwhile is never read.
    zor::CMyExtract extract;
    int32_t result = extract.Open(std::move(file));
    if (result != zor::kResultOk) {
      m_err << "zorpack: " << m_package << " " << OpenFailure(result) << "\n";
      return kExitBadInput;
    }
    {
      ProgressDisplay progress(m_err, m_console.progress, "Checking");
      const PackedTotals totals = ToCheck(*extract.GetProject());
      progress.SetTotal(totals.files, totals.packedBytes);
      CheckGroups(extract, progress);
      CheckPictures(*extract.GetProject(), *extract.GetPackage(), progress);
      progress.Finish();
    }
    MarkOverlaps(std::move(m_spans), m_files);
    CountSharing();
    return Report();
  }

 private:
  int CheckTable(zor::File& file);
  void CheckGroups(zor::CMyExtract& extract, ProgressDisplay& progress);
  // The pictures are no part of any group, so the extractor never meets
  // them; a setup expands one only when a page shows it. Each is expanded
  // here and held to the layout as a file is.
  void CheckPictures(const CInstallProject& project, zor::File& package, ProgressDisplay& progress);
  class Outcomes;
  // Holds a file's stream to the package's layout: within the packed
  // files, as long as the index records, shared with no other file.
  void CheckLayout(zor::File& package, const zor::ExtractOutcome& outcome, Checked* checked);
  // A stream that expanded whole, held to what the index records of it.
  void HoldToIndex(const CZipFileIndexObject& item, const StreamCheck& c, Checked* checked);
  // The stream at `offset` checked within the packed files, once however
  // many entries use it.
  const StreamCheck& CheckAt(zor::File& package, int64_t offset);
  // How many entries use each stream, and the streams more than one uses.
  void CountSharing();
  // The streams checked of that kind: pictures not packed are apart.
  size_t Count(Checked::Kind kind) const;
  size_t NotPacked() const;
  size_t Damaged() const;
  void PrintJson(size_t damaged) const;
  void PrintText() const;
  int Report() const;

  const std::string& m_package;
  const std::wstring m_path;
  const bool m_json;
  const bool m_strict;  // a picture without a stream is damage too
  const ConsoleOptions& m_console;
  std::ostream& m_out;
  std::ostream& m_err;
  std::vector<Checked> m_files;
  std::vector<Checked> m_badNames;  // folders and clashes: no stream of their own
  std::vector<Span> m_spans;
  std::map<int64_t, StreamCheck> m_streamChecks;  // by offset
  std::set<int64_t> m_packedCounted;  // streams whose packed bytes are in the totals
  size_t m_sharedStreams = 0;
  size_t m_sharingFiles = 0;
  int64_t m_filesEnd = 0;
  uint64_t m_expanded = 0;  // of the groups' files
  uint64_t m_packed = 0;
  uint64_t m_picturesExpanded = 0;
  uint64_t m_picturesPacked = 0;
  int m_groups = 0;
  int m_bitmapTables = 0;
};

int VerifyRun::CheckTable(zor::File& file) {
  zor::CFileTableEntry table[zor::kFileTableSlots];
  int32_t count = 0;
  zor::TrailerInfo trailer;
  int32_t result = zor::ReadFileTable(file, table, &count, &trailer);
  if (result != zor::kResultOk) {
    m_err << "zorpack: " << m_package << " " << OpenFailure(result, trailer) << "\n";
    return kExitBadInput;
  }
  // The file streams lie before the table's own streams (the project index).
  m_filesEnd = trailer.tableStart;
  for (int i = 0; i < count; ++i) m_filesEnd = std::min<int64_t>(m_filesEnd, table[i].m_nOffset);
  for (int i = 0; i < count; ++i) {
    const zor::CFileTableEntry& entry = table[i];
    StreamCheck c = i == 0 ? CheckStream(file, entry.m_nOffset, trailer.tableStart, zor::kMaxIndexBytes,
                                         "a project index")
                           : CheckStream(file, entry.m_nOffset, trailer.tableStart);
    std::string problem = c.problem;
    if (c.ok && c.packedBytes != entry.m_nPackedSize) problem = LengthMismatch(c, entry.m_nPackedSize);
    if (c.ok && problem.empty() && c.expandedBytes != static_cast<uint64_t>(static_cast<uint32_t>(entry.m_nExpandedSize)))
      problem = "it expands to " + std::to_string(c.expandedBytes) + " bytes, but the file table records " +
                std::to_string(entry.m_nExpandedSize);
    if (i == 0 && !problem.empty()) {
      // Without its index nothing else in the package can be found.
      m_err << "zorpack: " << m_package << ": the project index is damaged: " << problem << "\n";
      return kExitBadInput;
    }
    if (c.ok) m_spans.push_back({entry.m_nOffset, entry.m_nOffset + c.packedBytes, m_files.size()});
    Checked checked;
    checked.label = i == 0 ? "project index" : "file table entry " + zor::Printable(entry.m_strName);
    checked.problem = problem;
    checked.entry = entry.m_strName;
    checked.size = c.expandedBytes;
    checked.packed = c.packedBytes;
    m_files.push_back(checked);
  }
  return kExitOk;
}

// The extractor's check-only run decides what a real extraction would
// refuse (names, clashes, streams that do not expand whole); the streams it
// expands whole are then held to the layout of the package.
class VerifyRun::Outcomes : public zor::CExtractObserver {
 public:
  Outcomes(VerifyRun& run, zor::File& package, ProgressDisplay& progress)
      : m_run(run), m_package(package), m_progress(progress) {}
  void OnOutcome(const zor::ExtractOutcome& o) override {
    const CExtractFileList& group = *o.group;
    if (o.IsFolder()) {
      if (!o.Arrived() && o.result != zor::ExtractResult::kBelowFailed)
        m_run.m_badNames.push_back(GroupEntry(group, o.node, OutcomeProblem(o)));
      return;
    }
    // Below a folder that cannot be made, a file's own stream is still
    // checked: the folder above is the damage and is reported once.
    const bool below = o.result == zor::ExtractResult::kBelowFailed || o.result == zor::ExtractResult::kNoAnchor;
    Checked checked = GroupEntry(group, o.node, below || o.Arrived() ? std::string() : OutcomeProblem(o));
    checked.offset = o.item->GetOffset();
    if (below || o.Arrived() || o.result == zor::ExtractResult::kDamagedStream)
      m_run.CheckLayout(m_package, o, &checked);
    m_run.m_files.push_back(checked);
    m_progress.FileDone(static_cast<uint64_t>(std::max(0, o.item->GetPackedSize())));
  }

 private:
  static std::string OutcomeProblem(const zor::ExtractOutcome& o) {
    using zor::ExtractResult;
    switch (o.result) {
      case ExtractResult::kRefusedName: return NodeNameProblem(*o.item);
      case ExtractResult::kClash:
        // Names Windows keeps apart that reach one file on this system (names
        // that are no valid Unicode lose what tells them apart here).
        if (o.earlier && !zor::IsWithinFolder(o.target, o.earlierTarget))
          return "its name reaches the file of " + zor::Printable(TreePath(o.earlier)) +
                 ": this system cannot keep the two names apart";
        return ClashProblem(NameClash{o.node, o.earlier});
      case ExtractResult::kDamagedStream: return StreamFaultProblem(o, zor::kMaxFileBytes);
      default: return "it would not be extracted";
    }
  }

  VerifyRun& m_run;
  zor::File& m_package;
  ProgressDisplay& m_progress;
};

void VerifyRun::CheckGroups(zor::CMyExtract& extract, ProgressDisplay& progress) {
  const CInstallProject& project = *extract.GetProject();
  zor::File* opened = extract.GetPackage();
  for (const RepeatedGroup& repeat : RepeatedGroupNames(project)) {
    Checked checked;
    checked.label = "group \"" + zor::Printable(repeat.group->GetName()) + "\"";
    checked.problem = RepeatedGroupProblem(repeat);
    checked.kind = Checked::kGroupFile;
    checked.group = repeat.group->GetName();
    m_badNames.push_back(checked);
  }
  Outcomes outcomes(*this, *opened, progress);
  extract.SetObserver(&outcomes);
  extract.SetCheckOnly(true);
  // Every group is checked by itself, as if it were the only one installed:
  // groups share folders, and a later one's file replaces an earlier one's.
  for (CExtractFileList* group : extract.GetProject()->GetFileGroups()) {
    ++m_groups;
    extract.ExtractFileList(opened, group, nullptr, nullptr);
  }
  extract.SetObserver(nullptr);
}

void VerifyRun::CheckPictures(const CInstallProject& project, zor::File& package, ProgressDisplay& progress) {
  for (const CBitmapTable* table : project.GetBitmapTables())
    if (table) ++m_bitmapTables;
  for (const PictureEntry& p : PackedPictures(project)) {
    const CZipFileIndexObject& item = p.bitmap->GetPicture();
    Checked checked;
    checked.kind = Checked::kPicture;
    checked.label = PictureLabel(p);
    checked.group = p.table->GetName();
    checked.tableNumber = p.tableNumber;
    checked.entryNumber = p.entryNumber;
    checked.pictureId = p.bitmap->GetId();
    if (!IsPacked(p)) {
      // Packages made elsewhere, and those built before pictures were
      // packed, name a picture file without carrying it.
      checked.notPacked = true;
      checked.path = item.GetSourcePath();
      if (m_strict) checked.problem = "it is not packed, and --strict asks for every picture";
      m_files.push_back(checked);
      continue;
    }
    checked.offset = item.GetOffset();
    const StreamCheck& c = CheckAt(package, item.GetOffset());
    if (c.ok)
      HoldToIndex(item, c, &checked);
    else
      checked.problem = c.problem;
    m_files.push_back(checked);
    progress.FileDone(static_cast<uint64_t>(std::max(0, item.GetPackedSize())));
  }
}

void VerifyRun::CheckLayout(zor::File& package, const zor::ExtractOutcome& outcome, Checked* checked) {
  const CZipFileIndexObject& item = *outcome.item;
  if (item.GetOffset() < 0) {
    checked->problem = "it has no packed stream";
    return;
  }
  const bool damaged = outcome.result == zor::ExtractResult::kDamagedStream;
  StreamCheck c;
  if (outcome.Arrived() && outcome.packed >= 0 && item.GetOffset() + outcome.packed <= m_filesEnd) {
    // The extractor expanded it whole and knows where it ended: no second
    // expansion. Any other stream is expanded again here for the reason
    // that names where it runs out of the packed files.
    c.ok = true;
    c.packedBytes = outcome.packed;
    c.expandedBytes = outcome.size;
    // A picture with this file's bytes records the same stream.
    m_streamChecks.emplace(item.GetOffset(), c);
  } else {
    c = CheckAt(package, item.GetOffset());
  }
  if (!c.ok) {
    // Where the stream runs out of the packed files, that is the more
    // telling reason; the extractor's verdict stands otherwise.
    checked->problem = c.problem;
    return;
  }
  if (damaged) return;
  HoldToIndex(item, c, checked);
}

void VerifyRun::HoldToIndex(const CZipFileIndexObject& item, const StreamCheck& c, Checked* checked) {
  const bool picture = checked->kind == Checked::kPicture;
  (picture ? m_picturesExpanded : m_expanded) += c.expandedBytes;
  // The package holds a shared stream once.
  if (m_packedCounted.insert(item.GetOffset()).second)
    (picture ? m_picturesPacked : m_packed) += static_cast<uint64_t>(c.packedBytes);
  checked->size = c.expandedBytes;
  checked->packed = c.packedBytes;
  if (c.packedBytes != item.GetPackedSize()) checked->problem = LengthMismatch(c, item.GetPackedSize());
  m_spans.push_back({item.GetOffset(), item.GetOffset() + c.packedBytes, m_files.size()});
}

const StreamCheck& VerifyRun::CheckAt(zor::File& package, int64_t offset) {
  auto known = m_streamChecks.find(offset);
  if (known == m_streamChecks.end())
    known = m_streamChecks.emplace(offset, CheckStream(package, offset, m_filesEnd)).first;
  return known->second;
}

void VerifyRun::CountSharing() {
  std::map<int64_t, size_t> users;
  for (const Checked& f : m_files)
    if (f.kind != Checked::kTableStream && !f.notPacked && f.offset >= 0) ++users[f.offset];
  for (Checked& f : m_files)
    if (f.kind != Checked::kTableStream && !f.notPacked && f.offset >= 0) f.sharedBy = users[f.offset];
  for (const auto& [offset, n] : users)
    if (n > 1) {
      ++m_sharedStreams;
      m_sharingFiles += n;
    }
}

size_t VerifyRun::Count(Checked::Kind kind) const {
  return static_cast<size_t>(std::count_if(m_files.begin(), m_files.end(),
                                           [kind](const Checked& f) { return f.kind == kind && !f.notPacked; }));
}

size_t VerifyRun::NotPacked() const {
  return static_cast<size_t>(
      std::count_if(m_files.begin(), m_files.end(), [](const Checked& f) { return f.notPacked; }));
}

size_t VerifyRun::Damaged() const {
  size_t damaged = m_badNames.size();
  for (const Checked& f : m_files)
    if (!f.problem.empty()) ++damaged;
  return damaged;
}

void VerifyRun::PrintJson(size_t damaged) const {
  zor::Json report = zor::Json::object();
  report["package"] = zor::TextToJson(m_path);
  zor::Json list = zor::Json::array();
  for (size_t i = 1; i < m_files.size(); ++i) list.push_back(CheckedToJson(m_files[i]));
  for (const Checked& f : m_badNames) list.push_back(CheckedToJson(f));
  report["files"] = std::move(list);
  // The old members count the groups' files alone, as they always have;
  // the pictures have their own.
  report["checked"] = Count(Checked::kGroupFile);
  report["groups"] = m_groups;
  report["size"] = m_expanded;
  report["packedSize"] = m_packed;
  report["pictures"] = Count(Checked::kPicture);
  report["bitmapTables"] = m_bitmapTables;
  report["picturesSize"] = m_picturesExpanded;
  report["picturesPackedSize"] = m_picturesPacked;
  report["notPacked"] = NotPacked();
  report["sharedStreams"] = m_sharedStreams;
  report["filesSharingStreams"] = m_sharingFiles;
  report["damaged"] = damaged;
  m_out << report.dump(2) << "\n";
}

// With -v every file, good ones too, once the overlap check has had its say.
void VerifyRun::PrintText() const {
  for (size_t i = 0; i < m_files.size(); ++i) {
    const Checked& f = m_files[i];
    if (!f.problem.empty())
      m_out << f.label << ": " << f.problem
            << (f.sharedBy > 1 ? " (a stream " + std::to_string(f.sharedBy) + " entries share)" : std::string())
            << "\n";
    else if (f.notPacked && m_console.verbosity != Verbosity::kQuiet)
      m_out << f.label << ": not packed (its source " << zor::Printable(f.path)
            << "); the setup shows its built-in picture\n";
    else if (m_console.verbosity == Verbosity::kVerbose && f.kind != Checked::kTableStream)
      m_out << f.label << ": good, " << f.size << " bytes from " << f.packed << " packed"
            << (f.sharedBy > 1 ? ", its stream shared by " + std::to_string(f.sharedBy) + " entries" : std::string())
            << "\n";
  }
  for (const Checked& f : m_badNames) m_out << f.label << ": " << f.problem << "\n";
}

int VerifyRun::Report() const {
  const size_t damaged = Damaged();
  if (m_json) PrintJson(damaged);
  else PrintText();
  if (!m_json && m_console.verbosity != Verbosity::kQuiet) {
    m_out << "Checked " << Plural(Count(Checked::kGroupFile), "file") << " in " << Plural(m_groups, "group") << ": "
          << m_expanded << " bytes from " << m_packed << " packed bytes; ";
    // A project without bitmap tables reads as it always has.
    if (m_bitmapTables > 0)
      m_out << Plural(Count(Checked::kPicture), "picture") << " in " << Plural(m_bitmapTables, "bitmap table") << ": "
            << m_picturesExpanded << " bytes from " << m_picturesPacked << " packed bytes; ";
    if (NotPacked() > 0) m_out << Plural(NotPacked(), "picture") << " not packed; ";
    // Checked once each, for all the entries that use them.
    if (m_sharedStreams > 0)
      m_out << m_sharingFiles << " entries share " << Plural(m_sharedStreams, "stream") << "; ";
    m_out << damaged << " damaged\n";
  }
  if (damaged > 0) {
    m_err << "zorpack: " << m_package << ": " << Plural(damaged, "damaged file") << "\n";
    return kExitBadInput;
  }
  return kExitOk;
}

}  // namespace

int VerifyPackage(const std::string& package, bool json, bool strict, const ConsoleOptions& console,
                  std::ostream& out, std::ostream& err) {
  return VerifyRun(package, json, strict, console, out, err).Execute();
}

}  // namespace zorpack
