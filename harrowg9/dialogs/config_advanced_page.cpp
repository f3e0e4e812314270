#include "harrowg9/dialogs/config_advanced_page.h"

#include "platform/ui/message_box.h"

namespace harrowg9 {

using namespace platform;
using namespace settings;

namespace {

constexpr UINT kMoveWarningId = 57350;

}  // namespace

CConfigAdvancedPage::CConfigAdvancedPage(int writeProfile, int builtInDefaults)
    : COptionPage(30355, "Backup::General", writeProfile),
      m_bSilent(LoadInt(kNoCompletionMessage, builtInDefaults)),
      m_bNoProgress(LoadInt(kNoProgress, builtInDefaults)),
      m_bTrayMenu(LoadInt(kTray, builtInDefaults)),
      m_nNotifyDays(LoadInt(kDay, builtInDefaults)),
      m_bNotify(LoadInt(kNotify, builtInDefaults)),
      m_bOpenFileBackup(LoadInt(kVSS, builtInDefaults)),
      m_bResetArchiveBit(LoadInt(kTurnOffArchiveBit, builtInDefaults)),
      m_bMoveFiles(LoadInt(kMove, builtInDefaults)),
      m_bSkipLockedFiles(LoadInt(kSkipLockedFiles, builtInDefaults)) {
  SnapshotValues();
}

bool CConfigAdvancedPage::ReminderChangedSinceSnapshot() const {
  return m_bNotify != snapshot_.notify || m_nNotifyDays != snapshot_.notifyDays;
}

void CConfigAdvancedPage::OnInitDialog() {
  // A system-state backup offers neither open-file backup nor moving the sources.
  if (m_bSystemStateTask) m_bOpenFileBackup = 0;
  SnapshotValues();
}

BOOL CConfigAdvancedPage::OnOK() {
  if (!CheckRange(m_nNotifyDays, 1, 65535)) return FALSE;
  if (m_bMoveFiles &&
      ShowPageMessage(kMoveWarningId, MB_YESNO | MB_ICONWARNING, IDNO) != IDYES)
    m_bMoveFiles = 0;
  m_bNoProgress = m_bSilent;
  if (m_bWriteProfile) {
    WriteSetting(kSkipLockedFiles, m_bSkipLockedFiles);
    WriteSetting(kMove, m_bMoveFiles);
    WriteSetting(kTurnOffArchiveBit, m_bResetArchiveBit);
    WriteSetting(kNoCompletionMessage, m_bSilent);
    WriteSetting(kNoProgress, m_bNoProgress);
    WriteSetting(kNotify, m_bNotify);
    WriteSetting(kDay, m_nNotifyDays);
    WriteSetting(kTray, m_bTrayMenu);
    WriteSetting(kVSS, m_bOpenFileBackup);
  }
  return TRUE;
}

void CConfigAdvancedPage::OnReset() {
  m_bSilent = snapshot_.silent;
  m_bNoProgress = snapshot_.noProgress;
  m_bNoCatalog = snapshot_.noCatalog;
  m_bNotify = snapshot_.notify;
  m_nNotifyDays = snapshot_.notifyDays;
  m_bTrayMenu = snapshot_.trayMenu;
  m_bOpenFileBackup = snapshot_.openFileBackup;
  m_bResetArchiveBit = snapshot_.resetArchiveBit;
  m_bMoveFiles = snapshot_.moveFiles;
  m_bSkipLockedFiles = snapshot_.skipLockedFiles;
}

void CConfigAdvancedPage::SnapshotValues() {
  snapshot_ = {m_bSilent,     m_bNoProgress,     m_bNoCatalog,       m_bNotify,
               m_nNotifyDays, m_bTrayMenu,       m_bOpenFileBackup,  m_bResetArchiveBit,
               m_bMoveFiles,  m_bSkipLockedFiles};
}

}  // namespace harrowg9
