#include "harrowg9/dialogs/config_compress_page.h"

namespace harrowg9 {

using namespace platform;
using namespace settings;

CConfigCompressPage::CConfigCompressPage(int writeProfile, int builtInDefaults)
    : COptionPage(10, "Backup::Compression", writeProfile),
      m_nCompressionLevel(LoadInt(kCompressionLevel, builtInDefaults)),
      m_nTempFileMode(LoadInt(kUseTemporary, builtInDefaults)),
      m_bMultiVolume(LoadInt(kMultiVolume, builtInDefaults)),
      m_nRetry(LoadInt(kRetry, builtInDefaults)),
      m_nRetryWait(LoadInt(kRetryWait, builtInDefaults)),
      m_bUnlimitedSize(LoadInt(kBig, builtInDefaults)) {
  SnapshotValues();
}

void CConfigCompressPage::OnInitDialog() {
  if (m_bDiscOrRemovableTarget && m_nTempFileMode > 1) m_nTempFileMode = 1;
  SnapshotValues();
}

BOOL CConfigCompressPage::OnOK() {
  if (!CheckRange(m_nCompressionLevel, 0, 9)) return FALSE;
  KeepChosenRadio(m_nTempFileMode, snapshot_.tempFileMode);
  if (m_bWriteProfile) {
    WriteSetting(kMultiVolume, m_bMultiVolume);
    WriteSetting(kCompressionLevel, m_nCompressionLevel);
    WriteSetting(kUseTemporary, m_nTempFileMode);
    WriteSetting(kBig, m_bUnlimitedSize);
    WriteSetting(kRetry, m_nRetry);
    WriteSetting(kRetryWait, m_nRetryWait);
  }
  return TRUE;
}

void CConfigCompressPage::OnReset() {
  m_nCompressionLevel = snapshot_.compressionLevel;
  m_nTempFileMode = snapshot_.tempFileMode;
  m_bMultiVolume = snapshot_.multiVolume;
  m_nRetry = snapshot_.retry;
  m_nRetryWait = snapshot_.retryWait;
  m_bUnlimitedSize = snapshot_.unlimitedSize;
}

void CConfigCompressPage::SnapshotValues() {
  snapshot_ = {m_nCompressionLevel, m_nTempFileMode, m_bMultiVolume,
               m_nRetry,            m_nRetryWait,    m_bUnlimitedSize};
}

}  // namespace harrowg9
