/*
 * Carries a single radio choice from the store to the page; OK passes it through KeepChosenRadio
 * before the write, so that the stored value is the settled one.
 */
#include "harrowg9/dialogs/config_overwrite_page.h"

namespace harrowg9 {

using namespace platform;
using namespace settings;

CConfigOverwritePage::CConfigOverwritePage(int writeProfile, int builtInDefaults)
    : COptionPage(30000, "Backup::Prepare Target Folder on Hard Disk", writeProfile) {
  Bind({{&m_nTargetFolder, kTargetFolderOverwrite}});
  LoadBoundValues(builtInDefaults);
  SnapshotValues();
}

BOOL CConfigOverwritePage::OnOK() {
  KeepChosenRadio(m_nTargetFolder);
  if (m_bWriteProfile) StoreBoundValues();
  return TRUE;
}

}  // namespace harrowg9
