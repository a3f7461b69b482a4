// Project → description.
#include <map>
#include <stdexcept>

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
#include "tools/description_variables.h"
#include "tools/project_json.h"
#include "tools/project_json_detail.h"
#include "tools/shared_streams.h"
#include "tools/step_command_json.h"
#include "tools/system_requirement_json.h"

namespace zor {

using namespace project_json;

namespace {

template <class R>
const R& Default() {
  static const R record;
  return record;
}

// Adds members, leaving out those at their defaults unless every field is
// asked for.
class Writer {
 public:
  Writer(const ProjectJsonOptions& options, const std::map<int32_t, int>& streamUsers)
      : m_options(options), m_streamUsers(streamUsers) {}

  void Text(Json& out, const char* key, const std::wstring& value, const std::wstring& def = std::wstring()) const {
    if (m_options.allFields || value != def) out[key] = TextToJson(value);
  }
  template <class T>
  void Number(Json& out, const char* key, T value, T def) const {
    if (m_options.allFields || value != def) out[key] = value;
  }
  void Flag(Json& out, const char* key, int32_t value, int32_t def) const {
    if (m_options.allFields || value != def) out[key] = FlagToJson(value);
  }
  void Folder(Json& out, const char* key, const CPreDefineFolder& folder) const {
    if (m_options.allFields || !IsDefaultFolder(folder)) out[key] = FolderToJson(folder);
  }
  bool All() const { return m_options.allFields; }
  bool BuildOutputs() const { return m_options.buildOutputs; }

  // The listed members of `record`, added to `out`. `depth` is that of the
  // record among nested steps.
  template <class R>
  void AddMembers(Json& out, const R& record, int depth) const;
  // The description form of what a member holds.
  template <class M>
  Json Value(const M& value, int depth) const;

  Json Step(const CStreamObject& step, bool withKind, int depth) const;
  Json FileNode(const CNode* node, int depth) const;
  Json FileEntry(const CZipFileIndexObject& item) const;
  Json ShortcutNode(const CNode* node, int depth) const;
  Json RegistryValue(const CRegistryValue& value) const;
  Json Tree(const CObTree& tree, const CShortCutTable*) const {
    return tree.GetRoot() ? ShortcutNode(tree.GetRoot(), 0) : Json(nullptr);
  }
  Json Tree(const CObTree& tree, const CExtractFileList*) const {
    return tree.GetRoot() ? FileNode(tree.GetRoot(), 0) : Json(nullptr);
  }

 private:
  const ProjectJsonOptions& m_options;
  const std::map<int32_t, int>& m_streamUsers;  // by offset, with build outputs
};

// Whether a member holds something other than its record's default.
template <class M>
bool IsSet(const M& value, const M& def) {
  if constexpr (std::is_same_v<M, CPreDefineFolder>)
    return !IsDefaultFolder(value);
  else if constexpr (std::is_same_v<M, CPreLang>)
    return !IsDefaultLanguage(value);
  else if constexpr (IsPtrList<M>::value)
    return !value.IsEmpty();
  else if constexpr (std::is_same_v<M, CDwordList>)
    return value.GetCount() != 0;
  else if constexpr (std::is_same_v<M, std::wstring> || std::is_arithmetic_v<M>)
    return value != def;
  else
    return true;
}

// The description's side of a member list (see model/members.h).
template <class R>
class MemberWriter {
 public:
  MemberWriter(const Writer& w, const R& record, Json& out, int depth)
      : m_w(w), m_record(record), m_out(out), m_depth(depth) {}

  template <class C, class M>
  void Member(const char* key, M C::*member, Form form = Form::plain) {
    m_actions.Add(key, [=] {
      const M& value = m_record.*member;
      if (form != Form::always && !m_w.All() && !IsSet(value, Default<R>().*member)) return;
      if constexpr (std::is_same_v<M, CObTree>)
        m_out[key] = m_w.Tree(value, &m_record);
      else if constexpr (std::is_same_v<M, int32_t>)
        m_out[key] = form == Form::flag ? FlagToJson(value) : Json(value);
      else
        m_out[key] = m_w.Value(value, m_depth);
    });
  }
  template <class C, class M>
  void Inline(M C::*member) {
    m_actions.Add("", [=] { m_w.AddMembers(m_out, m_record.*member, m_depth); });
  }
  void DisplayOrder(std::initializer_list<const char*> keys) { m_actions.SetOrder(keys); }

  void Finish() { m_actions.Run(); }

 private:
  const Writer& m_w;
  const R& m_record;
  Json& m_out;
  int m_depth;
  MemberActions m_actions;
};

template <class R>
void Writer::AddMembers(Json& out, const R& record, int depth) const {
  MemberWriter<R> visitor(*this, record, out, depth);
  R::Members(visitor);
  visitor.Finish();
}

template <class M>
Json Writer::Value(const M& value, int depth) const {
  if constexpr (std::is_same_v<M, std::wstring>) {
    return TextToJson(value);
  } else if constexpr (std::is_arithmetic_v<M>) {
    return value;
  } else if constexpr (std::is_same_v<M, CDwordList>) {
    return value.GetValues();
  } else if constexpr (std::is_same_v<M, CPreDefineFolder>) {
    return FolderToJson(value);
  } else if constexpr (std::is_same_v<M, CPreLang>) {
    return LanguageToJson(value);
  } else if constexpr (std::is_same_v<M, CZipFileIndexObject>) {
    return FileEntry(value);
  } else if constexpr (std::is_same_v<M, CRegistryValue>) {
    return RegistryValue(value);
  } else if constexpr (std::is_same_v<M, CStreamObject>) {
    return Step(value, true, depth);
  } else if constexpr (std::is_same_v<M, CInstallCompent>) {
    return Step(value, false, depth);
  } else if constexpr (IsPtrList<M>::value) {
    Json out = Json::array();
    for (const auto* element : value) out.push_back(Value(*element, depth + 1));
    return out;
  } else {
    Json out = Json::object();
    if constexpr (std::is_same_v<M, CInstallProductInfo>) {
      if (!value.GetProductId().empty()) out["id"] = TextToJson(value.GetProductId());
      for (const auto& [name, text] : value.GetProperties()) out[ToUtf8(name)] = TextToJson(text);
    }
    AddMembers(out, value, depth);
    return out;
  }
}

void CheckDepth(int depth) {
  // Loaded projects stay within the bound (the archive refuses deeper
  // trees); a project built in memory might not.
  if (depth > kMaxDepth) throw std::logic_error("project nested deeper than " + std::to_string(kMaxDepth) + " levels");
}

Json Writer::Step(const CStreamObject& step, bool withKind, int depth) const {
  CheckDepth(depth);
  Json out = Json::object();
  if (withKind) {
    const char* kind = StepKindName(step.GetRuntimeClass());
    if (!kind)
      throw std::logic_error(std::string("no description form for steps of class ") +
                             step.GetRuntimeClass()->m_lpszClassName);
    out["kind"] = kind;
  }
  WithStepClass(step, [&](const auto& record) { AddMembers(out, record, depth); });
  if (const auto* os = DynamicDowncast<COSSelect>(const_cast<CStreamObject*>(&step)))
    RequirementToJson(os->GetRequirement(), out);
  if (const StepCommand* command = CommandOf(&step)) StepCommandToJson(*command, out);
  return out;
}

// The members of a file entry, for tree nodes and bitmap pictures alike.
Json Writer::FileEntry(const CZipFileIndexObject& item) const {
  Json out = Json::object();
  const bool predefined = item.GetPredefinedFlag() != 0;
  const bool folder = !predefined && item.GetFolderFlag() != 0;
  out["kind"] = predefined ? "predefined" : folder ? "folder" : "file";
  std::wstring defaultName;
  if (predefined) {
    Folder(out, "systemFolder", item.GetPredefinedFolder());
    defaultName = item.GetPredefinedFolder().GetName();
  } else if (!folder) {
    defaultName = FileNameOf(item.GetSourcePath());
  }
  Text(out, "name", item.GetName(), defaultName);
  Text(out, "source", item.GetSourcePath());
  Flag(out, "destination", item.GetDestinationFlag(), 0);
  if (predefined || folder) Flag(out, "folderFlag", item.GetFolderFlag(), 1);
  if (predefined) Flag(out, "predefinedFlag", item.GetPredefinedFlag(), 1);
  Number(out, "reserved", item.GetReservedField(), 0);
  if (BuildOutputs() && (All() || item.GetOffset() != -1 || item.GetPackedSize() != 0)) {
    out["offset"] = item.GetOffset();
    out["packedSize"] = item.GetPackedSize();
    // A stream the builder stored once for files of identical content: how
    // many entries use it.
    auto users = m_streamUsers.find(item.GetOffset());
    if (users != m_streamUsers.end() && users->second > 1) out["sharedBy"] = users->second;
  }
  return out;
}

Json Writer::FileNode(const CNode* node, int depth) const {
  CheckDepth(depth);
  Json out;
  if (auto* item = DynamicDowncast<CZipFileIndexObject>(node->GetData())) {
    out = FileEntry(*item);
  } else if (!node->GetData()) {
    out = Json::object();
    out["kind"] = "empty";
  } else {
    throw std::logic_error(std::string("a file group node holds a ") +
                           node->GetData()->GetRuntimeClass()->m_lpszClassName);
  }
  Json children = Json::array();
  for (int i = 0; i < node->GetChildCount(); ++i) children.push_back(FileNode(node->GetChild(i), depth + 1));
  if (All() || !children.empty()) out["children"] = std::move(children);
  return out;
}

Json Writer::ShortcutNode(const CNode* node, int depth) const {
  CheckDepth(depth);
  Json out = Json::object();
  if (auto* s = DynamicDowncast<CShortcut>(node->GetData())) {
    const bool predefined = s->GetPredefinedFlag() != 0;
    const bool folder = !predefined && s->GetFolderFlag() != 0;
    out["kind"] = predefined ? "predefined" : folder ? "folder" : "shortcut";
    std::wstring defaultName;
    if (predefined) {
      Folder(out, "systemFolder", s->GetPredefinedFolder());
      defaultName = s->GetPredefinedFolder().GetName();
    }
    Text(out, "name", s->GetName(), defaultName);
    Text(out, "target", s->GetFirstText());
    Text(out, "arguments", s->GetSecondText());
    Text(out, "workingFolder", s->GetThirdText());
    Text(out, "icon", s->GetFourthText());
    Text(out, "page", s->GetPage());
    Number(out, "thirdFlag", s->GetThirdFlag(), 0u);
    if (predefined || folder) Flag(out, "folderFlag", s->GetFolderFlag(), 1);
    if (predefined) Flag(out, "predefinedFlag", s->GetPredefinedFlag(), 1);
  } else if (!node->GetData()) {
    out["kind"] = "empty";
  } else {
    throw std::logic_error(std::string("a shortcut node holds a ") +
                           node->GetData()->GetRuntimeClass()->m_lpszClassName);
  }
  Json children = Json::array();
  for (int i = 0; i < node->GetChildCount(); ++i) children.push_back(ShortcutNode(node->GetChild(i), depth + 1));
  if (All() || !children.empty()) out["children"] = std::move(children);
  return out;
}

Json Writer::RegistryValue(const CRegistryValue& v) const {
  Json out = Json::object();
  Text(out, "key", v.GetKeyPath());
  Text(out, "name", v.GetValueName());
  Number(out, "type", v.GetValueType(), 0u);
  if (out.contains("type")) out["type"] = RegistryTypeToJson(v.GetValueType());
  uint32_t size = 0;
  const uint8_t* bytes = v.GetData(&size);
  std::vector<uint8_t> data(bytes, bytes + size);
  if (All() || !data.empty()) {
    std::optional<Json> natural = data.empty() ? std::nullopt : RegistryDataToJson(v.GetValueType(), data);
    if (natural)
      out["data"] = std::move(*natural);
    else
      out["hex"] = ToHexBytes(data);
  }
  Flag(out, "delete", v.GetDeleteFlag(), 0);
  Number(out, "secondFlag", v.GetSecondFlag(), 0);
  return out;
}

}  // namespace

Json ProjectToJson(const CInstallProject& project, const ProjectJsonOptions& options) {
  Json out = Json::object();
  out["formatVersion"] = 1;
  // The project's lists hold steps at depth 0.
  const std::map<int32_t, int> users = options.buildOutputs ? StreamUsers(project) : std::map<int32_t, int>();
  Writer(options, users).AddMembers(out, project, -1);
  if (!project.GetEnvironment().empty()) {
    Json environment = Json::array();
    for (const EnvironmentChange& c : project.GetEnvironment()) {
      Json entry = Json::object();
      entry["name"] = TextToJson(c.name);
      const bool add = c.action == EnvironmentChange::Action::kAdd;
      entry[add ? "add" : "set"] = TextToJson(c.value);
      if (add && (c.front || options.allFields)) entry["position"] = c.front ? "front" : "end";
      if (c.user || options.allFields) entry["scope"] = c.user ? "user" : "machine";
      environment.push_back(std::move(entry));
    }
    out["environment"] = std::move(environment);
  }
  // Read back, "${" would name a variable.
  EscapeVariables(out);
  return out;
}

std::string ProjectToJsonText(const CInstallProject& project, const ProjectJsonOptions& options) {
  // Every text is valid UTF-8 by now (TextToJson); should one not be, the
  // dump throws rather than put U+FFFD in its place.
  return ProjectToJson(project, options).dump(2, ' ', false, Json::error_handler_t::strict) + "\n";
}

}  // namespace zor
