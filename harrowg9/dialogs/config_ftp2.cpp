#include "harrowg9/dialogs/config_ftp2.h"

#include "harrowg9/core/stored_password.h"
#include "harrowg9/dialogs/run_user_settings.h"
#include "common/registry_helpers.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

using namespace platform;
using namespace settings;

namespace {

constexpr UINT kEnterFirewallId = 48308;

int LoadFirewallInt(const Setting& setting, int builtInDefaults) {
  return builtInDefaults ? BuiltInInt(setting) : ReadRunUserSetting(setting, kProductKey);
}

std::string LoadFirewallText(const Setting& setting, int builtInDefaults) {
  return builtInDefaults ? BuiltInText(setting)
                         : ReadRunUserSettingText(setting, kProductKey);
}

}  // namespace

CConfigFTP2::CConfigFTP2(int writeProfile, int builtInDefaults)
    : COptionPage(30351, "Remote Backup::Firewall", writeProfile),
      m_strFirewallHost(LoadFirewallText(kFirewallHost, builtInDefaults)),
      m_strFirewallLogon(LoadFirewallText(kFirewallLogon, builtInDefaults)),
      m_strFirewallPassword(LoadFirewallText(kFirewallPassword, builtInDefaults)),
      m_nFirewallPort(LoadFirewallInt(kFirewallPort, builtInDefaults)),
      m_nFirewallType(LoadFirewallInt(kLogonType, builtInDefaults)),
      m_bFirewallSavePassword(LoadFirewallInt(kFirewallSavePassword, builtInDefaults)) {
  SnapshotValues();
}

BOOL CConfigFTP2::OnOK() {
  if (!CheckRange(m_nFirewallPort, 0, 65535) || !CheckPasswordLength(m_strFirewallPassword))
    return FALSE;
  KeepChosenRadio(m_nFirewallType, snapshot_.type);
  if (m_nFirewallType != 0 && m_strFirewallHost.empty()) {
    ShowPageMessage(kEnterFirewallId, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  if (!m_bWriteProfile) return TRUE;
  const std::string password = m_bFirewallSavePassword ? m_strFirewallPassword : std::string();
  WriteSetting(kLogonType, m_nFirewallType);
  WriteSettingText(kFirewallHost, m_strFirewallHost);
  WriteSetting(kFirewallPort, m_nFirewallPort);
  WriteSettingText(kFirewallLogon, m_strFirewallLogon);
  WriteSettingText(kFirewallPassword, password);
  WriteSetting(kFirewallSavePassword, m_bFirewallSavePassword);
  // The texts go first: writing one creates the user's key, which the numbers need to exist.
  WriteUserMachineString(kProductKey, kFirewallHost.key, m_strFirewallHost);
  WriteUserMachineString(kProductKey, kFirewallLogon.key, m_strFirewallLogon);
  WriteUserMachineString(kProductKey, kFirewallPassword.key, StoredPasswordText(password));
  WriteUserMachineInt(kProductKey, kLogonType.key, m_nFirewallType);
  WriteUserMachineInt(kProductKey, kFirewallPort.key, m_nFirewallPort);
  WriteUserMachineInt(kProductKey, kFirewallSavePassword.key, m_bFirewallSavePassword);
  return TRUE;
}

void CConfigFTP2::OnReset() {
  m_strFirewallHost = snapshot_.host;
  m_strFirewallLogon = snapshot_.logon;
  m_strFirewallPassword = snapshot_.password;
  m_nFirewallPort = snapshot_.port;
  m_nFirewallType = snapshot_.type;
  m_bFirewallSavePassword = snapshot_.savePassword;
}

void CConfigFTP2::SnapshotValues() {
  snapshot_ = {m_strFirewallHost, m_strFirewallLogon, m_strFirewallPassword,
               m_nFirewallPort,   m_nFirewallType,    m_bFirewallSavePassword};
}

}  // namespace harrowg9
