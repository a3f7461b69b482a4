// Description → project.
#include <algorithm>
#include <memory>
#include <set>

#include "common/wstr.h"
#include "engine/paths.h"
#include "model/bitmap_table.h"
#include "model/component.h"
#include "model/condition.h"
#include "model/file_list.h"
#include "model/install_project.h"
#include "model/registry.h"
#include "model/selectors.h"
#include "model/shortcut.h"
#include "model/string_table.h"
#include "platform/absolute_path.h"
#include "platform/system.h"
#include "tools/exclude_patterns.h"
#include "tools/file_io.h"
#include "tools/project_json.h"
#include "tools/project_json_detail.h"
#include "tools/step_command_json.h"
#include "tools/system_requirement_json.h"
#include "zorsetup/plan/product_id.h"

namespace zor {

using namespace project_json;

namespace {

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// "a \"splash\"", "an \"intro\"": the kind with its article, for messages.
std::string WithArticle(const std::string& kind) {
  bool vowel = !kind.empty() && std::string("aeiouAEIOU").find(kind[0]) != std::string::npos;
  return (vowel ? "an " : "a ") + Quoted(kind);
}

class Reader {
 public:
  Reader(std::wstring base, std::vector<std::wstring>* sourceFolders, std::vector<std::string>* warnings)
      : m_base(std::move(base)), m_sourceFolders(sourceFolders), m_warnings(warnings) {}

  // The pictures marked "required", by their place in `project` (the one
  // the reader filled).
  std::vector<PicturePlace> RequiredPictures(const CInstallProject& project) const;

  // A building-machine path, relative to the description's folder.
  std::wstring Path(const JsonValue& value) const { return ResolvePath(m_base, value.String()); }

  // Fills the listed members of `record` from `o`. `depth` is that of the
  // record among nested steps.
  template <class R>
  void ReadMembers(JsonObject& o, R& record, int depth) const;
  // Fills what a member holds from its description form.
  template <class M>
  void Fill(const JsonValue& value, M& target, int depth) const;
  // A new element of a list of records.
  template <class T>
  std::unique_ptr<T> Element(const JsonValue& value, int depth) const;

  std::unique_ptr<CStreamObject> Step(const JsonValue& value, int depth) const;
  std::unique_ptr<CRegistryValue> RegistryValue(const JsonValue& value) const;
  std::unique_ptr<CNode> TreeRoot(const JsonValue& value, const CShortCutTable*) const {
    return ShortcutNode(value, 0);
  }
  std::unique_ptr<CNode> TreeRoot(const JsonValue& value, const CExtractFileList*) const { return FileNode(value, 0); }
  void FileEntry(JsonObject& o, const std::string& kind, CZipFileIndexObject* item) const;
  std::unique_ptr<CZipFileIndexObject> Picture(const JsonValue& value) const;
  std::unique_ptr<CNode> FileNode(const JsonValue& value, int depth) const;
  std::unique_ptr<CNode> ShortcutNode(const JsonValue& value, int depth) const;
  void FillFromFolder(const std::wstring& folder, const std::string& below, CNode* parent, int depth,
                      const JsonValue& at, const ExcludePatterns& excludes) const;

 private:
  std::wstring m_base;
  std::vector<std::wstring>* m_sourceFolders;  // not owned; may be null
  std::vector<std::string>* m_warnings;        // not owned; may be null
  // Where the marked pictures were read into; kept apart from the records,
  // which store no such mark.
  mutable std::set<const CZipFileIndexObject*> m_required;
};

// One entry of the description's "environment" list (environment.h).
EnvironmentChange EnvironmentFromJson(const JsonValue& value) {
  JsonObject o(value);
  EnvironmentChange c;
  c.name = o.Require("name").String();
  std::optional<JsonValue> add = o.Get("add"), set = o.Get("set");
  if (add && set)
    set->Fail("give either \"add\" (an entry of a list such as PATH) or \"set\" (the whole value), not both");
  if (!add && !set) value.Fail("give \"add\" (an entry of a list such as PATH) or \"set\" (the whole value)");
  c.action = add ? EnvironmentChange::Action::kAdd : EnvironmentChange::Action::kSet;
  c.value = (add ? *add : *set).String();
  if (std::optional<JsonValue> position = o.Get("position")) {
    if (!add) position->Fail("\"position\" goes with \"add\": a value that is set whole has none");
    const std::string where = position->Utf8();
    if (where != "front" && where != "end") position->Fail("\"" + where + "\" is no position (\"front\" or \"end\")");
    c.front = where == "front";
  }
  if (std::optional<JsonValue> scope = o.Get("scope")) {
    const std::string whose = scope->Utf8();
    if (whose != "machine" && whose != "user") scope->Fail("\"" + whose + "\" is no scope (\"machine\" or \"user\")");
    c.user = whose == "user";
  }
  o.Finish("an environment variable");
  return c;
}

void CheckDepth(const JsonValue& at, int depth) {
  if (depth > kMaxDepth) at.Fail("nested deeper than " + std::to_string(kMaxDepth) + " levels");
}

std::unique_ptr<CStreamObject> Reader::Step(const JsonValue& value, int depth) const {
  CheckDepth(value, depth);
  JsonObject o(value);
  JsonValue kindValue = o.Require("kind");
  std::string kind = kindValue.Utf8();
  const CRuntimeClass* cls = StepKindClass(kind);
  if (!cls) kindValue.Fail("unknown step kind " + Quoted(kind) + " (one of " + StepKindList() + ")");
  std::unique_ptr<CStreamObject> step(static_cast<CStreamObject*>(cls->CreateObject()));
  WithStepClass(*step, [&](auto& record) { ReadMembers(o, record, depth); });
  if (auto* os = DynamicDowncast<COSSelect>(step.get())) os->SetRequirement(RequirementFromJson(o));
  if (StepCommand* command = CommandOf(step.get()))
    *command = StepCommandFromJson(o, DynamicDowncast<CExeObject>(step.get()) != nullptr);
  o.Finish(WithArticle(kind) + " step");
  return step;
}

// What a description calls each record, for messages.
const char* What(const CInsallProjectInfo*) { return "the project information"; }
const char* What(const CInstallAuthorInfo*) { return "the author information"; }
const char* What(const CInstallProductInfo*) { return "the product information"; }
const char* What(const CInstallCompent*) { return "a component"; }
const char* What(const CInstallCondition*) { return "a condition"; }
const char* What(const CStringTable*) { return "a string table"; }
const char* What(const CIDString*) { return "a string"; }
const char* What(const CBitmapTable*) { return "a bitmap table"; }
const char* What(const CIDBitmap*) { return "a bitmap"; }
const char* What(const CRegistryTable*) { return "a registry table"; }
const char* What(const CShortCutTable*) { return "a shortcut table"; }
const char* What(const CExtractFileList*) { return "a file group"; }

// The description's side of a member list (see model/members.h).
template <class R>
class MemberReader {
 public:
  MemberReader(const Reader& r, JsonObject& o, R& record, int depth)
      : m_r(r), m_o(o), m_record(record), m_depth(depth) {}

  template <class C, class M>
  void Member(const char* key, M C::*member, Form form = Form::plain) {
    m_actions.Add(key, [=] {
      std::optional<JsonValue> v = m_o.Get(key);
      if (!v) return;
      M& target = m_record.*member;
      if constexpr (std::is_same_v<M, CObTree>) {
        if (!v->IsNull()) target.SetRoot(m_r.TreeRoot(*v, &m_record).release());
      } else if constexpr (std::is_same_v<M, std::wstring>) {
        target = form == Form::path ? m_r.Path(*v) : v->String();
      } else if constexpr (std::is_same_v<M, int32_t>) {
        target = form == Form::flag ? v->Flag() : v->Int32();
      } else {
        m_r.Fill(*v, target, m_depth);
      }
    });
  }
  template <class C, class M>
  void Inline(M C::*member) {
    m_actions.Add("", [=] { m_r.ReadMembers(m_o, m_record.*member, m_depth); });
  }
  void DisplayOrder(std::initializer_list<const char*> keys) { m_actions.SetOrder(keys); }

  void Finish() { m_actions.Run(); }

 private:
  const Reader& m_r;
  JsonObject& m_o;
  R& m_record;
  int m_depth;
  MemberActions m_actions;
};

template <class R>
void Reader::ReadMembers(JsonObject& o, R& record, int depth) const {
  MemberReader<R> visitor(*this, o, record, depth);
  R::Members(visitor);
  visitor.Finish();
}

template <class M>
void Reader::Fill(const JsonValue& value, M& target, int depth) const {
  if constexpr (std::is_same_v<M, CPreDefineFolder>) {
    target = FolderFromJson(value);
  } else if constexpr (std::is_same_v<M, CPreLang>) {
    target = LanguageFromJson(value);
  } else if constexpr (std::is_same_v<M, CZipFileIndexObject>) {
    JsonObject o(value);
    std::optional<JsonValue> required = o.Get("required");
    if (required && required->Flag() != 0) m_required.insert(&target);
    target = *Picture(value);
  } else if constexpr (std::is_same_v<M, uint32_t>) {
    target = value.Uint32();
  } else if constexpr (std::is_same_v<M, CDwordList>) {
    for (const JsonValue& item : value.Elements()) target.Add(item.Uint32());
  } else if constexpr (IsPtrList<M>::value) {
    using T = std::remove_pointer_t<decltype(*target.begin())>;
    // Entries of tables are taken as written: the validated adds would
    // refuse the tag word 0 that every string read from an initialization
    // file has.
    for (const JsonValue& item : value.Elements()) target.AddTail(Element<T>(item, depth + 1).release());
  } else {
    JsonObject o(value);
    if constexpr (std::is_same_v<M, CInstallProductInfo>) {
      // Not a listed member: the project stores it apart (install_project.h).
      if (std::optional<JsonValue> id = o.Get("id")) {
        std::string problem = ProductIdProblem(id->String());
        if (!problem.empty()) id->Fail(problem);
        target.SetProductId(id->String());
      }
      for (const char* name : CInstallProductInfo::kPropertyNames)
        if (std::optional<JsonValue> property = o.Get(name)) target.SetProperty(FromUtf8(name), property->String());
    }
    ReadMembers(o, target, depth);
    o.Finish(What(&target));
  }
}

template <class T>
std::unique_ptr<T> Reader::Element(const JsonValue& value, int depth) const {
  if constexpr (std::is_same_v<T, CStreamObject>) {
    return Step(value, depth);
  } else if constexpr (std::is_same_v<T, CRegistryValue>) {
    return RegistryValue(value);
  } else if constexpr (std::is_same_v<T, CPreLang>) {
    CPreLang lang = LanguageFromJson(value);
    return std::make_unique<CPreLang>(lang.GetName(), lang.GetLangId());
  } else {
    auto element = std::make_unique<T>();
    Fill(value, *element, depth);
    return element;
  }
}

std::unique_ptr<CRegistryValue> Reader::RegistryValue(const JsonValue& item) const {
  JsonObject e(item);
  auto value = std::make_unique<CRegistryValue>();
  if (auto f = e.Get("key")) value->SetKeyPath(f->String());
  if (auto f = e.Get("name")) value->SetValueName(f->String());
  if (auto f = e.Get("type")) value->SetValueType(RegistryTypeFromJson(*f));
  auto data = e.Get("data");
  auto hex = e.Get("hex");
  if (data && hex) hex->Fail("give either \"data\" or \"hex\", not both");
  if (data) value->SetData(RegistryDataFromJson(value->GetValueType(), *data));
  if (hex) {
    auto bytes = ParseHexBytes(hex->Utf8());
    if (!bytes) hex->Fail("expected pairs of hex digits, such as \"01 ff 3c\"");
    value->SetData(std::move(*bytes));
  }
  if (auto f = e.Get("delete")) value->SetDeleteFlag(f->Flag());
  if (auto f = e.Get("secondFlag")) value->SetSecondFlag(f->Int32());
  e.Finish("a registry value");
  return value;
}

// "folderFlag" and "predefinedFlag" of a tree node, whose kind has set both
// already; `plain` is the kind that has neither.
template <class Item>
void KindFlags(JsonObject& o, const std::string& kind, const char* plain, Item* item) {
  if (kind != plain) {
    if (auto v = o.Get("folderFlag")) {
      item->SetFolderFlag(v->Flag());
      if (kind == "folder" && item->GetFolderFlag() == 0)
        v->Fail(std::string("a \"folder\" node has a folder flag; use kind \"") + plain + "\"");
    }
  }
  if (kind == "predefined") {
    if (auto v = o.Get("predefinedFlag")) {
      int32_t folderFlag = item->GetFolderFlag();
      item->SetPredefinedFlag(v->Flag());
      item->SetFolderFlag(folderFlag);  // a shortcut's flag setter would make it 1
      if (item->GetPredefinedFlag() == 0) v->Fail("a \"predefined\" node has a predefined flag; use another kind");
    }
  }
}

// The members of a file entry for the node kinds "file", "folder" and
// "predefined". The flags follow from the kind; "folderFlag" and
// "predefinedFlag" give other non-zero values where the kind allows them, so
// every stored combination has exactly one form.
void Reader::FileEntry(JsonObject& o, const std::string& kind, CZipFileIndexObject* item) const {
  std::optional<JsonValue> source = o.Get("source");
  if (source) item->SetSourcePath(Path(*source));
  if (kind == "predefined") {
    item->SetFolderFlag(1);
    item->SetPredefinedFlag(1);
    if (auto v = o.Get("systemFolder")) {
      CPreDefineFolder folder = FolderFromJson(*v);
      item->SetPredefinedFolder(&folder);
    }
  } else if (kind == "folder") {
    item->SetFolderFlag(1);
  } else if (source) {
    // A file is installed under its own name unless told otherwise.
    item->SetName(FileNameOf(source->String()));
  }
  if (auto v = o.Get("name")) item->SetName(v->String());
  KindFlags(o, kind, "file", item);
  if (auto v = o.Get("destination")) item->SetDestinationFlag(v->Flag());
  if (auto v = o.Get("reserved")) item->SetReservedField(v->Int32());
  // Written by the package builder; whatever a description says is ignored.
  o.Allow("offset");
  o.Allow("packedSize");
  o.Allow("sharedBy");
}

// The object's "kind", one of `kinds`; anything else is refused with the
// list, in that order.
std::string KindOf(JsonObject& o, std::initializer_list<const char*> kinds, const char* what) {
  JsonValue value = o.Require("kind");
  std::string kind = value.Utf8();
  std::string choices;
  size_t i = 0;
  for (const char* k : kinds) {
    if (kind == k) return kind;
    if (i > 0) choices += i + 1 == kinds.size() ? " or " : ", ";
    choices += Quoted(k);
    ++i;
  }
  value.Fail(std::string("unknown ") + what + " " + Quoted(kind) + " (" + choices + ")");
}

std::vector<PicturePlace> Reader::RequiredPictures(const CInstallProject& project) const {
  std::vector<PicturePlace> places;
  size_t table = 0;
  for (const CBitmapTable* t : project.GetBitmapTables()) {
    size_t entry = 0;
    if (t)
      for (const CIDBitmap* bitmap : t->GetEntries()) {
        if (bitmap && m_required.count(&bitmap->GetPicture())) places.push_back({table, entry});
        ++entry;
      }
    ++table;
  }
  return places;
}

std::unique_ptr<CZipFileIndexObject> Reader::Picture(const JsonValue& value) const {
  JsonObject o(value);
  // Read with the entry it marks (see Fill); a build's word, not stored.
  o.Allow("required");
  std::string kind = KindOf(o, {"file", "folder", "predefined"}, "kind");
  auto item = std::make_unique<CZipFileIndexObject>();
  FileEntry(o, kind, item.get());
  o.Finish("a picture");
  return item;
}

std::unique_ptr<CNode> Reader::FileNode(const JsonValue& value, int depth) const {
  CheckDepth(value, depth);
  JsonObject o(value);
  std::string kind = KindOf(o, {"folder", "file", "predefined", "empty"}, "node kind");
  auto node = std::make_unique<CNode>();
  if (kind != "empty") {
    auto item = std::make_unique<CZipFileIndexObject>();
    FileEntry(o, kind, item.get());
    node->SetData(item.release());
  }
  if (auto v = o.Get("children"))
    for (const JsonValue& child : v->Elements()) node->AddChild(FileNode(child, depth + 1).release());
  ExcludePatterns excludes;
  std::optional<JsonValue> exclude = o.Get("exclude");
  if (exclude)
    for (const JsonValue& pattern : exclude->Elements()) {
      std::string problem = excludes.Add(pattern.Utf8());
      if (!problem.empty()) pattern.Fail("cannot be used as a pattern: " + problem);
      const std::string dead = NeverMatches(pattern.Utf8());
      if (!dead.empty() && m_warnings)
        m_warnings->push_back(pattern.Path() + ": the pattern \"" + pattern.Utf8() + "\" can never match: " + dead);
    }
  if (auto v = o.Get("fromFolder")) {
    if (kind != "folder" && kind != "predefined")
      v->Fail("only a \"folder\" or \"predefined\" node can be filled from a folder");
    const std::wstring folder = Path(*v);
    if (m_sourceFolders) m_sourceFolders->push_back(folder);
    FillFromFolder(folder, std::string(), node.get(), depth, *v, excludes);
  } else if (exclude) {
    exclude->Fail("leaves out files of a \"fromFolder\", and this node has none");
  }
  o.Finish(WithArticle(kind) + " node");
  return node;
}

// Appends the files, then the folders, of `folder` under `parent`, each group
// sorted by name, so the same folder always gives the same tree whatever
// order the system lists it in.
// `below` is the path of `folder` below the one the description names, as
// the exclude patterns see it.
void Reader::FillFromFolder(const std::wstring& folder, const std::string& below, CNode* parent, int depth,
                            const JsonValue& at, const ExcludePatterns& excludes) const {
  std::vector<DirEntry> entries;
  if (!Sys().files().ListDirectory(folder, &entries)) at.Fail("cannot read the folder " + ToUtf8(folder));
  std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) {
    if (a.isDirectory != b.isDirectory) return !a.isDirectory;
    std::wstring la = AsciiLower(a.name), lb = AsciiLower(b.name);
    if (la != lb) return ToUtf16(la) < ToUtf16(lb);
    return ToUtf16(a.name) < ToUtf16(b.name);
  });
  for (const DirEntry& e : entries) {
    if (depth + 1 > kMaxDepth)
      at.Fail("the folder " + ToUtf8(folder) + " is nested deeper than " + std::to_string(kMaxDepth) +
              " levels (does a link loop back?)");
    const std::string relative = below.empty() ? ToUtf8(e.name) : below + "/" + ToUtf8(e.name);
    if (excludes.Excludes(relative, e.isDirectory)) continue;
    // The system's listing gave bytes that are no UTF-8 text: the name
    // came through with U+FFFD in their place, so it names no file and
    // no package could carry it faithfully.
    if (e.name.find(L'\uFFFD') != std::wstring::npos && Sys().files().KindOf(JoinPath(folder, e.name), Links::kFollowed) == EntryKind::kNothing)
      at.Fail("the name of an entry in " + ToUtf8(folder) + " is not valid UTF-8 (" + ToUtf8(e.name) +
              "); rename it or leave it out with \"exclude\"");
    auto item = std::make_unique<CZipFileIndexObject>();
    item->SetName(e.name);
    auto node = std::make_unique<CNode>();
    CNode* raw = node.get();
    std::wstring path = JoinPath(folder, e.name);
    if (e.isDirectory) {
      item->SetFolderFlag(1);
    } else {
      item->SetSourcePath(path);
    }
    node->SetData(item.release());
    parent->AddChild(node.release());
    if (e.isDirectory) FillFromFolder(path, relative, raw, depth + 1, at, excludes);
  }
}

// A shortcut's four texts go by what the engine makes of them ("target",
// "arguments", "workingFolder", "icon"); the record's own names
// ("firstText" ...) are read too, for descriptions written before.
std::optional<JsonValue> ShortcutText(JsonObject& o, const char* key, const char* recordKey) {
  std::optional<JsonValue> named = o.Get(key);
  std::optional<JsonValue> stored = o.Get(recordKey);
  if (named && stored) stored->Fail(std::string("give either \"") + key + "\" or \"" + recordKey + "\", not both");
  return named ? named : stored;
}

std::unique_ptr<CNode> Reader::ShortcutNode(const JsonValue& value, int depth) const {
  CheckDepth(value, depth);
  JsonObject o(value);
  std::string kind = KindOf(o, {"predefined", "folder", "shortcut", "empty"}, "node kind");
  auto node = std::make_unique<CNode>();
  if (kind != "empty") {
    auto s = std::make_unique<CShortcut>();
    if (kind == "predefined") {
      s->SetPredefinedFlag(1);
      if (auto v = o.Get("systemFolder")) {
        CPreDefineFolder folder = FolderFromJson(*v);
        s->SetPredefinedFolder(&folder);
      }
    } else if (kind == "folder") {
      s->SetFolderFlag(1);
    }
    if (auto v = o.Get("name")) s->SetName(v->String());
    if (auto v = ShortcutText(o, "target", "firstText")) s->SetFirstText(v->String());
    if (auto v = ShortcutText(o, "arguments", "secondText")) s->SetSecondText(v->String());
    if (auto v = ShortcutText(o, "workingFolder", "thirdText")) s->SetThirdText(v->String());
    if (auto v = ShortcutText(o, "icon", "fourthText")) s->SetFourthText(v->String());
    if (auto v = o.Get("page")) s->SetPage(v->String());
    if (auto v = o.Get("thirdFlag")) s->SetThirdFlag(v->Uint32());
    KindFlags(o, kind, "shortcut", s.get());
    node->SetData(s.release());
  }
  if (auto v = o.Get("children"))
    for (const JsonValue& child : v->Elements()) node->AddChild(ShortcutNode(child, depth + 1).release());
  o.Finish(WithArticle(kind) + " node of a shortcut tree");
  return node;
}

}  // namespace

void ProjectFromJson(const Json& given, const std::wstring& baseFolder, CInstallProject* out,
                     std::vector<std::wstring>* sourceFolders, const DescriptionVariables& variables,
                     std::vector<std::string>* warnings, std::vector<PicturePlace>* requiredPictures) {
  Json description = given;
  ExpandVariables(description, variables);
  Reader r(baseFolder, sourceFolders, warnings);
  JsonValue rootValue(description);
  JsonObject root(rootValue);
  if (auto v = root.Get("formatVersion"))
    if (v->Int32() != 1)
      v->Fail("unknown format version " + std::to_string(v->Int32()) + " (this tool reads version 1)");

  // Records are made in a project of their own first, and the whole project
  // is then stored and loaded into `out`: a project takes its own steps only
  // from an archive, and `out` stays empty when the description is refused.
  CInstallProject made;
  r.ReadMembers(root, made, -1);  // the project's lists hold steps at depth 0
  // Not a listed member: the project stores it apart (install_project.h).
  if (std::optional<JsonValue> environment = root.Get("environment")) {
    std::vector<EnvironmentChange> changes;
    for (const JsonValue& entry : environment->Elements()) changes.push_back(EnvironmentFromJson(entry));
    made.SetEnvironment(std::move(changes));
  }
  root.Finish("a project");
  if (requiredPictures) *requiredPictures = r.RequiredPictures(made);

  MemoryStream bytes;
  {
    CArchive ar(&bytes, CArchive::store);
    made.Serialize(ar);
    ar.Close();
  }
  MemoryStream in(bytes.Bytes().data(), bytes.Bytes().size());
  CArchive ar(&in, CArchive::load);
  out->Serialize(ar);
}

void ProjectFromJsonText(std::string_view text, const std::wstring& baseFolder, CInstallProject* out,
                         std::vector<std::wstring>* sourceFolders, const DescriptionVariables& variables,
                         std::vector<std::string>* warnings, std::vector<PicturePlace>* requiredPictures) {
  ProjectFromJson(ParseDescription(text), baseFolder, out, sourceFolders, variables, warnings, requiredPictures);
}

bool LoadProjectDescription(const std::wstring& path, CInstallProject* out, std::string* error,
                            std::vector<std::wstring>* sourceFolders, const DescriptionVariables& variables,
                            std::vector<std::string>* warnings, std::vector<PicturePlace>* requiredPictures) {
  // The file as a full path, so its folder is one: what is stored is then
  // the same from any working folder.
  // Placed as the system places it: "lnk/../p.json" is the file the
  // system opens, whatever the text says.
  const std::wstring absolute = SystemPlace(path);
  std::string text;
  std::string reason;
  const std::string notFile = NotAFileProblem(absolute);
  if (!notFile.empty()) {
    *error = ToUtf8(path) + " " + notFile + "; a description is a JSON file";
    return false;
  }
  if (!ReadWholeFile(absolute, &text, &reason)) {
    *error = ToUtf8(path) + ": " + reason;
    return false;
  }
  try {
    ProjectFromJsonText(text, FolderOf(absolute), out, sourceFolders, variables, warnings, requiredPictures);
  } catch (const DescriptionError& e) {
    *error = ToUtf8(path) + ": " + e.what();
    return false;
  } catch (const CArchiveException& e) {
    // The records made from the description always store and load; this is
    // here so no fault of ours ends the tool without a word.
    *error = ToUtf8(path) + ": the described project does not store (" + e.what() + ")";
    return false;
  }
  return true;
}

}  // namespace zor
