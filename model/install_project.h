// The project root and its three descriptive records.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "model/archive.h"
#include "model/component.h"
#include "model/environment.h"
#include "model/file_object.h"
#include "model/members.h"
#include "model/predefined_folder.h"

class CPreLang;
class CStreamObject;
class CInstallCompent;
class CStringTable;
class CBitmapTable;
class CExtractFileList;
class CShortCutTable;
class CRegistryTable;

// Describes the project itself.
class CInsallProjectInfo : public CFileObject {
  DECLARE_SERIAL(CInsallProjectInfo)
 public:
  CInsallProjectInfo();
  ~CInsallProjectInfo() override;
  void Serialize(CArchive& ar) override;
  template <class V>
  static void Members(V& v) {
    v.Member("name", &CInsallProjectInfo::m_strProjectName);
    v.Member("author", &CInsallProjectInfo::m_strAuthor);
    v.Member("basePath", &CInsallProjectInfo::m_strBasePath);
    v.Member("buildLog", &CInsallProjectInfo::m_strBuildLogPath, Form::path);
    v.Member("languages", &CInsallProjectInfo::m_languages);
  }

  const std::wstring& GetProjectName() const { return m_strProjectName; }
  void SetProjectName(const std::wstring& s) { m_strProjectName = s; }
  const std::wstring& GetAuthor() const { return m_strAuthor; }
  void SetAuthor(const std::wstring& s) { m_strAuthor = s; }
  int GetDefaultLanguage() const { return m_nDefaultLanguage; }
  void SetDefaultLanguage(int lang) { m_nDefaultLanguage = lang; }
  const std::wstring& GetBasePath() const { return m_strBasePath; }
  void SetBasePath(const std::wstring& s) { m_strBasePath = s; }
  const std::wstring& GetBuildLogPath() const { return m_strBuildLogPath; }
  void SetBuildLogPath(const std::wstring& s) { m_strBuildLogPath = s; }

  // Appends a new language with the identifier and name of `lang`; no test
  // for duplicates.
  void AddLanguage(const CPreLang& lang);
  // Takes out and destroys the first language named exactly `name`.
  bool RemoveLanguage(const std::wstring& name);
  const CTypedPtrList<CPreLang>& GetLanguages() const { return m_languages; }

 private:
  std::wstring m_strProjectName;
  std::wstring m_strAuthor;
  int32_t m_nDefaultLanguage = 0;  // not stored
  std::wstring m_strBasePath;
  std::wstring m_strBuildLogPath;
  CTypedPtrList<CPreLang> m_languages;
};

class CInstallAuthorInfo : public CFileObject {
  DECLARE_SERIAL(CInstallAuthorInfo)
 public:
  void Serialize(CArchive& ar) override { SerializeMembers(ar, *this); }
  template <class V>
  static void Members(V& v) {
    v.Member("name", &CInstallAuthorInfo::m_strName);
    v.Member("webSite", &CInstallAuthorInfo::m_strWebSite);
    v.Member("address", &CInstallAuthorInfo::m_strAddress);
    v.Member("telephone", &CInstallAuthorInfo::m_strTelephone);
    v.Member("email", &CInstallAuthorInfo::m_strEmail);
  }

  const std::wstring& GetName() const { return m_strName; }
  void SetName(const std::wstring& s) { m_strName = s; }
  const std::wstring& GetWebSite() const { return m_strWebSite; }
  void SetWebSite(const std::wstring& s) { m_strWebSite = s; }
  const std::wstring& GetAddress() const { return m_strAddress; }
  void SetAddress(const std::wstring& s) { m_strAddress = s; }
  const std::wstring& GetTelephone() const { return m_strTelephone; }
  void SetTelephone(const std::wstring& s) { m_strTelephone = s; }
  const std::wstring& GetEmail() const { return m_strEmail; }
  void SetEmail(const std::wstring& s) { m_strEmail = s; }

 private:
  std::wstring m_strName;
  std::wstring m_strWebSite;
  std::wstring m_strAddress;
  std::wstring m_strTelephone;
  std::wstring m_strEmail;
};

// Describes the installed product.
class CInstallProductInfo : public CFileObject {
  DECLARE_SERIAL(CInstallProductInfo)
 public:
  void Serialize(CArchive& ar) override { SerializeMembers(ar, *this); }
  template <class V>
  static void Members(V& v) {
    v.Member("name", &CInstallProductInfo::m_strProductName);
    v.Member("version", &CInstallProductInfo::m_strVersion);
    v.Member("webSite", &CInstallProductInfo::m_strWebSite);
    v.Member("email", &CInstallProductInfo::m_strEmail);
    v.Member("telephone", &CInstallProductInfo::m_strTelephone);
    v.Member("defaultInstallFolder", &CInstallProductInfo::m_strDefaultInstallFolder);
    v.Member("company", &CInstallProductInfo::m_strCompany);
    v.Member("engine", &CInstallProductInfo::m_strEnginePath, Form::path);
    v.Member("secondExecutable", &CInstallProductInfo::m_strSecondExePath);
    v.Member("installRoot", &CInstallProductInfo::m_installRoot);
    v.Member("optionWord", &CInstallProductInfo::m_nOptionWord);
    v.DisplayOrder({"name", "version", "company", "webSite", "email", "telephone", "defaultInstallFolder",
                    "installRoot", "optionWord", "engine", "secondExecutable"});
  }

  const std::wstring& GetProductName() const { return m_strProductName; }
  void SetProductName(const std::wstring& s) { m_strProductName = s; }
  const std::wstring& GetVersion() const { return m_strVersion; }
  void SetVersion(const std::wstring& s) { m_strVersion = s; }
  const std::wstring& GetWebSite() const { return m_strWebSite; }
  void SetWebSite(const std::wstring& s) { m_strWebSite = s; }
  const std::wstring& GetEmail() const { return m_strEmail; }
  void SetEmail(const std::wstring& s) { m_strEmail = s; }
  const std::wstring& GetTelephone() const { return m_strTelephone; }
  void SetTelephone(const std::wstring& s) { m_strTelephone = s; }
  const std::wstring& GetCompany() const { return m_strCompany; }
  void SetCompany(const std::wstring& s) { m_strCompany = s; }
  const CPreDefineFolder& GetInstallRoot() const { return m_installRoot; }
  void SetInstallRoot(const CPreDefineFolder& folder);
  const std::wstring& GetDefaultInstallFolder() const { return m_strDefaultInstallFolder; }
  void SetDefaultInstallFolder(const std::wstring& s) { m_strDefaultInstallFolder = s; }
  int GetOptionWord() const { return m_nOptionWord; }
  void SetOptionWord(int v) { m_nOptionWord = v; }
  const std::wstring& GetEnginePath() const { return m_strEnginePath; }
  void SetEnginePath(const std::wstring& s) { m_strEnginePath = s; }
  const std::wstring& GetSecondExePath() const { return m_strSecondExePath; }
  void SetSecondExePath(const std::wstring& s) { m_strSecondExePath = s; }
  // The product's own id, which tells it from another product of the same
  // name; empty when the description gives none. Not one of the listed
  // members: the project stores it after all of its records, and only when
  // it is set (CInstallProject::Serialize).
  const std::wstring& GetProductId() const { return m_strProductId; }
  void SetProductId(const std::wstring& s) { m_strProductId = s; }
  // Further facts about the product by name ("helpLink", "updateLink"),
  // stored apart like the id and only when there are any. A name this
  // build does not know is kept as it was read, so a project a later
  // writer made loses nothing when it is stored again.
  static constexpr const char* kPropertyNames[] = {"helpLink", "updateLink"};
  const std::map<std::wstring, std::wstring>& GetProperties() const { return m_properties; }
  std::wstring GetProperty(const std::wstring& name) const;
  // An empty value removes the name.
  void SetProperty(const std::wstring& name, const std::wstring& value);
  void SetProperties(std::map<std::wstring, std::wstring> properties) { m_properties = std::move(properties); }

 private:
  std::wstring m_strProductName;
  std::wstring m_strVersion;
  std::wstring m_strWebSite;
  std::wstring m_strEmail;
  std::wstring m_strTelephone;
  std::wstring m_strCompany;
  CPreDefineFolder m_installRoot;
  std::wstring m_strDefaultInstallFolder;
  int32_t m_nOptionWord = 0;
  std::wstring m_strEnginePath;
  std::wstring m_strSecondExePath;
  std::wstring m_strProductId;
  std::map<std::wstring, std::wstring> m_properties;
};

// The root of an installation project; its Serialize is the project index:
// the listed members, then, only when the product has an id, the mark
// kProductIdMark and the id as a string, then the sections a later writer
// added, each only when it has something to say: a mark, the section's
// length in bytes and that many bytes. Readers that know only the listed
// members stop before the id, readers that know only the id stop after it,
// so a package still opens in every engine before it, and a project without
// any of these stores exactly the bytes it stored before ids. Loading takes
// the id and the sections it knows and steps over the sections it does not
// know by their length; a tail that is no section (too short for a mark and
// a length, or a section of a kind it does not know running past the end)
// ends the reading there and is not an error. A section of a kind it knows
// that is cut short or does not read whole is a damaged package.
// The sections: kProductPropertiesMark, the product's named facts (helpLink
// ...); kRequirementsMark, only when some operating-system selector has a
// system requirement (releases, builds, architectures): the count, and for
// each such selector its place among SystemSelectors() and its requirement;
// kEnvironmentMark, only when the project changes environment variables:
// the changes (environment.h).
// kStepCommandsMark, only when some program or library step names what it
// runs: the count, and for each such step its place among CommandSteps()
// and its command.
class COSSelect;

class CInstallProject : public CFileObject {
  DECLARE_SERIAL(CInstallProject)
 public:
  static constexpr uint32_t kProductIdMark = 0x44495A50;          // "PZID"
  static constexpr uint32_t kProductPropertiesMark = 0x50505A50;  // "PZPP"
  static constexpr uint32_t kRequirementsMark = 0x52535A50;       // "PZSR"
  static constexpr uint32_t kEnvironmentMark = 0x56455A50;        // "PZEV"
  static constexpr uint32_t kStepCommandsMark = 0x43535A50;       // "PZSC"
  // Every operating-system selector, in the order the stored requirements
  // name them: the project's steps, then each component's, nested
  // components where they stand.
  std::vector<COSSelect*> SystemSelectors() const;
  // Every program and library step, in the same order, which the stored
  // commands name them by.
  std::vector<CStreamObject*> CommandSteps() const;
  CInstallProject();
  ~CInstallProject() override;
  void Serialize(CArchive& ar) override;
  // The project index. Project-level steps come only from an archive (or a
  // reader of this list): AddStep makes none.
  template <class V>
  static void Members(V& v) {
    v.Member("note", &CInstallProject::m_strNote);
    v.Member("project", &CInstallProject::m_projectInfo, Form::always);
    v.Member("author", &CInstallProject::m_authorInfo, Form::always);
    v.Member("product", &CInstallProject::m_productInfo, Form::always);
    v.Member("steps", &CInstallProject::m_steps);
    v.Member("components", &CInstallProject::m_components, Form::always);
    v.Member("stringTables", &CInstallProject::m_stringTables, Form::always);
    v.Member("bitmapTables", &CInstallProject::m_bitmapTables, Form::always);
    v.Member("registryTables", &CInstallProject::m_registryTables, Form::always);
    v.Member("shortcutTables", &CInstallProject::m_shortCutTables, Form::always);
    v.Member("fileGroups", &CInstallProject::m_fileGroups, Form::always);
  }
  // Reads the length of the step list and reports nothing; kept for its slot.
  virtual int StepCheck();

  CInstallAuthorInfo* GetAuthorInfo() { return &m_authorInfo; }
  CInstallProductInfo* GetProductInfo() { return &m_productInfo; }
  CInsallProjectInfo* GetProjectInfo() { return &m_projectInfo; }
  const std::wstring& GetNote() const { return m_strNote; }
  void SetNote(const std::wstring& s) { m_strNote = s; }

  // Each add takes ownership and returns 1, or returns 0 for null.
  int AddComponent(CInstallCompent* p);
  int AddStringTable(CStringTable* p);
  int AddBitmapTable(CBitmapTable* p);
  int AddRegistryTable(CRegistryTable* p);
  int AddShortCutTable(CShortCutTable* p);
  int AddFileGroup(CExtractFileList* p);
  // Project-level steps are not added by the engine; loading still accepts
  // them.
  int AddStep(CStreamObject* p);

  // Each count refreshes that list's cached count.
  int GetComponentCount();
  int GetStringTableCount();
  int GetBitmapTableCount();
  int GetRegistryTableCount();
  int GetShortCutTableCount();
  int GetFileGroupCount();

  const CTypedPtrList<CStreamObject>& GetSteps() const { return m_steps; }
  const CTypedPtrList<CInstallCompent>& GetComponents() const { return m_components; }
  const CTypedPtrList<CStringTable>& GetStringTables() const { return m_stringTables; }
  const CTypedPtrList<CBitmapTable>& GetBitmapTables() const { return m_bitmapTables; }
  const CTypedPtrList<CExtractFileList>& GetFileGroups() const { return m_fileGroups; }
  const CTypedPtrList<CShortCutTable>& GetShortCutTables() const { return m_shortCutTables; }
  const CTypedPtrList<CRegistryTable>& GetRegistryTables() const { return m_registryTables; }

  // The first file group named exactly `name`, or null.
  CExtractFileList* FindFileGroup(const std::wstring& name) const;

  // Copy the descriptive values of another record (null changes nothing).
  void CopyAuthorInfo(const CInstallAuthorInfo* from);
  void CopyProductInfo(const CInstallProductInfo* from);
  void CopyProjectInfo(const CInsallProjectInfo* from);

  // Destroys the records of every list but the steps.
  void Clear();

  // The environment variables the product adds to or sets, in order. Not a
  // listed member: stored in a section of its own (above).
  const std::vector<EnvironmentChange>& GetEnvironment() const { return m_environment; }
  void SetEnvironment(std::vector<EnvironmentChange> changes) { m_environment = std::move(changes); }

 private:
  std::wstring m_strNote;
  CInstallAuthorInfo m_authorInfo;
  CInstallProductInfo m_productInfo;
  CInsallProjectInfo m_projectInfo;
  CInstallComponentMap m_componentMap;  // never stored
  int32_t m_nStepCount = 0;
  CTypedPtrList<CStreamObject> m_steps;
  int32_t m_nComponentCount = 0;
  CTypedPtrList<CInstallCompent> m_components;
  int32_t m_nStringTableCount = 0;
  CTypedPtrList<CStringTable> m_stringTables;
  int32_t m_nBitmapTableCount = 0;
  CTypedPtrList<CBitmapTable> m_bitmapTables;
  int32_t m_nFileGroupCount = 0;
  CTypedPtrList<CExtractFileList> m_fileGroups;
  int32_t m_nShortCutTableCount = 0;
  CTypedPtrList<CShortCutTable> m_shortCutTables;
  int32_t m_nRegistryTableCount = 0;
  CTypedPtrList<CRegistryTable> m_registryTables;
  std::vector<EnvironmentChange> m_environment;
};
