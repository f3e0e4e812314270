#pragma once
// The task wizard's backup-type page: always full, progressive (three kinds) or current date,
// and whether every version is kept.
#include "controls/my_page.h"

namespace harrowg9 {

class CTaskJob;

class CAddWizardPage20 : public CMyPage {
 public:
  static constexpr platform::UINT kTemplateId = 30374;

  explicit CAddWizardPage20(CTaskJob& job);

  void OnInitDialog() override;
  platform::BOOL OnSetActive() override;
  platform::LRESULT OnWizardNext() override;
  // A type radio was clicked: Progressive chosen now proposes the incremental kind.
  void OnBackupTypeClicked();

  // 0 always full, 1 progressive, 2 current date.
  int m_nTypeChoice = 0;
  // The progressive kind's list entry (0 by time stamp, 1 incremental, 2 differential); -1 none.
  int m_nProgressiveKind = -1;
  // 0 update the previous backup, 1 keep all versions.
  int m_nKeepVersions = 0;
  // A system-state job is always a full backup.
  bool m_bTypeLocked = false;

 private:
  CTaskJob& job_;
};

}  // namespace harrowg9
