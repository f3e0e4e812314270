#include "harrowg9/dialogs/config_online_page.h"

namespace harrowg9 {

using namespace platform;
using namespace settings;

CConfigOnlinePage::CConfigOnlinePage(int writeProfile, int builtInDefaults)
    : COptionPage(30354, "Remote Backup::Brindlecot Backup Server Login", writeProfile),
      m_strLogon(LoadText(kOnlineLogon, builtInDefaults)),
      m_strPassword(LoadText(kOnlinePassword, builtInDefaults)),
      m_bSavePassword(LoadInt(kOnlineSavePassword, builtInDefaults)) {
  SnapshotValues();
}

BOOL CConfigOnlinePage::OnOK() {
  if (!CheckPasswordLength(m_strPassword)) return FALSE;
  if (m_bWriteProfile) {
    if (!m_strLogon.empty() && !m_strPassword.empty()) WriteSettingText(kOnlineLogon, m_strLogon);
    // The password is kept only when the user asked for it; otherwise a kept one goes.
    if (!m_bSavePassword)
      WriteSettingText(kOnlinePassword, std::string());
    else if (!m_strLogon.empty() && !m_strPassword.empty())
      WriteSettingText(kOnlinePassword, m_strPassword);
    WriteSetting(kOnlineSavePassword, m_bSavePassword);
  }
  return TRUE;
}

void CConfigOnlinePage::OnReset() {
  m_bSavePassword = snapshot_.savePassword;
  m_strLogon = snapshot_.logon;
  m_strPassword = snapshot_.password;
}

void CConfigOnlinePage::SnapshotValues() {
  snapshot_ = {m_bSavePassword, m_strLogon, m_strPassword};
}

}  // namespace harrowg9
