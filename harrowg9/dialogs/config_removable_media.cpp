#include "harrowg9/dialogs/config_removable_media.h"

namespace harrowg9 {

using namespace platform;
using namespace settings;

CConfigRemovableMedia::CConfigRemovableMedia(int writeProfile, int builtInDefaults)
    : COptionPage(30347, "Backup::Prepare Removable Media", writeProfile),
      m_nMediaPrepare(LoadInt(kMedia, builtInDefaults)) {
  SnapshotValues();
}

BOOL CConfigRemovableMedia::OnOK() {
  KeepChosenRadio(m_nMediaPrepare, snapshot_);
  if (m_bWriteProfile) WriteSetting(kMedia, m_nMediaPrepare);
  return TRUE;
}

}  // namespace harrowg9
