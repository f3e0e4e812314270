/*
 * Gives a run its helpers around the control connection: connecting with freshly loaded firewall
 * settings, storing a typed firewall password, and a wait that keeps the thread served. The
 * functions keep no state of their own between calls.
 */
#include "harrowg9/ftp/run_connection.h"

#include <algorithm>

#include "common/registry_helpers.h"
#include "harrowg9/core/setting.h"
#include "harrowg9/dialogs/config_ftp2.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/ftp/control_socket.h"
#include "harrowg9/runner/double_progress.h"
#include "platform/kernel/serving_wait.h"

namespace harrowg9 {

int ConnectWithFirewallSettings(CControlSocket& connection, const FtpSiteLogin& login) {
  const CConfigFTP2 firewall(0, 0);
  return connection.ConnectToServer(login.site, login.port, login.user, login.password, login.site,
                                    firewall.m_strFirewallHost, firewall.m_strFirewallLogon,
                                    firewall.m_strFirewallPassword, firewall.m_nFirewallPort,
                                    firewall.m_nFirewallType, login.passive);
}

void SaveFirewallPassword(const std::string& password) {
  // Only the user's own settings may hold it: the machine's are for every user to read.
  WriteSettingText(settings::kFirewallPassword, password);
  WriteSetting(settings::kFirewallSavePassword, 1);
  // On the machine side a stored password is deleted and just the flag is written.
  DeleteUserMachineValue(kProductKey, settings::kFirewallPassword.key);
  WriteUserMachineInt(kProductKey, settings::kFirewallSavePassword.key, 1);
}

bool WaitSecondsUnlessCancelled(int seconds, CDoubleProgress* progress) {
  // Clamped before the cast, as a negative count would turn into a huge unsigned one; 3 gives
  // 3000.
  const auto milliseconds = static_cast<platform::DWORD>(std::max(seconds, 0)) * 1000;
  // Without a progress window nothing can cancel, so the full time passes.
  if (progress == nullptr) {
    platform::SleepServing(milliseconds);
    return true;
  }
  return !platform::WaitServingUntil([progress] { return progress->IsCancelled() != 0; }, milliseconds);
}

}  // namespace harrowg9
