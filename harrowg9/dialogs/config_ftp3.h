#pragma once
// "Remote Backup::Transfer": retries of transfers and how files are sent and received.
#include "harrowg9/dialogs/option_page.h"

namespace harrowg9 {

class CConfigFTP3 : public COptionPage {
 public:
  CConfigFTP3(int writeProfile, int builtInDefaults);

  int m_nTransferWait;     // seconds before a retry
  int m_nTransferRetry;
  int m_nTransferTimeout;  // seconds
  int m_bKeepServerTime;
  int m_bDownloadTemp;
  int m_bUploadTemp;
  int m_bKeepLocalTime;

  platform::BOOL OnOK() override;
};

}  // namespace harrowg9
