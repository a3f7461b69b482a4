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

int CAdminSelect::Run() {
  if (m_bCheck == 0) return 0;
  zor::FileSystem& files = zor::Sys().files();
  zor::UserMessages& messages = zor::Sys().messages();
  if (files.CanOpenDevice(kAdminProbe)) return 0;
  messages.MessageBox(m_strMessage, m_strCaption, zor::kMbOk | zor::kMbIconInformation);
  return 2;
}

int COSSelect::Run() {
  uint32_t code = CurrentOsCode();
  if (m_codes.Contains(code)) return 0;
  zor::Sys().messages().MessageBox(m_strMessage, m_strCaption, zor::kMbOk | zor::kMbIconInformation);
  return 2;
}

int CLangSelect::Run() { return 0; }

int CAutoSelect::Run() { return m_table.FindTextForThisMachine().empty() ? 2 : 0; }
