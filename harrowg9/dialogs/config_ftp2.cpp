/*
 * Loads the firewall settings that FTP runs read, and on OK checks them and stores them if the
 * page writes its values. Port range and password length are tested first, then the firewall type
 * is settled, and only then does that type decide whether a host is required.
 */
#include "harrowg9/dialogs/config_ftp2.h"

#include "common/registry_helpers.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

using namespace platform;
using namespace settings;

namespace {

constexpr UINT kEnterFirewallId = 48308;

}  // namespace

CConfigFTP2::CConfigFTP2(int writeProfile, int builtInDefaults)
    : COptionPage(30351, "Remote Backup::Firewall", writeProfile, kProductKey) {
  Bind({{&m_nFirewallType, kLogonType},
        {&m_strFirewallHost, kFirewallHost},
        {&m_nFirewallPort, kFirewallPort},
        {&m_strFirewallLogon, kFirewallLogon},
        {&m_strFirewallPassword, kFirewallPassword},
        {&m_bFirewallSavePassword, kFirewallSavePassword}});
  LoadBoundValues(builtInDefaults);
  SnapshotValues();
}

std::optional<BoundValue> CConfigFTP2::StoredValue(const OptionBinding& binding) const {
  // The password is kept, here and in the mirror, only when the user asked for it.
  if (binding.Binds(&m_strFirewallPassword) && !m_bFirewallSavePassword) return std::string();
  return COptionPage::StoredValue(binding);
}

BOOL CConfigFTP2::OnOK() {
  if (!CheckRange(m_nFirewallPort, 0, 65535) || !CheckPasswordLength(m_strFirewallPassword))
    return FALSE;
  KeepChosenRadio(m_nFirewallType);
  // Type 0 is no firewall and the one type that may go with an empty host.
  if (m_nFirewallType != 0 && m_strFirewallHost.empty()) {
    ShowPageMessage(kEnterFirewallId, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  if (m_bWriteProfile) StoreBoundValues();
  return TRUE;
}

}  // namespace harrowg9
