#include "harrowg9/wizards/add_wizard_format.h"

#include "controls/my_sheet.h"
#include "harrowg9/tasks/task_job.h"

namespace harrowg9 {

using namespace platform;

namespace {

constexpr int kFormatCopies = 2;

}  // namespace

CAddWizardPage00::CAddWizardPage00(CTaskJob& job) : CMyPage(kTemplateId), job_(job) {}

void CAddWizardPage00::OnInitDialog() {
  m_nFormat = job_.m_nArchiveFormat;
  UpdateData(FALSE);
}

BOOL CAddWizardPage00::OnSetActive() {
  GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  // The sources page may have made the job a system-state backup since the page was made.
  m_bChoiceLocked = job_.m_nSourceKind == kSourceKindSystemState;
  if (m_bChoiceLocked) m_nFormat = kFormatCopies;
  UpdateData(FALSE);
  return TRUE;
}

LRESULT CAddWizardPage00::OnWizardNext() {
  UpdateData(TRUE);
  if (m_nFormat < 0) return -1;
  job_.m_nArchiveFormat = m_nFormat;
  UpdateData(FALSE);
  return 0;
}

}  // namespace harrowg9
