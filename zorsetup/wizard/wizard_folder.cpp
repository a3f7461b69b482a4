// The folder page's facts: the folder, the room the product needs there
// for the chosen language, the room the drive has, and the folder rule's
// refusal in the chosen language's words.
#include "common/wstr.h"
#include "engine/expand_stream.h"
#include "zorsetup/run/requirements.h"
#include "zorsetup/wizard/wizard_state.h"

namespace zor {

std::wstring ShownSize(uint64_t bytes, const std::wstring& decimalSeparator, const std::wstring& units) {
  // The language's four words for the units ("Ko Mo Go To"); a text that
  // does not give all four is a mistake of the table: English's then.
  std::vector<std::wstring> words;
  for (size_t at = 0; at < units.size();) {
    size_t end = units.find(L' ', at);
    if (end == std::wstring::npos) end = units.size();
    if (end > at) words.push_back(units.substr(at, end - at));
    at = end + 1;
  }
  if (words.size() != 4) words = {L"KB", L"MB", L"GB", L"TB"};
  uint64_t unit = 1024, tenths = 0;
  size_t index = 0;
  for (;;) {
    // Tenths, rounded up, so a page never promises less room than is
    // needed; whole units and the rest apart, so no product overflows.
    tenths = bytes / unit * 10 + (bytes % unit * 10 + unit - 1) / unit;
    if (tenths < 10240 || index == 3) break;
    unit *= 1024;
    ++index;
  }
  return ToWString(static_cast<long long>(tenths / 10)) + decimalSeparator +
         ToWString(static_cast<long long>(tenths % 10)) + L" " + words[index];
}

std::wstring WizardSession::Size(uint64_t bytes) const {
  return ShownSize(bytes, Text(WizardText::kDecimalSeparator), Text(WizardText::kSizeUnits));
}

namespace {

WizardText RefusalTextId(FolderRule rule) {
  switch (rule) {
    case FolderRule::kQualified:
      return WizardText::kFolderNotFullPath;
    case FolderRule::kName:
      return WizardText::kFolderBadName;
    case FolderRule::kRoot:
      return WizardText::kFolderDriveRoot;
    case FolderRule::kLength:
      return WizardText::kFolderTooLong;
    case FolderRule::kSystemFolder:
      return WizardText::kFolderSystemFolder;
    case FolderRule::kHoldsSystemFolder:
      return WizardText::kFolderHoldsSystemFolder;
    case FolderRule::kMade:
      break;
  }
  return WizardText::kFolderUnusable;
}

// The files the plan installs, each stream expanded once into nothing but
// a count: the package records no expanded sizes, and what a file needs on
// the disk is what it expands to.
uint64_t BytesNeeded(WizardSession::State& s) {
  uint64_t total = 0;
  for (const PlannedFile& file : s.plan.files) {
    if (!file.item) continue;
    int64_t at = file.item->GetOffset();
    auto known = s.expandedSizes.find(at);
    if (known == s.expandedSizes.end()) {
      CountingFile counter;
      ExpandFailure failure;
      if (!s.package.Expand(*file.item, counter, nullptr, &failure)) s.Log(ExpandFailureText(file.target, failure));
      known = s.expandedSizes.emplace(at, static_cast<uint64_t>(counter.Size())).first;
    }
    total += known->second;
  }
  return total;
}

}  // namespace

FolderFacts WizardSession::Folder() const {
  State& s = *s_;
  FolderFacts facts;
  if (!s.open) return facts;
  facts.folder = s.unusableFolder ? *s.unusableFolder : s.plan.installFolder;
  facts.bytesNeeded = BytesNeeded(s);
  facts.bytesFree = DriveFreeBytes(facts.folder);
  const WizardTextArgs args = {{L"[Folder]", facts.folder},
                               {L"[SpaceNeeded]", Size(facts.bytesNeeded)},
                               {L"[SpaceFree]", facts.bytesFree ? Size(*facts.bytesFree) : std::wstring()}};
  facts.neededLine = Text(WizardText::kFolderSpaceNeeded, args);
  facts.freeLine = Text(facts.bytesFree ? WizardText::kFolderSpaceFree : WizardText::kFolderSpaceFreeUnknown, args);
  if (s.unusableFolder) {
    facts.refusal = Text(WizardText::kFolderNotFullPath, args);
  } else if (std::optional<FolderRefusal> refusal = InstallFolderRefusal(s.plan)) {
    WizardTextArgs withDetail = args;
    withDetail.push_back({L"[Detail]", refusal->detail});
    facts.refusal = Text(RefusalTextId(refusal->rule), withDetail);
  } else if (facts.bytesFree && *facts.bytesFree < facts.bytesNeeded) {
    facts.refusal = Text(WizardText::kFolderNoSpace, args);
  }
  return facts;
}

FolderFacts WizardSession::SetFolder(const std::wstring& folder) {
  if (s_->installed) {
    s_->Log(L"the folder stays " + s_->installed->folder + L": the product is installed there");
  } else {
    s_->folderChoice = folder;
    s_->MakePlan();
  }
  return Folder();
}

}  // namespace zor
