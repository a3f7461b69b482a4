#include "zorsetup/plan/language.h"

#include "common/wstr.h"
#include "model/bitmap_table.h"
#include "model/string_table.h"

namespace zor {

namespace {
std::wstring TrimBlanks(const std::wstring& text) {
  size_t first = text.find_first_not_of(L' ');
  if (first == std::wstring::npos) return std::wstring();
  size_t last = text.find_last_not_of(L' ');
  return text.substr(first, last - first + 1);
}
}  // namespace

LanguageChoice ChooseLanguage(const CTypedPtrList<CPreLang>& languages, int requested) {
  LanguageChoice choice;
  choice.requested = requested;
  choice.id = requested;
  auto take = [&](const CPreLang* lang, LanguageChoice::Match match) {
    choice.id = lang->GetLangId();
    choice.name = lang->GetName();
    choice.match = match;
    return choice;
  };
  for (const CPreLang* lang : languages)
    if (lang->GetLangId() == requested) return take(lang, LanguageChoice::Match::kExact);
  for (const CPreLang* lang : languages)
    if (lang->GetLangId() >= 0 && PrimaryLangId(lang->GetLangId()) == PrimaryLangId(requested))
      return take(lang, LanguageChoice::Match::kPrimary);
  if (languages.GetCount() > 0) return take(languages.GetAt(0), LanguageChoice::Match::kFirst);
  return choice;
}

std::optional<std::wstring> RequestedLanguageRefusal(const CTypedPtrList<CPreLang>& languages,
                                                     std::optional<int> requested) {
  if (!requested) return std::nullopt;
  const LanguageChoice choice = ChooseLanguage(languages, *requested);
  if (choice.match != LanguageChoice::Match::kFirst) return std::nullopt;
  std::wstring has;
  for (const CPreLang* l : languages) {
    if (!l) continue;
    has += (has.empty() ? L"" : L", ") + ToWString(l->GetLangId()) + L" (" + TrimBlanks(l->GetName()) + L")";
  }
  return L"/LANG=" + ToWString(*requested) + L" is not a language of this setup; it has " + has + L".";
}

std::wstring LanguageGroupName(const std::wstring& languageName) {
  size_t open = languageName.find(L'(');
  return TrimBlanks(open == std::wstring::npos ? languageName : languageName.substr(0, open));
}

bool IsGroupNamedFor(const std::wstring& group, const CPreLang& language) {
  if (group.empty()) return false;
  if (language.GetLangId() >= 0 && group == ToWString(language.GetLangId())) return true;
  return group == LanguageGroupName(language.GetName());
}

const CStringTable* StringTableFor(const CTypedPtrList<CStringTable>& tables, int language) {
  const CStringTable* primary = nullptr;
  for (const CStringTable* table : tables) {
    if (!table) continue;
    if (static_cast<int>(table->GetLanguage()) == language) return table;
    if (!primary &&
        PrimaryLangId(static_cast<int>(table->GetLanguage())) == PrimaryLangId(language))
      primary = table;
  }
  return primary;
}

namespace {

bool IsTableFor(const std::wstring& tableName, int languageId, const std::wstring& languageName) {
  for (const std::wstring& name : {LanguageGroupName(languageName), ToWString(languageId)}) {
    if (name.empty() || tableName.size() < name.size()) continue;
    if (!EqualsNoCase(std::wstring_view(tableName).substr(0, name.size()), name)) continue;
    if (tableName.size() == name.size() || tableName[name.size()] == L' ') return true;
  }
  return false;
}

}  // namespace

const CBitmapTable* BitmapTableFor(const CTypedPtrList<CBitmapTable>& tables, int languageId,
                                   const std::wstring& languageName) {
  if (languageId > 0)
    for (const CBitmapTable* t : tables)
      if (t && IsTableFor(t->GetName(), languageId, languageName)) return t;
  for (const CBitmapTable* t : tables)
    if (t) return t;
  return nullptr;
}

}  // namespace zor
