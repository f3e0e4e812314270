#pragma once
// The SMTP conversation as a trace may show it: what the client sends while it authenticates
// (the AUTH line and every answer to the server's challenges) is masked.
#include <string>
#include <string_view>

namespace platform::mail {

class SmtpTraceMask {
 public:
  // A line the client sent, as it may be shown.
  std::string Sent(std::string_view line);
  // A reply of the server; a final reply ends the authentication.
  void Received(std::string_view line);

 private:
  bool authenticating_ = false;
};

}  // namespace platform::mail
