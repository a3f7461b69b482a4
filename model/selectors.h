// Selectors: steps whose Run tests the machine the setup runs on. Run
// returns 0 when the test passes and 2 when it fails; the administrator and
// operating-system selectors tell the user before they return 2.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/archive.h"
#include "model/condition.h"
#include "model/dword_list.h"
#include "model/members.h"
#include "model/stream_object.h"
#include "model/system_requirement.h"

class CAdminSelect : public CStreamObject {
  DECLARE_SERIAL(CAdminSelect)
 public:
  CAdminSelect() = default;

  int GetCheckEnabled() const { return m_bCheck; }
  void SetCheckEnabled(int check) { m_bCheck = check; }
  // Not GetMessage: that name is a macro wherever <windows.h> is included.
  const std::wstring& GetMessageText() const { return m_strMessage; }
  void SetMessageText(const std::wstring& text) { m_strMessage = text; }
  const std::wstring& GetCaption() const { return m_strCaption; }
  void SetCaption(const std::wstring& text) { m_strCaption = text; }

  void Serialize(CArchive& ar) override { SerializeMembers(ar, *this); }
  template <class V>
  static void Members(V& v) {
    CStreamObject::Members(v);
    v.Member("check", &CAdminSelect::m_bCheck, Form::flag);
    // Caption before message, the reverse of how they are declared.
    v.Member("caption", &CAdminSelect::m_strCaption);
    v.Member("message", &CAdminSelect::m_strMessage);
    v.DisplayOrder({"check", "message", "caption"});
  }
  // Only an administrator may open the first physical drive for reading.
  // Passes tests without telling anyone, for a run that reports its own
  // way (a log line when silent); Run tells the user in a message box.
  bool Passes() const;
  int Run() override;

 private:
  int32_t m_bCheck = 1;
  std::wstring m_strMessage = L"You do not have administrator priviledge.";
  std::wstring m_strCaption = L"Error";
};

class COSSelect : public CStreamObject {
  DECLARE_SERIAL(COSSelect)
 public:
  COSSelect() = default;

  // The accepted codes, as a CDwordList under this record's names.
  int AddCode(uint32_t code) { return m_codes.Add(code); }
  int RemoveCode(uint32_t code) { return m_codes.Remove(code); }
  void Clear() { m_codes.Clear(); }
  int GetCodeCount() const { return m_codes.GetCount(); }
  const std::vector<uint32_t>& GetCodes() const { return m_codes.GetValues(); }
  // Shown as it is: its "%s" stays in the text, as callers have always seen it.
  const std::wstring& GetMessageText() const { return m_strMessage; }
  void SetMessageText(const std::wstring& text) { m_strMessage = text; }
  const std::wstring& GetCaption() const { return m_strCaption; }
  void SetCaption(const std::wstring& text) { m_strCaption = text; }

  void Serialize(CArchive& ar) override { SerializeMembers(ar, *this); }
  template <class V>
  static void Members(V& v) {
    CStreamObject::Members(v);
    v.Member("message", &COSSelect::m_strMessage);
    v.Member("caption", &COSSelect::m_strCaption);
    v.Member("codes", &COSSelect::m_codes);
  }
  // Releases, builds and architectures beyond the codes. Not a listed
  // member: the project stores it after all of its records, and only for a
  // selector that has one (CInstallProject::Serialize), so the selector's
  // own bytes are those every reader knows.
  const SystemRequirement& GetRequirement() const { return m_requirement; }
  void SetRequirement(const SystemRequirement& requirement) { m_requirement = requirement; }

  // The machine is accepted when its code is one of the codes or its
  // version lies in one of the requirement's ranges (with neither, only an
  // architecture given, every version is), and Windows runs on an
  // architecture the requirement names (any, when it names none).
  bool Accepts(uint32_t osCode, const MachineFacts& machine) const;
  bool Passes() const;
  int Run() override;

 private:
  CDwordList m_codes;
  SystemRequirement m_requirement;
  std::wstring m_strMessage = L"Not support %s operating system";
  std::wstring m_strCaption = L"Error";
};

class CLangSelect : public CStreamObject {
  DECLARE_SERIAL(CLangSelect)
 public:
  CLangSelect() = default;

  // The language identifiers, as a CDwordList under this record's names.
  int AddLang(uint32_t langId) { return m_langs.Add(langId); }
  int RemoveLang(uint32_t langId) { return m_langs.Remove(langId); }
  void Clear() { m_langs.Clear(); }
  int GetLangCount() const { return m_langs.GetCount(); }
  const std::vector<uint32_t>& GetLangs() const { return m_langs.GetValues(); }

  void Serialize(CArchive& ar) override { SerializeMembers(ar, *this); }
  template <class V>
  static void Members(V& v) {
    CStreamObject::Members(v);
    v.Member("languages", &CLangSelect::m_langs);
  }
  // Holds a choice of languages; it has nothing to test.
  int Run() override;

 private:
  CDwordList m_langs;
};

class CAutoSelect : public CStreamObject {
  DECLARE_SERIAL(CAutoSelect)
 public:
  CAutoSelect() = default;
  CAutoSelect(const CAutoSelect&) = delete;
  CAutoSelect& operator=(const CAutoSelect&) = delete;

  // Takes `condition` over; a null one is ignored.
  void AddCondition(CInstallCondition* condition) { m_table.AddCondition(condition); }
  // Unlinks and destroys `condition`; false when the table does not hold it.
  bool RemoveCondition(const CInstallCondition* condition) { return m_table.RemoveCondition(condition); }
  CInstallConditionTable& GetTable() { return m_table; }
  const CInstallConditionTable& GetTable() const { return m_table; }

  void Serialize(CArchive& ar) override { SerializeMembers(ar, *this); }
  template <class V>
  static void Members(V& v) {
    CStreamObject::Members(v);
    v.Inline(&CAutoSelect::m_table);
  }
  // Passes when some condition fits the running machine.
  bool Passes() const;
  int Run() override;

 private:
  CInstallConditionTable m_table;
};
