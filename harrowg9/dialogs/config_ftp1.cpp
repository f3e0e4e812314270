/*
 * Loads the FTP server and logon settings and checks them on OK. Port, password length and user
 * name are tested in that order, and the first failure ends OnOK before anything is stored.
 */
#include "harrowg9/dialogs/config_ftp1.h"

#include "platform/ui/message_box.h"

namespace harrowg9 {

using namespace platform;
using namespace settings;

namespace {

constexpr UINT kEnterLoginId = 48323;

}  // namespace

CConfigFTP1::CConfigFTP1(int writeProfile, int builtInDefaults)
    : COptionPage(30350, "Remote Backup::FTP Login", writeProfile) {
  Bind({{&m_strHost, kHost},
        {&m_nPort, kPort},
        {&m_bAnonymous, kAnonymous},
        {&m_bPassive, kPassive},
        {&m_strLogon, kLogon},
        {&m_strPassword, kPassword},
        {&m_bSavePassword, kSavePassword}});
  LoadBoundValues(builtInDefaults);
  SnapshotValues();
}

std::optional<BoundValue> CConfigFTP1::StoredValue(const OptionBinding& binding) const {
  // The password is kept only when the user asked for it.
  if (binding.Binds(&m_strPassword) && !m_bSavePassword) return std::string();
  return COptionPage::StoredValue(binding);
}

BOOL CConfigFTP1::OnOK() {
  if (!CheckRange(m_nPort, 0, 65535) || !CheckPasswordLength(m_strPassword)) return FALSE;
  // An empty host needs no user name, so the page can be left unfilled.
  if (!m_strHost.empty() && !m_bAnonymous && m_strLogon.empty()) {
    ShowPageMessage(kEnterLoginId, MB_OK | MB_ICONERROR);
    return FALSE;
  }
  if (m_bWriteProfile) StoreBoundValues();
  return TRUE;
}

}  // namespace harrowg9
