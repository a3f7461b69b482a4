#include "model/install_project.h"

#include <algorithm>
#include <vector>

#include "model/bitmap_table.h"
#include "model/byte_stream.h"
#include "model/component.h"
#include "model/file_list.h"
#include "model/prelang.h"
#include "model/registry.h"
#include "model/selectors.h"
#include "model/shortcut.h"
#include "model/stream_object.h"
#include "model/string_table.h"

IMPLEMENT_SERIAL(CInsallProjectInfo, CFileObject, 0)
IMPLEMENT_SERIAL(CInstallAuthorInfo, CFileObject, 0)
IMPLEMENT_SERIAL(CInstallProductInfo, CFileObject, 0)
IMPLEMENT_SERIAL(CInstallProject, CFileObject, 0)

// ---- CInsallProjectInfo

CInsallProjectInfo::CInsallProjectInfo() = default;
CInsallProjectInfo::~CInsallProjectInfo() = default;

// Here, where the listed records are complete types.
void CInsallProjectInfo::Serialize(CArchive& ar) { SerializeMembers(ar, *this); }

void CInsallProjectInfo::AddLanguage(const CPreLang& lang) {
  m_languages.AddTail(new CPreLang(lang.GetName(), lang.GetLangId()));
}

bool CInsallProjectInfo::RemoveLanguage(const std::wstring& name) {
  for (CPreLang* lang : m_languages)
    if (lang->GetName() == name) return m_languages.Delete(lang);
  return false;
}

// ---- CInstallProductInfo

std::wstring CInstallProductInfo::GetProperty(const std::wstring& name) const {
  auto it = m_properties.find(name);
  return it == m_properties.end() ? std::wstring() : it->second;
}

void CInstallProductInfo::SetProperty(const std::wstring& name, const std::wstring& value) {
  if (value.empty())
    m_properties.erase(name);
  else
    m_properties[name] = value;
}

void CInstallProductInfo::SetInstallRoot(const CPreDefineFolder& folder) {
  m_installRoot.SetName(folder.GetName());
  m_installRoot.SetFolderId(folder.GetFolderId());
}

// ---- CInstallProject

CInstallProject::CInstallProject() = default;

namespace {

// Every operating-system selector of the project in one fixed order: the
// project's steps, then each component's, a component among steps with its
// own steps where it stands. The stored requirements name a selector by its
// place in this order.
void CollectSystemSelectors(const CTypedPtrList<CStreamObject>& steps, std::vector<COSSelect*>* out) {
  for (CStreamObject* step : steps) {
    if (auto* os = DynamicDowncast<COSSelect>(step)) out->push_back(os);
    if (auto* component = DynamicDowncast<CInstallCompent>(step)) CollectSystemSelectors(component->GetSteps(), out);
  }
}

void CollectCommandSteps(const CTypedPtrList<CStreamObject>& steps, std::vector<CStreamObject*>* out) {
  for (CStreamObject* step : steps) {
    if (CommandOf(step)) out->push_back(step);
    if (auto* component = DynamicDowncast<CInstallCompent>(step)) CollectCommandSteps(component->GetSteps(), out);
  }
}

void StoreRequirement(CArchive& ar, uint32_t place, const SystemRequirement& r) {
  ar.WriteDword(place);
  ar.WriteDword(static_cast<uint32_t>(r.ranges.size()));
  for (const SystemRange& range : r.ranges) {
    for (const SystemVersion& v : {range.lowest, range.highest}) {
      ar.WriteDword(v.major);
      ar.WriteDword(v.minor);
      ar.WriteDword(v.build);
    }
    ar.WriteDword(static_cast<uint32_t>(range.edition));
  }
  ar.WriteDword(r.architectures);
  ar.WriteInt(r.messageId);
}

// A section that does not read whole is a damaged package: taking part of
// it would install where the product refuses to run.
uint32_t ReadBounded(CArchive& ar, uint32_t limit) {
  const uint32_t value = ar.ReadDword();
  if (value > limit) throw CArchiveException(CArchiveException::generic);
  return value;
}

SystemRequirement LoadRequirement(CArchive& ar) {
  SystemRequirement r;
  constexpr uint32_t kRangeBytes = 7 * 4;
  const uint32_t ranges = ReadBounded(ar, static_cast<uint32_t>(std::min<uint64_t>(ar.Remaining() / kRangeBytes, 0xFFFF)));
  for (uint32_t i = 0; i < ranges; ++i) {
    SystemRange range;
    for (SystemVersion* v : {&range.lowest, &range.highest}) {
      v->major = ar.ReadDword();
      v->minor = ar.ReadDword();
      v->build = ar.ReadDword();
    }
    range.edition = static_cast<SystemEdition>(ReadBounded(ar, static_cast<uint32_t>(SystemEdition::kServer)));
    r.ranges.push_back(range);
  }
  r.architectures = ReadBounded(ar, kArchAll);
  r.messageId = ar.ReadInt();
  return r;
}

std::vector<uint8_t> StoreProperties(const std::map<std::wstring, std::wstring>& properties) {
  MemoryStream out;
  CArchive ar(&out, CArchive::store);
  ar.WriteCount(static_cast<uint32_t>(properties.size()));
  for (const auto& [name, value] : properties) {
    ar.WriteString(name);
    ar.WriteString(value);
  }
  ar.Close();
  return out.Bytes();
}

// A damaged section of a known kind is a damaged project, as a damaged
// record is.
std::map<std::wstring, std::wstring> LoadProperties(const std::vector<uint8_t>& bytes) {
  MemoryStream in(bytes.data(), bytes.size());
  CArchive ar(&in, CArchive::load);
  std::map<std::wstring, std::wstring> properties;
  uint32_t count = ar.ReadCount();
  // Two empty strings are at least two bytes.
  ar.Require(uint64_t{count} * 2);
  for (uint32_t i = 0; i < count; ++i) {
    std::wstring name, value;
    ar.ReadString(name);
    ar.ReadString(value);
    if (!value.empty()) properties[name] = value;
  }
  if (ar.Remaining() != 0) throw CArchiveException(CArchiveException::generic);
  return properties;
}

void WriteSection(CArchive& ar, uint32_t mark, const std::vector<uint8_t>& bytes) {
  ar.WriteDword(mark);
  ar.WriteDword(static_cast<uint32_t>(bytes.size()));
  ar.Write(bytes.data(), bytes.size());
}

std::vector<uint8_t> StoreRequirements(const std::vector<COSSelect*>& selectors) {
  std::vector<uint32_t> places;
  for (uint32_t i = 0; i < selectors.size(); ++i)
    if (!selectors[i]->GetRequirement().Empty()) places.push_back(i);
  if (places.empty()) return {};
  MemoryStream out;
  CArchive ar(&out, CArchive::store);
  ar.WriteDword(static_cast<uint32_t>(places.size()));
  for (uint32_t place : places) StoreRequirement(ar, place, selectors[place]->GetRequirement());
  ar.Close();
  return out.Bytes();
}

void StoreCodes(CArchive& ar, const std::vector<uint32_t>& codes) {
  ar.WriteDword(static_cast<uint32_t>(codes.size()));
  for (uint32_t code : codes) ar.WriteDword(code);
}

std::vector<uint32_t> LoadCodes(CArchive& ar) {
  std::vector<uint32_t> codes(ReadBounded(ar, static_cast<uint32_t>(std::min<uint64_t>(ar.Remaining() / 4, 0xFFFF))));
  for (uint32_t& code : codes) code = ar.ReadDword();
  return codes;
}

std::vector<uint8_t> StoreCommands(const std::vector<CStreamObject*>& steps) {
  std::vector<uint32_t> places;
  for (uint32_t i = 0; i < steps.size(); ++i)
    if (!CommandOf(steps[i])->Empty()) places.push_back(i);
  if (places.empty()) return {};
  MemoryStream out;
  CArchive ar(&out, CArchive::store);
  ar.WriteDword(static_cast<uint32_t>(places.size()));
  for (uint32_t place : places) {
    const StepCommand& command = *CommandOf(steps[place]);
    ar.WriteDword(place);
    ar.WriteString(command.file);
    ar.WriteString(command.arguments);
    ar.WriteDword(static_cast<uint32_t>(command.when));
    StoreCodes(ar, command.successCodes);
    StoreCodes(ar, command.rebootCodes);
    ar.WriteDword(command.hidden ? 1 : 0);
  }
  ar.Close();
  return out.Bytes();
}

// A command read in part would run something other than what the
// description said, or nothing: a damaged section is a damaged package.
void LoadCommands(const std::vector<uint8_t>& bytes, const std::vector<CStreamObject*>& steps) {
  MemoryStream in(bytes.data(), bytes.size());
  CArchive ar(&in, CArchive::load);
  const uint32_t count = ReadBounded(ar, static_cast<uint32_t>(steps.size()));
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t place = ReadBounded(ar, static_cast<uint32_t>(steps.size()) - 1);
    StepCommand command;
    ar.ReadString(command.file);
    ar.ReadString(command.arguments);
    const uint32_t when = ar.ReadDword();
    if (when < static_cast<uint32_t>(StepTime::kInstall) || when > static_cast<uint32_t>(StepTime::kBoth))
      throw CArchiveException(CArchiveException::generic);
    command.when = static_cast<StepTime>(when);
    command.successCodes = LoadCodes(ar);
    command.rebootCodes = LoadCodes(ar);
    command.hidden = ReadBounded(ar, 1) != 0;
    *CommandOf(steps[place]) = command;
  }
  if (ar.Remaining() != 0) throw CArchiveException(CArchiveException::generic);
}

void LoadRequirements(const std::vector<uint8_t>& bytes, const std::vector<COSSelect*>& selectors) {
  MemoryStream in(bytes.data(), bytes.size());
  CArchive ar(&in, CArchive::load);
  const uint32_t count = ReadBounded(ar, static_cast<uint32_t>(selectors.size()));
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t place = ReadBounded(ar, static_cast<uint32_t>(selectors.size()) - 1);
    selectors[place]->SetRequirement(LoadRequirement(ar));
  }
  if (ar.Remaining() != 0) throw CArchiveException(CArchiveException::generic);
}

}  // namespace

std::vector<COSSelect*> CInstallProject::SystemSelectors() const {
  std::vector<COSSelect*> found;
  CollectSystemSelectors(m_steps, &found);
  for (CInstallCompent* component : m_components) CollectSystemSelectors(component->GetSteps(), &found);
  return found;
}

std::vector<CStreamObject*> CInstallProject::CommandSteps() const {
  std::vector<CStreamObject*> found;
  CollectCommandSteps(m_steps, &found);
  for (CInstallCompent* component : m_components) CollectCommandSteps(component->GetSteps(), &found);
  return found;
}

void CInstallProject::Serialize(CArchive& ar) {
  SerializeMembers(ar, *this);
  const std::vector<COSSelect*> selectors = SystemSelectors();
  const std::vector<CStreamObject*> commandSteps = CommandSteps();
  if (ar.IsStoring()) {
    if (!m_productInfo.GetProductId().empty()) {
      ar.WriteDword(kProductIdMark);
      ar.WriteString(m_productInfo.GetProductId());
    }
    if (!m_productInfo.GetProperties().empty())
      WriteSection(ar, kProductPropertiesMark, StoreProperties(m_productInfo.GetProperties()));
    const std::vector<uint8_t> requirements = StoreRequirements(selectors);
    if (!requirements.empty()) WriteSection(ar, kRequirementsMark, requirements);
    if (!m_environment.empty()) WriteSection(ar, kEnvironmentMark, StoreEnvironment(m_environment));
    const std::vector<uint8_t> commands = StoreCommands(commandSteps);
    if (!commands.empty()) WriteSection(ar, kStepCommandsMark, commands);
    return;
  }
  m_productInfo.SetProductId(std::wstring());
  m_productInfo.SetProperties({});
  for (COSSelect* os : selectors) os->SetRequirement(SystemRequirement());
  m_environment.clear();
  for (CStreamObject* step : commandSteps) *CommandOf(step) = StepCommand();
  bool first = true;
  while (ar.Remaining() >= 4) {
    const uint32_t mark = ar.ReadDword();
    if (first && mark == kProductIdMark) {
      std::wstring id;
      ar.ReadString(id);
      m_productInfo.SetProductId(id);
      first = false;
      continue;
    }
    first = false;
    const bool known = mark == kProductPropertiesMark || mark == kRequirementsMark || mark == kEnvironmentMark ||
                       mark == kStepCommandsMark;
    if (ar.Remaining() < 4) {
      if (known) throw CArchiveException(CArchiveException::endOfFile);
      return;
    }
    const uint32_t size = ar.ReadDword();
    if (size > ar.Remaining()) {
      // A requirement cut short would install where the product refuses
      // to run: a known section that does not fit is damage.
      if (known) throw CArchiveException(CArchiveException::endOfFile);
      return;
    }
    std::vector<uint8_t> bytes(size);
    ar.Read(bytes.data(), bytes.size());
    if (mark == kProductPropertiesMark) m_productInfo.SetProperties(LoadProperties(bytes));
    if (mark == kRequirementsMark) LoadRequirements(bytes, selectors);
    if (mark == kEnvironmentMark) m_environment = LoadEnvironment(bytes);
    if (mark == kStepCommandsMark) LoadCommands(bytes, commandSteps);
  }
}

CInstallProject::~CInstallProject() {
  Clear();
  m_steps.RemoveAll();
}

int CInstallProject::StepCheck() {
  (void)m_steps.GetCount();
  return 0;
}

namespace {
template <class T>
int AddTo(CTypedPtrList<T>& list, T* p) {
  if (!p) return 0;
  list.AddTail(p);
  return 1;
}

template <class T>
int Refresh(const CTypedPtrList<T>& list, int32_t& cached) {
  cached = static_cast<int32_t>(list.GetCount());
  return cached;
}
}  // namespace

int CInstallProject::AddComponent(CInstallCompent* p) { return AddTo(m_components, p); }
int CInstallProject::AddStringTable(CStringTable* p) { return AddTo(m_stringTables, p); }
int CInstallProject::AddBitmapTable(CBitmapTable* p) { return AddTo(m_bitmapTables, p); }
int CInstallProject::AddRegistryTable(CRegistryTable* p) { return AddTo(m_registryTables, p); }
int CInstallProject::AddShortCutTable(CShortCutTable* p) { return AddTo(m_shortCutTables, p); }
int CInstallProject::AddFileGroup(CExtractFileList* p) { return AddTo(m_fileGroups, p); }

int CInstallProject::AddStep(CStreamObject* p) {
  // The engine makes no project-level steps; the caller keeps `p`.
  (void)p;
  return 0;
}

int CInstallProject::GetComponentCount() { return Refresh(m_components, m_nComponentCount); }
int CInstallProject::GetStringTableCount() { return Refresh(m_stringTables, m_nStringTableCount); }
int CInstallProject::GetBitmapTableCount() { return Refresh(m_bitmapTables, m_nBitmapTableCount); }
int CInstallProject::GetRegistryTableCount() { return Refresh(m_registryTables, m_nRegistryTableCount); }
int CInstallProject::GetShortCutTableCount() { return Refresh(m_shortCutTables, m_nShortCutTableCount); }
int CInstallProject::GetFileGroupCount() { return Refresh(m_fileGroups, m_nFileGroupCount); }

CExtractFileList* CInstallProject::FindFileGroup(const std::wstring& name) const {
  for (CExtractFileList* group : m_fileGroups)
    if (group->GetName() == name) return group;
  return nullptr;
}

void CInstallProject::CopyAuthorInfo(const CInstallAuthorInfo* from) {
  if (from) m_authorInfo = *from;
}

void CInstallProject::CopyProductInfo(const CInstallProductInfo* from) {
  if (!from) return;
  // Everything but the install root folder.
  CPreDefineFolder root = m_productInfo.GetInstallRoot();
  m_productInfo = *from;
  m_productInfo.SetInstallRoot(root);
}

void CInstallProject::CopyProjectInfo(const CInsallProjectInfo* from) {
  if (!from) return;
  m_projectInfo.SetProjectName(from->GetProjectName());
  m_projectInfo.SetAuthor(from->GetAuthor());
  m_projectInfo.SetDefaultLanguage(from->GetDefaultLanguage());
  m_projectInfo.SetBasePath(from->GetBasePath());
  m_projectInfo.SetBuildLogPath(from->GetBuildLogPath());
}

void CInstallProject::Clear() {
  m_environment.clear();
  m_components.RemoveAll();
  m_stringTables.RemoveAll();
  m_bitmapTables.RemoveAll();
  m_registryTables.RemoveAll();
  m_shortCutTables.RemoveAll();
  m_fileGroups.RemoveAll();
  m_nStepCount = 0;
  m_nComponentCount = 0;
  m_nStringTableCount = 0;
  m_nBitmapTableCount = 0;
}
