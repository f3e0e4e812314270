#pragma once
// "Remote Backup::Firewall": the firewall between this machine and FTP servers. Not part of a
// task: every run takes these values from where this page writes them, so the FTP engine builds
// this holder to read them (a run for another user reads that user's machine-wide copy).
#include <string>

#include "harrowg9/dialogs/option_page.h"

namespace harrowg9 {

class CConfigFTP2 : public COptionPage {
 public:
  CConfigFTP2(int writeProfile, int builtInDefaults);

  std::string m_strFirewallHost;
  std::string m_strFirewallLogon;
  std::string m_strFirewallPassword;  // at most 59 characters
  int m_nFirewallPort;                // 0..65535
  int m_nFirewallType;                // 0 none .. 8
  int m_bFirewallSavePassword;

  // Host, port and logon are offered for every type but "None".
  bool OffersFirewallFields() const { return m_nFirewallType != 0; }

  platform::BOOL OnOK() override;

 private:
  std::optional<BoundValue> StoredValue(const OptionBinding& binding) const override;
};

}  // namespace harrowg9
