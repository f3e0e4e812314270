#include "harrowg9/dialogs/config_overwrite_page.h"

namespace harrowg9 {

using namespace platform;
using namespace settings;

CConfigOverwritePage::CConfigOverwritePage(int writeProfile, int builtInDefaults)
    : COptionPage(30000, "Backup::Prepare Target Folder on Hard Disk", writeProfile),
      m_nTargetFolder(LoadInt(kTargetFolderOverwrite, builtInDefaults)) {
  SnapshotValues();
}

BOOL CConfigOverwritePage::OnOK() {
  KeepChosenRadio(m_nTargetFolder, snapshot_);
  if (m_bWriteProfile) WriteSetting(kTargetFolderOverwrite, m_nTargetFolder);
  return TRUE;
}

}  // namespace harrowg9
