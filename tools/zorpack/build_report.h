// What zorpack build shows while and after it packs: the progress line, a
// line per file and the build log's lines with -v, and the --json report.
// Kept apart from the command, which only decides what to build.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/build.h"
#include "engine/log_system.h"
#include "model/install_project.h"
#include "tools/json_input.h"
#include "tools/zorpack/commands.h"
#include "tools/zorpack/package_streams.h"
#include "tools/zorpack/progress.h"

namespace zorpack {

// One file the builder packs, in the order it packs them: the groups'
// files, then the bitmap tables' pictures.
struct PackedFile {
  std::wstring group;
  std::wstring treePath;  // as TreePath names it
  const CZipFileIndexObject* item;
  uint64_t size;  // of the source, before packing
  std::optional<PictureEntry> picture;  // set for a picture, which is in no group
  std::string label;                    // how a person finds it: its group and path, or its table and id
};
std::vector<PackedFile> FilesToPack(CInstallProject& project);

// The map of the stored paths that the options ask for (their explicit
// maps; the reproducible ones), or none.
zor::StoredPathMap StoredPathsFor(const BuildOptions& options);

// Watches one build: give Callback and this to CMyBuild::Build.
class BuildWatch {
 public:
  BuildWatch(std::vector<PackedFile> files, const ConsoleOptions& console, std::ostream& lines, std::ostream& err);
  static void Callback(int32_t code, void* data, void* self);
  // A log for the builder that writes to `path` and, with -v, echoes every
  // line.
  zor::CAbstractLogSystem* MakeLog(const std::wstring& path);
  void Finish() { m_progress.Finish(); }
  const std::vector<PackedFile>& Files() const { return m_files; }

 private:
  void On(int32_t code, void* data);

  std::vector<PackedFile> m_files;
  ConsoleOptions m_console;
  std::ostream& m_lines;
  ProgressDisplay m_progress;
  size_t m_next = 0;
  bool m_atFile = false;  // the file reported now is m_files[m_next]
  std::map<int32_t, const PackedFile*> m_streamOwners;  // by offset: the file packed first there
};

// The --json report of a finished build. `sha256` is the package's.
zor::Json BuildReport(const std::string& package, int64_t packageSize, const std::string& sha256,
                      CInstallProject& project, const zor::CMyBuild& builder, const std::vector<PackedFile>& files);

// The SHA-256 of a file read through the current host, and its size; empty
// when it cannot be read.
std::string FileSha256(const std::wstring& path, int64_t* size);

}  // namespace zorpack
