#pragma once
// "Backup::E-mail Notification": the message sent after a backup. Built without arguments: it
// always loads, and OK always stores (to the store and to the user's machine-wide copy, which a
// run for another user reads).
#include <string>

#include "harrowg9/dialogs/option_page.h"

namespace harrowg9 {

class CNotificationPageS : public COptionPage {
 public:
  CNotificationPageS();

  std::string m_strCc;
  std::string m_strMessage;  // %Task% and %Status% are replaced when it is sent
  std::string m_strSubject;
  std::string m_strTo;  // recipients separated by ';'
  std::string m_strFrom;

  platform::BOOL OnOK() override;
};

}  // namespace harrowg9
