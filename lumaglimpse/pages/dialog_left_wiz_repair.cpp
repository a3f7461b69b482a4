#include "lumaglimpse/pages/dialog_left_wiz_repair.h"

#include "resource_ids.h"
#include "lumaglimpse/logic/maintenance.h"
#include "lumaglimpse/logic/wizard_flow.h"
#include "lumaglimpse/pages/dialog_left_wiz.h"

namespace zor {

namespace {

const int kRowIcons[kRepairStepRows] = {IDC_REPAIR_STEP_ICON1, IDC_REPAIR_STEP_ICON2};
const int kRowLabels[kRepairStepRows] = {IDC_REPAIR_STEP_LABEL1, IDC_REPAIR_STEP_LABEL2};

}  // namespace

CDialogLeftWizRepair::CDialogLeftWizRepair() : CPage(IDD_REPAIR_STEP_LIST) {}

BOOL CDialogLeftWizRepair::OnInitDialog() {
  EnableControlStyles();
  // The template names the pending icon, but a language module does not
  // carry the step icons: without this the rows would start with none.
  for (int row = 0; row < kRepairStepRows; ++row)
    ::SendDlgItemMessageW(m_hWnd, kRowIcons[row], STM_SETICON,
                          reinterpret_cast<WPARAM>(StepIcon(kStepIconPending)), 0);
  return TRUE;
}

void CDialogLeftWizRepair::SelectStep(int step, bool failed) {
  ShowStepRows(m_hWnd, kRowIcons, kRowLabels, kRepairStepRows, step, failed);
}

}  // namespace zor
