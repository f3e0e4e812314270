/*
 * Carries the general backup options between the settings store and the page's members. The
 * constructor binds, loads and snapshots them; OnInitDialog adjusts one for system-state tasks,
 * and OnOK checks, corrects and, for a page that writes its values, stores them.
 */
#include "harrowg9/dialogs/config_advanced_page.h"

#include "platform/ui/message_box.h"

namespace harrowg9 {

using namespace platform;
using namespace settings;

namespace {

constexpr UINT kMoveWarningId = 57350;

}  // namespace

CConfigAdvancedPage::CConfigAdvancedPage(int writeProfile, int builtInDefaults)
    : COptionPage(30355, "Backup::General", writeProfile) {
  Bind({{&m_bSkipLockedFiles, kSkipLockedFiles},
        {&m_bMoveFiles, kMove},
        {&m_bResetArchiveBit, kTurnOffArchiveBit},
        {&m_bSilent, kNoCompletionMessage},
        {&m_bNoProgress, kNoProgress},
        {&m_bNotify, kNotify},
        {&m_nNotifyDays, kDay},
        {&m_bTrayMenu, kTray},
        {&m_bOpenFileBackup, kVSS},
        OptionBinding::SnapshotOnly(&m_bNoCatalog)});
  LoadBoundValues(builtInDefaults);
  SnapshotValues();
}

bool CConfigAdvancedPage::ReminderChangedSinceSnapshot() const {
  return m_bNotify != SnapshotOf(m_bNotify) || m_nNotifyDays != SnapshotOf(m_nNotifyDays);
}

void CConfigAdvancedPage::OnInitDialog() {
  // A system-state backup offers neither open-file backup nor moving the sources.
  if (m_bSystemStateTask) m_bOpenFileBackup = 0;
  // Taken again after the change above, so that later comparisons start from the cleared value.
  SnapshotValues();
}

BOOL CConfigAdvancedPage::OnOK() {
  if (!CheckRange(m_nNotifyDays, 1, 65535)) return FALSE;
  // Any answer but Yes only turns moving off; OK still goes on.
  if (m_bMoveFiles &&
      ShowPageMessage(kMoveWarningId, MB_YESNO | MB_ICONWARNING, IDNO) != IDYES)
    m_bMoveFiles = 0;
  m_bNoProgress = m_bSilent;
  if (m_bWriteProfile) StoreBoundValues();
  return TRUE;
}

}  // namespace harrowg9
