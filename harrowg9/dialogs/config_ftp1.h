#pragma once
// "Remote Backup::FTP Login": the server, port and logon of FTP backups.
#include <string>

#include "harrowg9/dialogs/option_page.h"

namespace harrowg9 {

class CConfigFTP1 : public COptionPage {
 public:
  CConfigFTP1(int writeProfile, int builtInDefaults);

  std::string m_strHost;
  int m_bAnonymous;
  std::string m_strLogon;
  std::string m_strPassword;  // at most 59 characters
  int m_nPort;                // 0..65535
  int m_bPassive;
  int m_bSavePassword;

  // With an anonymous logon the user id, the password and "Save" are not offered.
  bool OffersLogonFields() const { return !m_bAnonymous; }

  platform::BOOL OnOK() override;

 private:
  std::optional<BoundValue> StoredValue(const OptionBinding& binding) const override;
};

}  // namespace harrowg9
