#include "model/stream_object.h"

IMPLEMENT_SERIAL(CStreamObject, CFileObject, 0)
IMPLEMENT_SERIAL(CSplashDlgObject, CStreamObject, 0)
IMPLEMENT_SERIAL(CIntroDLgObject, CStreamObject, 0)
IMPLEMENT_SERIAL(CDirSelectDlgObject, CStreamObject, 0)
IMPLEMENT_SERIAL(CExtractDlgObject, CStreamObject, 0)
IMPLEMENT_SERIAL(CFinishDlgObject, CStreamObject, 0)
IMPLEMENT_SERIAL(CDllObject, CStreamObject, 0)
IMPLEMENT_SERIAL(CExeObject, CStreamObject, 0)

int CStreamObject::Run() { return 2; }

StepCommand* CommandOf(CStreamObject* step) {
  if (auto* library = DynamicDowncast<CDllObject>(step)) return &library->m_command;
  if (auto* program = DynamicDowncast<CExeObject>(step)) return &program->m_command;
  return nullptr;
}

const StepCommand* CommandOf(const CStreamObject* step) { return CommandOf(const_cast<CStreamObject*>(step)); }
