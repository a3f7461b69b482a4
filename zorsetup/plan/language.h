// Which of the project's languages an installation speaks, and which file
// groups that language brings.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/archive.h"
#include "model/prelang.h"

class CBitmapTable;
class CStringTable;

namespace zor {

struct LanguageChoice {
  enum class Match {
    kExact,    // the language asked for (or the system's) is one of the project's
    kPrimary,  // a language of the project with the same primary language
    kFirst,    // none fits: the project's first language
    kNone,     // the project declares no language; `id` is the one asked for
  };
  int requested = 0;  // /LANG= or the system's language
  int id = 0;
  std::wstring name;  // as the project stores it
  Match match = Match::kNone;
};

// Exact identifier first, then the first language with the same primary
// language (the low 10 bits), then the project's first language.
LanguageChoice ChooseLanguage(const CTypedPtrList<CPreLang>& languages, int requested);

// Why /LANG=`requested` cannot be honoured: the project declares languages
// and neither that one nor one of its primary language is among them. The
// message names the value and the languages the package has. Nothing when
// no language was asked for, the project has it, or declares none.
std::optional<std::wstring> RequestedLanguageRefusal(const CTypedPtrList<CPreLang>& languages,
                                                     std::optional<int> requested);

// The name a file group has when it is meant for `languageName` alone: the
// name without its region in parentheses and without the blanks around it
// ("German" for "German (Standard) ").
std::wstring LanguageGroupName(const std::wstring& languageName);

// True when `group` is named for `language`: by LanguageGroupName or by the
// identifier in decimal ("1031").
bool IsGroupNamedFor(const std::wstring& group, const CPreLang& language);

// The string table that speaks `language`: the one of that identifier,
// else the first of the same primary language; null when none does.
const CStringTable* StringTableFor(const CTypedPtrList<CStringTable>& tables, int language);

// The bitmap table the wizard draws its pictures from. A table has a name
// and no language: it is the language's when its name is the language's
// group name or identifier, alone or followed by a blank ("German",
// "German Bitmap", "1031 pictures"); the first such table, else the
// project's first table. A `languageId` of 0 or less is no language (the
// project declares none): the first table. Null when there is none.
const CBitmapTable* BitmapTableFor(const CTypedPtrList<CBitmapTable>& tables, int languageId,
                                   const std::wstring& languageName);

}  // namespace zor
