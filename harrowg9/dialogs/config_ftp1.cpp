#include "harrowg9/dialogs/config_ftp1.h"

#include "platform/ui/message_box.h"

namespace harrowg9 {

using namespace platform;
using namespace settings;

namespace {

constexpr UINT kEnterLoginId = 48323;

}  // namespace

CConfigFTP1::CConfigFTP1(int writeProfile, int builtInDefaults)
    : COptionPage(30350, "Remote Backup::FTP Login", writeProfile),
      m_strHost(LoadText(kHost, builtInDefaults)),
      m_bAnonymous(LoadInt(kAnonymous, builtInDefaults)),
      m_strLogon(LoadText(kLogon, builtInDefaults)),
      m_strPassword(LoadText(kPassword, builtInDefaults)),
      m_nPort(LoadInt(kPort, builtInDefaults)),
      m_bPassive(LoadInt(kPassive, builtInDefaults)),
      m_bSavePassword(LoadInt(kSavePassword, builtInDefaults)) {
  SnapshotValues();
}

BOOL CConfigFTP1::OnOK() {
  if (!CheckRange(m_nPort, 0, 65535) || !CheckPasswordLength(m_strPassword)) return FALSE;
  if (!m_strHost.empty() && !m_bAnonymous && m_strLogon.empty()) {
    ShowPageMessage(kEnterLoginId, MB_OK | MB_ICONERROR);
    return FALSE;
  }
  if (m_bWriteProfile) {
    WriteSettingText(kHost, m_strHost);
    WriteSetting(kPort, m_nPort);
    WriteSetting(kAnonymous, m_bAnonymous);
    WriteSetting(kPassive, m_bPassive);
    WriteSettingText(kLogon, m_strLogon);
    // The password is kept only when the user asked for it.
    WriteSettingText(kPassword, m_bSavePassword ? m_strPassword : std::string());
    WriteSetting(kSavePassword, m_bSavePassword);
  }
  return TRUE;
}

void CConfigFTP1::OnReset() {
  m_strHost = snapshot_.host;
  m_bAnonymous = snapshot_.anonymous;
  m_strLogon = snapshot_.logon;
  m_strPassword = snapshot_.password;
  m_nPort = snapshot_.port;
  m_bPassive = snapshot_.passive;
  m_bSavePassword = snapshot_.savePassword;
}

void CConfigFTP1::SnapshotValues() {
  snapshot_ = {m_strHost, m_bAnonymous, m_strLogon, m_strPassword,
               m_nPort,   m_bPassive,   m_bSavePassword};
}

}  // namespace harrowg9
