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

bool COSSelect::Accepts(uint32_t osCode, const MachineFacts& machine) const {
  bool version = m_codes.Contains(osCode);
  if (!version && machine.version)
    for (const SystemRange& range : m_requirement.ranges) version = version || InRange(range, *machine.version);
  // Only an architecture named: a selector that never listed a system
  // means any system of it.
  if (m_codes.GetCount() == 0 && m_requirement.ranges.empty() && m_requirement.architectures != 0) version = true;
  return version && ArchitectureAccepted(m_requirement.architectures, machine.architecture);
}

bool COSSelect::Passes() const { return Accepts(CurrentOsCode(), CurrentMachine()); }

int COSSelect::Run() {
  if (Passes()) return 0;
  zor::Sys().messages().MessageBox(m_strMessage, m_strCaption, zor::kMbOk | zor::kMbIconInformation);
  return 2;
}

int CLangSelect::Run() { return 0; }

bool CAutoSelect::Passes() const { return !m_table.FindTextForThisMachine().empty(); }

int CAutoSelect::Run() { return Passes() ? 0 : 2; }
