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
  // The mail server; the password is stored scrambled.
  std::string m_strSmtpServer;
  int m_nSmtpPort;
  int m_nSmtpSecurity;  // 0 none, 1 STARTTLS, 2 TLS
  std::string m_strSmtpUser;
  std::string m_strSmtpPassword;

  platform::BOOL OnOK() override;
};

}  // namespace harrowg9
