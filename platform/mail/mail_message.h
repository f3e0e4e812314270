#pragma once
// One e-mail and the server it goes through, as the SMTP sender takes them.
#include <string>
#include <vector>

namespace platform::mail {

enum class Security { None = 0, StartTls = 1, Tls = 2 };

struct MailServer {
  std::string host;
  int port = 587;
  Security security = Security::StartTls;
  std::string user;  // AUTH only when set
  std::string password;
};

struct MailMessage {
  std::string fromName;
  std::string fromAddress;
  std::vector<std::string> to;
  std::vector<std::string> cc;
  std::string subject;
  std::string text;
  std::vector<std::string> attachments;  // POSIX paths, sent under their own names
};

enum class SendResult { Sent, NoConnection, RecipientRefused, Failed };

struct SendOutcome {
  SendResult result = SendResult::Failed;
  long replyCode = 0;     // the server's last reply code, 0 when none came
  std::string reply;      // the server's last reply line, or what went wrong before one came
};

}  // namespace platform::mail
