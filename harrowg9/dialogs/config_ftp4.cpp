/*
 * Loads, checks and stores the transfer mode, the connection retries and a list of extensions kept
 * as one text.
 */
#include "harrowg9/dialogs/config_ftp4.h"

namespace harrowg9 {

using namespace platform;
using namespace settings;

namespace {

constexpr const char* kOfferedExtensions[] = {".cgi", ".htm", ".html", ".xml",   ".phtml", ".php",
                                              ".txt", ".text", ".pl",  ".pm",   ".shtml"};

}  // namespace

CConfigFTP4::CConfigFTP4(int writeProfile, int builtInDefaults)
    : COptionPage(30353, "Remote Backup::Connection", writeProfile) {
  Bind({{&m_nTransferMode, kTransMode},
        {&m_strAsciiExtensions, kExtension},
        {&m_nConnectRetry, kConnectRetry},
        {&m_nConnectWait, kConnectWait},
        {&m_nConnectTimeout, kConnectTimeout}});
  LoadBoundValues(builtInDefaults);
  SnapshotValues();
}

// The span views a static array, so it stays valid after the call.
std::span<const char* const> CConfigFTP4::OfferedExtensions() { return kOfferedExtensions; }

void CConfigFTP4::OnAddExtensions(const std::vector<std::string>& chosen) {
  // Each extension brings its own ';': choosing .htm and .txt appends ".htm;.txt;" to the text.
  for (const std::string& extension : chosen) m_strAsciiExtensions += extension + ";";
}

BOOL CConfigFTP4::OnOK() {
  // The first value out of range ends the test, before the mode is settled or anything is stored.
  if (!CheckRange(m_nConnectRetry, 0, 100) || !CheckRange(m_nConnectWait, 0, 100) ||
      !CheckRange(m_nConnectTimeout, 0, 100))
    return FALSE;
  KeepChosenRadio(m_nTransferMode);
  if (m_bWriteProfile) StoreBoundValues();
  return TRUE;
}

}  // namespace harrowg9
