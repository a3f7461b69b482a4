// Pieces shared by the reading and the writing side of project descriptions:
// the names of step kinds and registry types, the value forms of folders,
// languages and registry data, and building-machine paths.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/archive.h"
#include "model/component.h"
#include "model/object.h"
#include "model/predefined_folder.h"
#include "model/prelang.h"
#include "model/selectors.h"
#include "tools/json_input.h"

namespace zor {
namespace project_json {

// The archive loader refuses trees deeper than this, so a description must
// not make one; steps nested in components obey the same bound.
constexpr int kMaxDepth = 1000;

// Records are read and written through their member lists (model/members.h).
// These pieces are shared by both directions.

template <class T>
struct IsPtrList : std::false_type {};
template <class T>
struct IsPtrList<CTypedPtrList<T>> : std::true_type {};

// Calls `f` with `step` as the most derived class that has a member list of
// its own; the kinds that add nothing but their class are plain steps.
template <class Step, class F>
void WithStepClass(Step& step, F f) {
  CStreamObject* s = const_cast<CStreamObject*>(static_cast<const CStreamObject*>(&step));
  if (auto* admin = DynamicDowncast<CAdminSelect>(s)) return f(*admin);
  if (auto* os = DynamicDowncast<COSSelect>(s)) return f(*os);
  if (auto* lang = DynamicDowncast<CLangSelect>(s)) return f(*lang);
  if (auto* autoSel = DynamicDowncast<CAutoSelect>(s)) return f(*autoSel);
  if (auto* component = DynamicDowncast<CInstallCompent>(s)) return f(*component);
  f(*s);
}

// The work for each member of one record, done in the order a description
// shows them: the list order, but with the keys a record names in its
// DisplayOrder in the places those keys take, in the order named. Reading in
// that order too names the first of several faults as the document shows it.
class MemberActions {
 public:
  void Add(const char* key, std::function<void()> action) { m_actions.emplace_back(key, std::move(action)); }
  void SetOrder(std::initializer_list<const char*> keys) { m_order.assign(keys.begin(), keys.end()); }
  void Run();

 private:
  std::vector<std::pair<std::string, std::function<void()>>> m_actions;
  std::vector<std::string> m_order;
};

// Step kinds by class: "splash" is CSplashDlgObject and so on. Null or
// nullptr when there is none.
const char* StepKindName(const CRuntimeClass* cls);
const CRuntimeClass* StepKindClass(const std::string& name);
// Every kind name, for messages.
std::string StepKindList();

// Registry value types: a REG_* name, or the number when it has none.
Json RegistryTypeToJson(uint32_t type);
uint32_t RegistryTypeFromJson(const JsonValue& value);

// Registry data in its natural form for the type (a string for REG_SZ and
// REG_EXPAND_SZ, an array of strings for REG_MULTI_SZ, a number for REG_DWORD,
// REG_DWORD_BIG_ENDIAN and REG_QWORD). nullopt when the type has no natural
// form or the bytes do not fit it exactly; such data is written as hex.
std::optional<Json> RegistryDataToJson(uint32_t type, const std::vector<uint8_t>& data);
std::vector<uint8_t> RegistryDataFromJson(uint32_t type, const JsonValue& value);

// A predefined folder: its keyword when it is a row of the built-in table,
// else {"name": ..., "id": ...}.
Json FolderToJson(const CPreDefineFolder& folder);
// A keyword or an id of the built-in table, or {"name", "id"} as it is.
CPreDefineFolder FolderFromJson(const JsonValue& value);
bool IsDefaultFolder(const CPreDefineFolder& folder);

// A language: its identifier when the built-in list names it so (0 for any
// language), else {"name": ..., "id": ...}.
Json LanguageToJson(const CPreLang& lang);
CPreLang LanguageFromJson(const JsonValue& value);
bool IsDefaultLanguage(const CPreLang& lang);

// Flags are stored as integers: true and false for 1 and 0, the number
// otherwise.
Json FlagToJson(int32_t flag);

// Paths on the building machine. Absolute: a leading slash or backslash, or
// a drive letter and colon (so a Windows path stays absolute on Linux too).
bool IsAbsolutePath(const std::wstring& path);
// `path` joined to `base` unless it is absolute or `base` is empty. The
// separator follows the style of `base`.
std::wstring ResolvePath(const std::wstring& base, const std::wstring& path);
// `name` appended to the folder `folder`, whatever `name` looks like.
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name);

}  // namespace project_json
}  // namespace zor
