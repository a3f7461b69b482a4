// The session's words and pictures: texts by number from the chosen
// language's string table, the licence and information texts and the
// pictures from the package.
#include <algorithm>

#include "common/wstr.h"
#include "engine/expand_stream.h"
#include "engine/paths.h"
#include "model/bitmap_table.h"
#include "model/install_project.h"
#include "model/string_table.h"
#include "zorsetup/plan/language.h"
#include "zorsetup/plan/placeholders.h"
#include "zorsetup/plan/plan_parts.h"
#include "zorsetup/plan/wizard_texts.h"
#include "zorsetup/wizard/package_text.h"
#include "zorsetup/wizard/wizard_state.h"

namespace zor {

const CStringTable* WizardSession::State::StringTable() const {
  return StringTableFor(const_cast<EnginePackage&>(package).Project().GetStringTables(), language);
}

std::optional<std::wstring> WizardSession::State::TableText(int id) const {
  if (keptTexts) {
    auto kept = keptTexts->find(id);
    return kept == keptTexts->end() ? std::nullopt : std::optional<std::wstring>(kept->second);
  }
  const CStringTable* table = StringTable();
  if (!table) return std::nullopt;
  for (const CIDString* entry : table->GetEntries())
    if (entry && entry->GetId() == id) return entry->GetText();
  return std::nullopt;
}

std::wstring WizardSession::Text(WizardText id) const { return Text(id, {}); }

std::wstring WizardSession::Text(WizardText id, const WizardTextArgs& args) const {
  const State& s = *s_;
  Placeholders known;
  // A page's own placeholders mean nothing where the page does not give
  // them, yet are no fault of the text: they stay empty there.
  for (const std::wstring& keyword : WizardTextKeywords()) known.Set(keyword, std::wstring());
  known.Set(L"[ProductName]", s.plan.productName);
  known.Set(L"[ProductVersion]", s.plan.productVersion);
  known.Set(L"[Company]", s.plan.company);
  known.Set(L"[UserName]", s.userName);
  known.Set(L"[Organisation]", s.organisation);
  known.Set(L"[InstallFolder]", s.plan.installFolder);
  known.Set(L"[Language]", ToWString(s.language));
  known.Set(L"[InstalledVersion]", s.installed ? s.installed->version : std::wstring());
  for (const auto& [keyword, value] : args) known.Set(keyword, value);
  const std::wstring english = BuiltInWizardText(id);
  std::string problem;
  if (std::optional<std::wstring> own = s.TableText(static_cast<int>(id))) {
    if (std::optional<std::wstring> text = known.Expand(*own, &problem)) return *text;
    s.Log(L"text " + ToWString(static_cast<int>(id)) + L" of language " + ToWString(s.language) +
          L" is shown in English: " + FromUtf8(problem));
  }
  if (std::optional<std::wstring> text = known.Expand(english, &problem)) return *text;
  return english;
}

std::optional<std::string> WizardSession::State::Read(const CZipFileIndexObject& item, size_t limit,
                                                      const std::wstring& what) {
  MemoryWriteFile out(0, limit);
  ExpandFailure failure;
  if (item.GetOffset() < 0 || item.GetPackedSize() <= 0) {
    Log(what + L" is not in the package");
    return std::nullopt;
  }
  if (package.Expand(item, out, nullptr, &failure)) return std::move(out.Bytes());
  Log(out.Overflowed() ? what + L" is larger than " + ShownSize(limit, L".", BuiltInWizardText(WizardText::kSizeUnits)) + L" and is not shown"
                     : ExpandFailureText(what, failure));
  return std::nullopt;
}

const PlannedFile* WizardSession::State::NamedFile(WizardText id) const {
  std::optional<std::wstring> named = TableText(static_cast<int>(id));
  if (!named || named->empty()) return nullptr;
  std::wstring path;
  std::string problem;
  if (const PlannedFile* file = FileNamedByText(plan, *named, &path, &problem)) return file;
  if (path.empty())
    Log(L"text " + ToWString(static_cast<int>(id)) + L" names no file of the package: " + FromUtf8(problem));
  else
    Log(L"text " + ToWString(static_cast<int>(id)) + L" names " + path + L", which is no file this language installs");
  return nullptr;
}

namespace {

std::wstring ReadPackageText(WizardSession::State& s, WizardText id) {
  const PlannedFile* file = s.NamedFile(id);
  if (!file || !file->item) return {};
  std::optional<std::string> bytes = s.Read(*file->item, kMaxPackageTextBytes, file->target);
  return bytes ? DecodePackageText(*bytes) : std::wstring();
}

std::wstring PackageText(WizardSession::State& s, WizardText id) {
  if (!s.open) return {};
  auto key = std::make_pair(s.language, static_cast<int>(id));
  auto known = s.packageTexts.find(key);
  if (known != s.packageTexts.end()) return known->second;
  std::wstring text = ReadPackageText(s, id);
  if (text.empty())
    s.Log(std::wstring(id == WizardText::kLicenseFile ? L"the licence page" : L"the information page") +
          L" is left out for language " + ToWString(s.language) + L": it has no text");
  return s.packageTexts[key] = text;
}

}  // namespace

std::wstring WizardSession::InformationText() const { return PackageText(*s_, WizardText::kInformationFile); }
std::wstring WizardSession::LicenseText() const { return PackageText(*s_, WizardText::kLicenseFile); }

std::vector<uint8_t> WizardSession::Picture(WizardPicture id) const {
  State& s = *s_;
  if (!s.open) return {};
  auto key = std::make_pair(s.language, static_cast<int>(id));
  auto known = s.pictures.find(key);
  if (known == s.pictures.end()) known = s.pictures.emplace(key, s.ReadPicture(id)).first;
  return known->second;
}

std::vector<uint8_t> WizardSession::State::ReadPicture(WizardPicture id) {
  State& s = *this;
  const WizardLanguage* spoken = nullptr;
  for (const WizardLanguage& l : s.languages)
    if (!spoken && l.id == s.language) spoken = &l;
  const CBitmapTable* chosen = BitmapTableFor(s.package.Project().GetBitmapTables(), spoken ? spoken->id : 0,
                                              spoken ? spoken->name : std::wstring());
  if (!chosen) return {};
  for (const CIDBitmap* entry : chosen->GetEntries()) {
    if (!entry || entry->GetId() != static_cast<int>(id)) continue;
    const std::wstring what = L"picture " + ToWString(static_cast<int>(id)) + L" of \"" + chosen->GetName() + L"\"";
    std::optional<std::string> bytes = s.Read(entry->GetPicture(), kMaxPictureBytes, what);
    if (!bytes) return {};
    std::vector<uint8_t> picture(bytes->begin(), bytes->end());
    std::string why;
    if (IsDrawableBitmap(picture, &why)) return picture;
    s.Log(what + L" is shown as the built-in one: " + FromUtf8(why));
    return {};
  }
  return {};
}

}  // namespace zor
