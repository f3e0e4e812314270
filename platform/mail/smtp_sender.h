#pragma once
// Sends one message over SMTP (plain, STARTTLS or TLS; AUTH when a user is set), checking the
// server's certificate against the system's CA store. Attachments are read while they are sent.
// Connecting and every reply are bounded, so a silent server cannot hold the caller for long.
// Setting HARROWGLEAM_MAIL_TRACE writes the conversation to stderr with the AUTH lines masked;
// under a state root, HARROWGLEAM_MAIL_CA_FILE adds a CA file (for test certificates).
#include <chrono>

#include "platform/mail/mail_message.h"

namespace platform::mail {

inline constexpr std::chrono::seconds kStepBound{30};

SendOutcome SendMail(const MailServer& server, const MailMessage& message,
                     std::chrono::seconds stepBound = kStepBound);

}  // namespace platform::mail
