#include "model/selectors.h"

#include "model/os_code.h"
#include "platform/system.h"

IMPLEMENT_SERIAL(CAdminSelect, CStreamObject, 0)
IMPLEMENT_SERIAL(COSSelect, CStreamObject, 0)
IMPLEMENT_SERIAL(CLangSelect, CStreamObject, 0)
IMPLEMENT_SERIAL(CAutoSelect, CStreamObject, 0)

namespace {

const wchar_t kAdminProbe[] = L"\\\\.\\PHYSICALDRIVE0";

}  // namespace

bool CAdminSelect::Passes() const { return m_bCheck == 0 || zor::Sys().files().CanOpenDevice(kAdminProbe); }

int CAdminSelect::Run() {
  if (Passes()) return 0;
  zor::Sys().messages().MessageBox(m_strMessage, m_strCaption, zor::kMbOk | zor::kMbIconInformation);
  return 2;
}

bool COSSelect::Passes() const { return m_codes.Contains(CurrentOsCode()); }

int COSSelect::Run() {
  if (Passes()) return 0;
  zor::Sys().messages().MessageBox(m_strMessage, m_strCaption, zor::kMbOk | zor::kMbIconInformation);
  return 2;
}

int CLangSelect::Run() { return 0; }

bool CAutoSelect::Passes() const { return !m_table.FindTextForThisMachine().empty(); }

int CAutoSelect::Run() { return Passes() ? 0 : 2; }
