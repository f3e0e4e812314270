/*
 * Both methods share one flag: an AUTH line sets it, masking what follows until a reply other than
 * 334 clears it.
 */
#include "platform/mail/smtp_trace.h"

namespace platform::mail {

std::string SmtpTraceMask::Sent(std::string_view line) {
  if (line.size() >= 5 && (line.substr(0, 5) == "AUTH " || line.substr(0, 5) == "auth ")) {
    authenticating_ = true;
    // "AUTH PLAIN abc" is shown as "AUTH PLAIN ****".
    const std::size_t mechanismEnd = line.find(' ', 5);
    return std::string(line.substr(0, mechanismEnd)) + " ****";
  }
  return authenticating_ ? std::string("****") : std::string(line);
}

void SmtpTraceMask::Received(std::string_view line) {
  if (authenticating_ && !(line.size() >= 3 && line.substr(0, 3) == "334")) authenticating_ = false;
}

}  // namespace platform::mail
