/*
 * Translates between the job's single backup-type number and the page's radio choice plus
 * progressive list entry. OnInitDialog splits the number and OnWizardNext puts it together again,
 * storing it with the version choice; until then the job is untouched.
 */
#include "harrowg9/wizards/add_wizard_type.h"

#include "controls/my_sheet.h"
#include "controls/task_dialog_client.h"
#include "harrowg9/tasks/task_job.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

using namespace platform;

namespace {

constexpr UINT kUpdateUnsupportedText = 38;
constexpr int kChoiceFull = 0;
constexpr int kChoiceProgressive = 1;
constexpr int kChoiceCurrentDate = 2;
constexpr int kTypeCurrentDate = 4;
constexpr int kIncrementalEntry = 1;
constexpr int kFormatCopies = 2;

}  // namespace

CAddWizardPage20::CAddWizardPage20(CTaskJob& job) : CMyPage(kTemplateId), job_(job) {}

void CAddWizardPage20::OnInitDialog() {
  UpdateData(FALSE);
  const int type = job_.m_nBackupType;
  // Types 1 to 3 are progressive with the list entry one lower, so type 3 selects entry 2. Type 4
  // is current date, and other values fall back to full.
  if (type >= 1 && type <= 3) {
    m_nTypeChoice = kChoiceProgressive;
    m_nProgressiveKind = type - 1;
  } else {
    m_nTypeChoice = type == kTypeCurrentDate ? kChoiceCurrentDate : kChoiceFull;
  }
  m_nKeepVersions = job_.m_nVersions != 0;
  m_bTypeLocked = job_.m_nSourceKind == kSourceKindSystemState;
  if (m_bTypeLocked) m_nTypeChoice = kChoiceFull;
}

BOOL CAddWizardPage20::OnSetActive() {
  GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  UpdateData(FALSE);
  return TRUE;
}

void CAddWizardPage20::OnBackupTypeClicked() {
  UpdateData(TRUE);
  // Every click on Progressive sets this entry, even if another kind was selected before.
  if (m_nTypeChoice == kChoiceProgressive) m_nProgressiveKind = kIncrementalEntry;
  UpdateData(FALSE);
}

LRESULT CAddWizardPage20::OnWizardNext() {
  UpdateData(TRUE);
  const bool movedTarget = job_.m_bDiscTarget || job_.m_bRemovableTarget || job_.m_nRemoteKind;
  const bool remoteCopies = job_.m_nRemoteKind && job_.m_nArchiveFormat == kFormatCopies;
  // Updating in place with a progressive type needs consent on disc, removable or remote targets,
  // except for remote jobs with archive format 2. Yes switches to keeping all versions; any other
  // answer stays on the page.
  if (movedTarget && !m_nKeepVersions && m_nTypeChoice == kChoiceProgressive && !remoteCopies) {
    if (ShowMessageTaskId(kUpdateUnsupportedText, MB_YESNO | MB_ICONWARNING, nullptr, false) != IDYES) return -1;
    m_nKeepVersions = 1;
    UpdateData(FALSE);
  }
  // An entry of -1 counts as 0 and gives type 1.
  if (m_nTypeChoice == kChoiceProgressive)
    job_.m_nBackupType = 1 + (m_nProgressiveKind < 0 ? 0 : m_nProgressiveKind);
  else
    job_.m_nBackupType = m_nTypeChoice == kChoiceCurrentDate ? kTypeCurrentDate : kChoiceFull;
  job_.m_nVersions = m_nKeepVersions;
  return 0;
}

}  // namespace harrowg9
