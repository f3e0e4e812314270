#include "harrowg9/dialogs/config_online_page.h"

namespace harrowg9 {

using namespace platform;
using namespace settings;

CConfigOnlinePage::CConfigOnlinePage(int writeProfile, int builtInDefaults)
    : COptionPage(30354, "Remote Backup::Brindlecot Backup Server Login", writeProfile) {
  Bind({{&m_strLogon, kOnlineLogon},
        {&m_strPassword, kOnlinePassword},
        {&m_bSavePassword, kOnlineSavePassword}});
  LoadBoundValues(builtInDefaults);
  SnapshotValues();
}

std::optional<BoundValue> CConfigOnlinePage::StoredValue(const OptionBinding& binding) const {
  const bool loginGiven = !m_strLogon.empty() && !m_strPassword.empty();
  // The password is kept only when the user asked for it; otherwise a kept one goes.
  if (binding.Binds(&m_strPassword) && !m_bSavePassword) return std::string();
  // A login is stored only as a whole.
  if ((binding.Binds(&m_strLogon) || binding.Binds(&m_strPassword)) && !loginGiven)
    return std::nullopt;
  return COptionPage::StoredValue(binding);
}

BOOL CConfigOnlinePage::OnOK() {
  if (!CheckPasswordLength(m_strPassword)) return FALSE;
  if (m_bWriteProfile) StoreBoundValues();
  return TRUE;
}

}  // namespace harrowg9
