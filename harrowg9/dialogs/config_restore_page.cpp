#include "harrowg9/dialogs/config_restore_page.h"

namespace harrowg9 {

using namespace platform;
using namespace settings;

CConfigRestorePage::CConfigRestorePage(int writeProfile, int builtInDefaults)
    : COptionPage(30366, "Restore", writeProfile),
      m_nOverwrite(LoadInt(kRestoreOverwrite, builtInDefaults)),
      m_bIgnoreError(LoadInt(kRestoreIgnoreError, builtInDefaults)) {
  SnapshotValues();
}

BOOL CConfigRestorePage::OnOK() {
  // With no choice made the stored value stays; a missing choice is never stored as -1.
  if (!HasOverwriteChoice()) m_nOverwrite = snapshot_.overwrite;
  if (m_bWriteProfile) {
    if (HasOverwriteChoice()) WriteSetting(kRestoreOverwrite, m_nOverwrite);
    WriteSetting(kRestoreIgnoreError, m_bIgnoreError);
  }
  return TRUE;
}

void CConfigRestorePage::OnReset() {
  m_nOverwrite = snapshot_.overwrite;
  m_bIgnoreError = snapshot_.ignoreError;
  m_bHardDiskVolumes = snapshot_.hardDiskVolumes;
}

void CConfigRestorePage::SnapshotValues() {
  snapshot_ = {m_nOverwrite, m_bIgnoreError, m_bHardDiskVolumes};
}

}  // namespace harrowg9
