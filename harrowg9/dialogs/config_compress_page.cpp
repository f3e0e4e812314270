/*
 * Loads the compression settings into the page's members, and on OK checks the level and stores
 * them if the page writes its values.
 */
#include "harrowg9/dialogs/config_compress_page.h"

namespace harrowg9 {

using namespace platform;
using namespace settings;

CConfigCompressPage::CConfigCompressPage(int writeProfile, int builtInDefaults)
    : COptionPage(10, "Backup::Compression", writeProfile) {
  Bind({{&m_bMultiVolume, kMultiVolume},
        {&m_nCompressionLevel, kCompressionLevel},
        {&m_nTempFileMode, kUseTemporary},
        {&m_bUnlimitedSize, kBig},
        {&m_nRetry, kRetry},
        {&m_nRetryWait, kRetryWait}});
  LoadBoundValues(builtInDefaults);
  SnapshotValues();
}

void CConfigCompressPage::OnInitDialog() {
  // Mode 2, direct writing, falls back to 1, the temporary folder, because such a target does not
  // offer it.
  if (m_bDiscOrRemovableTarget && m_nTempFileMode > 1) m_nTempFileMode = 1;
  SnapshotValues();
}

BOOL CConfigCompressPage::OnOK() {
  if (!CheckRange(m_nCompressionLevel, 0, 9)) return FALSE;
  KeepChosenRadio(m_nTempFileMode);
  if (m_bWriteProfile) StoreBoundValues();
  return TRUE;
}

}  // namespace harrowg9
