#include "zorsetup/run/package.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/wstr.h"
#include "engine/expand_stream.h"
#include "engine/pe_header.h"
#include "engine/system_error.h"
#include "model/install_project.h"

namespace zor {

namespace {

void EveryItem(CNode* node, const std::function<void(const CZipFileIndexObject&)>& visit) {
  if (!node) return;
  if (auto* item = DynamicDowncast<CZipFileIndexObject>(node->GetData())) visit(*item);
  for (int i = 0; i < node->GetChildCount(); ++i) EveryItem(node->GetChild(i), visit);
}

}  // namespace

bool EnginePackage::Open(const std::wstring& path, std::wstring* problem) {
  std::lock_guard<std::mutex> lock(reading_);
  long error = kErrSuccess;
  // Read sharing only: nobody writes, renames or deletes the package while
  // the run holds it.
  std::unique_ptr<File> file =
      Sys().files().OpenFile(path, FileAccess::kRead, kShareRead, FileCreate::kOpenExisting, &error);
  int32_t r = extract_.Open(std::move(file));
  if (r == kResultOk) return true;
  std::wstring shown = Sys().paths().ShownPath(path);
  switch (r) {
    case kResultCannotOpen:
      *problem = L"The setup cannot read its own file " + shown + L": " +
                 SystemErrorText(error == kErrSuccess ? kErrFileNotFound : error);
      break;
    case kResultEmptyPackage:
      *problem = L"The setup " + shown + L" carries an empty package.";
      break;
    case kResultCannotCreate:
      *problem = L"The package of " + shown + L" is damaged: its project cannot be read.";
      break;
    default:
      *problem = L"The setup " + shown + L" carries no package, or a damaged one.";
      break;
  }
  return false;
}

bool EnginePackage::Expand(const CZipFileIndexObject& item, File& out, const Progress& progress,
                           ExpandFailure* failure) {
  std::lock_guard<std::mutex> lock(reading_);
  *failure = ExpandFailure();
  File* package = extract_.GetPackage();
  if (item.GetOffset() < 0) {
    failure->fault = StreamFault::kNoStream;
    return false;
  }
  if (!package) {
    failure->fault = StreamFault::kUnreadable;
    return false;
  }
  const int32_t packed = item.GetPackedSize();
  ExpandOptions options{extract_.GetFileLimit(), {}};
  if (progress)
    options.progress = [&progress, packed](int32_t percent) { progress(static_cast<int64_t>(packed) * percent / 100); };
  ExpandResult expanded = ExpandStream(zip_, {*package, item.GetOffset(), packed}, out, options);
  if (expanded.ok) return true;
  failure->fault = expanded.fault;
  failure->detail = std::move(expanded.detail);
  if (failure->fault == StreamFault::kNone)
    failure->error = out.LastError() == kErrSuccess ? kErrIoDevice : out.LastError();
  return false;
}

int64_t EnginePackage::EngineLength() {
  int64_t first = INT64_MAX;
  for (int i = 0; i < extract_.GetCount(); ++i) first = std::min<int64_t>(first, extract_.GetEntry(i).m_nOffset);
  for (CExtractFileList* group : Project().GetFileGroups())
    EveryItem(group->GetTree().GetRoot(), [&first](const CZipFileIndexObject& item) {
      if (!item.GetFolderFlag() && item.GetOffset() >= 0) first = std::min<int64_t>(first, item.GetOffset());
    });
  return first == INT64_MAX ? 0 : first;
}

std::wstring ExpandFailureText(const std::wstring& target, const ExpandFailure& failure) {
  std::wstring shown = Sys().paths().ShownPath(target);
  switch (failure.fault) {
    case StreamFault::kNone:
      return L"could not write " + shown + L": " + SystemErrorText(failure.error);
    case StreamFault::kNoStream:
      return L"the package holds no content for " + shown;
    case StreamFault::kUnreadable:
      return L"the package cannot be read where " + shown + L" is stored";
    case StreamFault::kDamaged:
      return L"the package is damaged in " + shown +
             (failure.detail.empty() ? std::wstring() : L" (" + FromUtf8(failure.detail) + L")");
    case StreamFault::kCutShort:
      return L"the package ends inside " + shown;
    case StreamFault::kTooLong:
      return L"the package's content for " + shown + L" runs on past any file's length";
  }
  return L"could not unpack " + shown;
}

bool EnginePackage::CopyEngine(File& out, long* error) {
  const int64_t length = EngineLength();
  std::lock_guard<std::mutex> lock(reading_);
  File* in = extract_.GetPackage();
  if (!in) return *error = kErrInvalidHandle, false;
  if (length <= 0 || in->Size() < length || in->Seek(0, SeekFrom::kBegin) != 0)
    return *error = kErrInvalidFunction, false;
  // The engine is small; held whole so its header can be mended before a
  // byte is written.
  std::string image(static_cast<size_t>(length), '\0');
  for (size_t done = 0; done < image.size();) {
    int64_t got = in->Read(image.data() + done, image.size() - done);
    if (got <= 0) return *error = in->LastError() == kErrSuccess ? kErrIoDevice : in->LastError(), false;
    done += static_cast<size_t>(got);
  }
  // A package signed after the build names its signature, past the package,
  // in the engine's header; the copy ends before it, so it names none.
  DropCertificateTable(&image);
  if (out.Write(image.data(), image.size()) != static_cast<int64_t>(image.size()))
    return *error = out.LastError() == kErrSuccess ? kErrDiskFull : out.LastError(), false;
  return true;
}

}  // namespace zor
