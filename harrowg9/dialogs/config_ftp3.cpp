/*
 * Loads the retry, timeout, temporary-file and file-time options of FTP transfers into members and
 * writes them back on OK.
 */
#include "harrowg9/dialogs/config_ftp3.h"

namespace harrowg9 {

using namespace platform;
using namespace settings;

CConfigFTP3::CConfigFTP3(int writeProfile, int builtInDefaults)
    : COptionPage(30352, "Remote Backup::Transfer", writeProfile) {
  Bind({{&m_nTransferRetry, kTransferRetry},
        {&m_nTransferWait, kTransferWait},
        {&m_nTransferTimeout, kTransferTimeout},
        {&m_bUploadTemp, kUploadTemp},
        {&m_bKeepLocalTime, kUploadLocalTime},
        {&m_bDownloadTemp, kDownloadTemp},
        {&m_bKeepServerTime, kDownloadServerTime}});
  LoadBoundValues(builtInDefaults);
  SnapshotValues();
}

BOOL CConfigFTP3::OnOK() {
  // With writeProfile 0 the members alone carry the result of OK.
  if (m_bWriteProfile) StoreBoundValues();
  return TRUE;
}

}  // namespace harrowg9
