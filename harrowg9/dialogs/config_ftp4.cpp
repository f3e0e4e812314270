#include "harrowg9/dialogs/config_ftp4.h"

namespace harrowg9 {

using namespace platform;
using namespace settings;

namespace {

constexpr const char* kOfferedExtensions[] = {".cgi", ".htm", ".html", ".xml",   ".phtml", ".php",
                                              ".txt", ".text", ".pl",  ".pm",   ".shtml"};

}  // namespace

CConfigFTP4::CConfigFTP4(int writeProfile, int builtInDefaults)
    : COptionPage(30353, "Remote Backup::Connection", writeProfile),
      m_nConnectRetry(LoadInt(kConnectRetry, builtInDefaults)),
      m_nConnectWait(LoadInt(kConnectWait, builtInDefaults)),
      m_nConnectTimeout(LoadInt(kConnectTimeout, builtInDefaults)),
      m_strAsciiExtensions(LoadText(kExtension, builtInDefaults)),
      m_nTransferMode(LoadInt(kTransMode, builtInDefaults)) {
  SnapshotValues();
}

std::span<const char* const> CConfigFTP4::OfferedExtensions() { return kOfferedExtensions; }

void CConfigFTP4::OnAddExtensions(const std::vector<std::string>& chosen) {
  for (const std::string& extension : chosen) m_strAsciiExtensions += extension + ";";
}

BOOL CConfigFTP4::OnOK() {
  if (!CheckRange(m_nConnectRetry, 0, 100) || !CheckRange(m_nConnectWait, 0, 100) ||
      !CheckRange(m_nConnectTimeout, 0, 100))
    return FALSE;
  KeepChosenRadio(m_nTransferMode, snapshot_.mode);
  if (m_bWriteProfile) {
    WriteSetting(kTransMode, m_nTransferMode);
    WriteSettingText(kExtension, m_strAsciiExtensions);
    WriteSetting(kConnectRetry, m_nConnectRetry);
    WriteSetting(kConnectWait, m_nConnectWait);
    WriteSetting(kConnectTimeout, m_nConnectTimeout);
  }
  return TRUE;
}

void CConfigFTP4::OnReset() {
  m_nConnectRetry = snapshot_.retry;
  m_nConnectWait = snapshot_.wait;
  m_nConnectTimeout = snapshot_.timeout;
  m_strAsciiExtensions = snapshot_.extensions;
  m_nTransferMode = snapshot_.mode;
}

void CConfigFTP4::SnapshotValues() {
  snapshot_ = {m_nConnectRetry, m_nConnectWait, m_nConnectTimeout, m_strAsciiExtensions,
               m_nTransferMode};
}

}  // namespace harrowg9
