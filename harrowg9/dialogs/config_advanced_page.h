#pragma once
// "Backup::General": silent runs, the no-backup reminder, the notification-icon menu, open-file
// backup, moving the source files and archive bits.
#include "harrowg9/dialogs/option_page.h"

namespace harrowg9 {

class CConfigAdvancedPage : public COptionPage {
 public:
  CConfigAdvancedPage(int writeProfile, int builtInDefaults);

  int m_bSilent;
  int m_bNoProgress;  // follows m_bSilent on OK
  int m_bNoCatalog = 0;
  int m_bTrayMenu;
  int m_nNotifyDays;  // 1..65535
  int m_bNotify;
  int m_bOpenFileBackup;
  int m_bResetArchiveBit;
  int m_bArchiveBitOnly = 0;  // only task scripts set it
  int m_bMoveFiles;
  int m_bSkipLockedFiles;
  // Set by the task options sheet for a task that backs up the system state.
  int m_bSystemStateTask = 0;

  // Whether the reminder choice differs from the snapshot, i.e. the reminder must be renewed.
  bool ReminderChangedSinceSnapshot() const;
  bool TrayMenuChangedSinceSnapshot() const { return m_bTrayMenu != SnapshotOf(m_bTrayMenu); }

  void OnInitDialog() override;
  platform::BOOL OnOK() override;
};

}  // namespace harrowg9
