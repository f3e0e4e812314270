#pragma once
// "Remote Backup::Brindlecot Backup Server Login": the login of the online backup service.
#include <string>

#include "harrowg9/dialogs/option_page.h"

namespace harrowg9 {

class CConfigOnlinePage : public COptionPage {
 public:
  CConfigOnlinePage(int writeProfile, int builtInDefaults);

  std::string m_strLogon;
  std::string m_strPassword;  // at most 59 characters
  int m_bSavePassword;

  platform::BOOL OnOK() override;

 private:
  std::optional<BoundValue> StoredValue(const OptionBinding& binding) const override;
};

}  // namespace harrowg9
