#include "model/selectors.h"

#include <algorithm>

#include "model/os_code.h"
#include "platform/host.h"

IMPLEMENT_SERIAL(CAdminSelect, CStreamObject, 0)
IMPLEMENT_SERIAL(COSSelect, CStreamObject, 0)
IMPLEMENT_SERIAL(CLangSelect, CStreamObject, 0)
IMPLEMENT_SERIAL(CAutoSelect, CStreamObject, 0)

namespace {

const wchar_t kAdminProbe[] = L"\\\\.\\PHYSICALDRIVE0";

int RemoveFirst(std::vector<uint32_t>& values, uint32_t v) {
  auto it = std::find(values.begin(), values.end(), v);
  if (it == values.end()) return 0;
  values.erase(it);
  return 1;
}

}  // namespace

int CAdminSelect::Run() {
  if (m_bCheck == 0) return 0;
  zor::Host& host = zor::CurrentHost();
  if (host.CanOpenDevice(kAdminProbe)) return 0;
  host.MessageBox(m_strMessage, m_strCaption, zor::kMbOk | zor::kMbIconInformation);
  return 2;
}

int COSSelect::AddCode(uint32_t code) {
  m_codes.push_back(code);
  return 1;
}

int COSSelect::RemoveCode(uint32_t code) { return RemoveFirst(m_codes, code); }

int COSSelect::Run() {
  uint32_t code = CurrentOsCode();
  if (std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end()) return 0;
  zor::CurrentHost().MessageBox(m_strMessage, m_strCaption, zor::kMbOk | zor::kMbIconInformation);
  return 2;
}

int CLangSelect::AddLang(uint32_t langId) {
  m_langs.push_back(langId);
  return 1;
}

int CLangSelect::RemoveLang(uint32_t langId) { return RemoveFirst(m_langs, langId); }

int CLangSelect::Run() { return 0; }

int CAutoSelect::Run() { return m_table.FindTextForThisMachine().empty() ? 2 : 0; }
