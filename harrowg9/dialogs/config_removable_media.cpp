/*
 * Moves one radio choice between the store and the page, with the snapshot taken after loading so
 * that it holds the loaded value, not an unset member.
 */
#include "harrowg9/dialogs/config_removable_media.h"

namespace harrowg9 {

using namespace platform;
using namespace settings;

CConfigRemovableMedia::CConfigRemovableMedia(int writeProfile, int builtInDefaults)
    : COptionPage(30347, "Backup::Prepare Removable Media", writeProfile) {
  Bind({{&m_nMediaPrepare, kMedia}});
  LoadBoundValues(builtInDefaults);
  SnapshotValues();
}

BOOL CConfigRemovableMedia::OnOK() {
  KeepChosenRadio(m_nMediaPrepare);
  if (m_bWriteProfile) StoreBoundValues();
  return TRUE;
}

}  // namespace harrowg9
