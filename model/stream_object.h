// CStreamObject, one step of an installation flow, and the marker classes
// that tell the kind of step by their class alone.
#pragma once

#include <cstdint>
#include <string>

#include "model/archive.h"
#include "model/file_object.h"
#include "model/members.h"
#include "model/step_command.h"

class CStringTable;
class CBitmapTable;
class CStreamObject;
StepCommand* CommandOf(CStreamObject* step);

class CStreamObject : public CFileObject {
  DECLARE_SERIAL(CStreamObject)
 public:
  CStreamObject() = default;
  CStreamObject(const CStreamObject&) = default;
  CStreamObject& operator=(const CStreamObject&) = default;

  const std::wstring& GetName() const { return m_strName; }
  void SetName(const std::wstring& name) { m_strName = name; }
  // The tables a step takes its texts and pictures from. Not owned, and not
  // stored: a loaded step has none until its project links it again.
  CStringTable* GetStringTable() const { return m_pStringTable; }
  void SetStringTable(CStringTable* table) { m_pStringTable = table; }
  CBitmapTable* GetBitmapTable() const { return m_pBitmapTable; }
  void SetBitmapTable(CBitmapTable* table) { m_pBitmapTable = table; }
  int GetEnabled() const { return m_bEnabled; }
  void SetEnabled(int enabled) { m_bEnabled = enabled; }
  int GetType() const { return m_nType; }
  void SetType(int type) { m_nType = type; }

  void Serialize(CArchive& ar) override { SerializeMembers(ar, *this); }
  template <class V>
  static void Members(V& v) {
    v.Member("name", &CStreamObject::m_strName);
    v.Member("enabled", &CStreamObject::m_bEnabled, Form::flag);
    v.Member("type", &CStreamObject::m_nType);
  }
  // A plain step has nothing to test; it always reports 2. Selectors report
  // 0 when their test passes.
  virtual int Run();

 private:
  std::wstring m_strName;
  CStringTable* m_pStringTable = nullptr;
  CBitmapTable* m_pBitmapTable = nullptr;
  int32_t m_bEnabled = 1;
  int32_t m_nType = 0;
};

// Kinds of step. They add nothing but their class, which is what an archive
// records for them.
class CSplashDlgObject : public CStreamObject {
  DECLARE_SERIAL(CSplashDlgObject)
};
class CIntroDLgObject : public CStreamObject {
  DECLARE_SERIAL(CIntroDLgObject)
};
class CDirSelectDlgObject : public CStreamObject {
  DECLARE_SERIAL(CDirSelectDlgObject)
};
class CExtractDlgObject : public CStreamObject {
  DECLARE_SERIAL(CExtractDlgObject)
};
class CFinishDlgObject : public CStreamObject {
  DECLARE_SERIAL(CFinishDlgObject)
};
// A library step registers a library the installation placed; a program
// step runs a program. What each acts on is no member of its record: the
// project stores it after all of its records, only for a step that has
// one (CInstallProject::Serialize), so the step's own bytes stay those
// every reader knows.
class CDllObject : public CStreamObject {
  DECLARE_SERIAL(CDllObject)
 public:
  const StepCommand& GetCommand() const { return m_command; }
  void SetCommand(const StepCommand& command) { m_command = command; }

 private:
  friend StepCommand* CommandOf(CStreamObject* step);
  StepCommand m_command;
};
class CExeObject : public CStreamObject {
  DECLARE_SERIAL(CExeObject)
 public:
  const StepCommand& GetCommand() const { return m_command; }
  void SetCommand(const StepCommand& command) { m_command = command; }

 private:
  friend StepCommand* CommandOf(CStreamObject* step);
  StepCommand m_command;
};

// The command of a program or library step; null for any other step.
const StepCommand* CommandOf(const CStreamObject* step);
StepCommand* CommandOf(CStreamObject* step);
