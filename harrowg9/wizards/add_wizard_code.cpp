/*
 * Carries the encryption and comment choices between the job and the wizard page. OnInitDialog
 * copies the job into the fields, and OnWizardNext reads the controls back and makes all its
 * checks before the first write, so a refused page leaves the job as it was.
 */
#include "harrowg9/wizards/add_wizard_code.h"

#include "controls/my_sheet.h"
#include "harrowg9/tasks/task_job.h"
#include "harrowg9/wizards/wizard_messages.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

using namespace platform;

namespace {

constexpr UINT kCodeMissingText = 65126;
constexpr UINT kCommentMissingText = 65131;

}  // namespace

CAddWizardPage2::CAddWizardPage2(CTaskJob& job) : CMyPage(kTemplateId), job_(job) {}

void CAddWizardPage2::OnInitDialog() {
  m_bEncrypt = job_.m_bEncrypt != 0;
  m_bComment = job_.m_bComment != 0;
  if (m_bComment) m_strComment = job_.m_strComment;
  m_bCommentLocked = job_.m_nSourceKind == kSourceKindSystemState;
  UpdateData(FALSE);
}

BOOL CAddWizardPage2::OnSetActive() {
  GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  return TRUE;
}

LRESULT CAddWizardPage2::OnWizardNext() {
  UpdateData(TRUE);
  // The edits hold no more than their limits; a longer text is refused, never cut.
  if (m_strCode.size() > kCodeLimit || m_strComment.size() > kCommentLimit) return -1;
  // An empty edit is an error only while the job holds no code either.
  if (m_bEncrypt && m_strCode.empty() && job_.m_strCode.empty()) {
    WizardMessage(*this, kCodeMissingText, MB_OK);
    return -1;
  }
  if (m_bComment && m_strComment.empty()) {
    WizardMessage(*this, kCommentMissingText, MB_OK);
    return -1;
  }
  job_.m_bEncrypt = m_bEncrypt;
  // Choosing No clears just the flag; a code already in the job stays there.
  if (m_bEncrypt && !m_strCode.empty()) job_.m_strCode = m_strCode;
  job_.m_bComment = m_bComment;
  if (m_bComment) job_.m_strComment = m_strComment;
  return 0;
}

}  // namespace harrowg9
