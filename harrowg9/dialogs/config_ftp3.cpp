#include "harrowg9/dialogs/config_ftp3.h"

namespace harrowg9 {

using namespace platform;
using namespace settings;

CConfigFTP3::CConfigFTP3(int writeProfile, int builtInDefaults)
    : COptionPage(30352, "Remote Backup::Transfer", writeProfile),
      m_nTransferWait(LoadInt(kTransferWait, builtInDefaults)),
      m_nTransferRetry(LoadInt(kTransferRetry, builtInDefaults)),
      m_nTransferTimeout(LoadInt(kTransferTimeout, builtInDefaults)),
      m_bKeepServerTime(LoadInt(kDownloadServerTime, builtInDefaults)),
      m_bDownloadTemp(LoadInt(kDownloadTemp, builtInDefaults)),
      m_bUploadTemp(LoadInt(kUploadTemp, builtInDefaults)),
      m_bKeepLocalTime(LoadInt(kUploadLocalTime, builtInDefaults)) {
  SnapshotValues();
}

BOOL CConfigFTP3::OnOK() {
  if (m_bWriteProfile) {
    WriteSetting(kTransferRetry, m_nTransferRetry);
    WriteSetting(kTransferWait, m_nTransferWait);
    WriteSetting(kTransferTimeout, m_nTransferTimeout);
    WriteSetting(kUploadTemp, m_bUploadTemp);
    WriteSetting(kUploadLocalTime, m_bKeepLocalTime);
    WriteSetting(kDownloadTemp, m_bDownloadTemp);
    WriteSetting(kDownloadServerTime, m_bKeepServerTime);
  }
  return TRUE;
}

void CConfigFTP3::OnReset() {
  m_nTransferWait = snapshot_.wait;
  m_nTransferRetry = snapshot_.retry;
  m_nTransferTimeout = snapshot_.timeout;
  m_bKeepServerTime = snapshot_.keepServerTime;
  m_bDownloadTemp = snapshot_.downloadTemp;
  m_bUploadTemp = snapshot_.uploadTemp;
  m_bKeepLocalTime = snapshot_.keepLocalTime;
}

void CConfigFTP3::SnapshotValues() {
  snapshot_ = {m_nTransferWait, m_nTransferRetry, m_nTransferTimeout, m_bKeepServerTime,
               m_bDownloadTemp, m_bUploadTemp,    m_bKeepLocalTime};
}

}  // namespace harrowg9
