/*
 * Turns one message into a single curl SMTP transfer and sorts the result into sent, recipient
 * refused, no connection or failed. Addresses and attachments are checked before curl is started,
 * so bad input costs no connection. While curl runs, its debug callback records the server's
 * replies in a Conversation, and the outcome is built from that record together with curl's own
 * result code. The callback is therefore needed even when no trace is printed.
 */
#include "platform/mail/smtp_sender.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "platform/base/state_root.h"
#include "platform/mail/curl_library.h"
#include "platform/mail/mime_text.h"
#include "platform/mail/smtp_trace.h"

namespace platform::mail {
namespace {

constexpr long kRefusedMailbox = 550;
constexpr long kRefusedName = 553;

// The pointer type picks the overload, so one alias can own each of the three kinds of curl
// object.
struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
  void operator()(curl_mime* mime) const { curl_mime_free(mime); }
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
template <typename T>
using CurlPtr = std::unique_ptr<T, CurlDeleter>;

// curl_slist_append returns the head, which stays the same for a list that is not empty. The old
// pointer is therefore released before reset, which would otherwise free the list just grown. On a
// null result the old list stays as it was, still owned.
void Append(CurlPtr<curl_slist>& list, const std::string& line) {
  curl_slist* grown = curl_slist_append(list.get(), line.c_str());
  if (grown) {
    (void)list.release();
    list.reset(grown);
  }
}

// What the conversation left behind: the last reply, the first refusal and the command it
// answered (the QUIT that follows a refusal has the last word), and the trace.
struct Conversation {
  bool trace = false;
  SmtpTraceMask mask;
  std::string lastReply;
  std::string lastCommand;
  std::string refusal;
  std::string refusedCommand;
};

std::string Trimmed(const char* data, std::size_t size) {
  std::string line(data, size);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

int OnDebug(CURL*, curl_infotype type, char* data, std::size_t size, void* context) {
  auto& talk = *static_cast<Conversation*>(context);
  switch (type) {
    case CURLINFO_HEADER_IN: {
      const std::string line = Trimmed(data, size);
      talk.lastReply = line;
      // The first digit is enough to tell a failure: "250 OK" passes, "550 No such user" is kept.
      // Later failures do not replace the first one, and lastCommand still holds the command it
      // answered.
      if (talk.refusal.empty() && !line.empty() && line[0] >= '4') {
        talk.refusal = line;
        talk.refusedCommand = talk.lastCommand;
      }
      talk.mask.Received(line);
      if (talk.trace) std::fprintf(stderr, "< %s\n", line.c_str());
      break;
    }
    case CURLINFO_HEADER_OUT: {
      const std::string line = Trimmed(data, size);
      const std::string shown = talk.mask.Sent(line);
      // The verb comes from the masked line, so no credential is stored here: "RCPT TO:<a@b>"
      // gives "RCPT". A line without a blank is kept whole.
      talk.lastCommand = shown.substr(0, shown.find(' '));
      if (talk.trace) std::fprintf(stderr, "> %s\n", shown.c_str());
      break;
    }
    case CURLINFO_TEXT:
      if (talk.trace) std::fprintf(stderr, "* %s\n", Trimmed(data, size).c_str());
      break;
    default:
      break;
  }
  return 0;
}

// The day and month names are spelled out here because a mail date is in English whatever the
// locale.
std::string DateHeader() {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Minutes east of UTC. The sign is printed apart from the digits: -12600 seconds give -210
  // minutes, which become '-', 210 / 60 = 3 and 210 % 60 = 30, so "-0330".
  const long offset = local.tm_gmtoff / 60;
  char text[64];
  std::snprintf(text, sizeof text, "Date: %s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld", kDays[local.tm_wday],
                local.tm_mday, kMonths[local.tm_mon], local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                offset < 0 ? '-' : '+', std::labs(offset) / 60, std::labs(offset) % 60);
  return text;
}

// The time in seconds plus two random numbers of eight hex digits each keep ids apart, also for
// messages sent within one second. The part after the sender's "@" becomes the domain.
std::string MessageIdHeader(const std::string& fromAddress) {
  std::random_device entropy;
  char unique[64];
  std::snprintf(unique, sizeof unique, "%lld.%08x%08x", static_cast<long long>(std::time(nullptr)), entropy(), entropy());
  const std::size_t at = fromAddress.find('@');
  const std::string domain = at == std::string::npos ? "localhost" : fromAddress.substr(at + 1);
  return "Message-ID: <" + std::string(unique) + "@" + domain + ">";
}

// Display names are dropped, so the To and Cc lines hold bare addresses and need no encoding.
std::string JoinAddresses(const std::vector<std::string>& recipients) {
  std::string joined;
  for (const std::string& recipient : recipients) {
    if (!joined.empty()) joined += ", ";
    joined += AddressOf(recipient);
  }
  return joined;
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Code 0 tells the caller that no server reply stands behind this refusal.
SendOutcome Refused(std::string why) { return {SendResult::RecipientRefused, 0, std::move(why)}; }

// Addresses a header line or the envelope could be abused through are refused before connecting.
bool CheckAddresses(const MailMessage& message, SendOutcome& refusal) {
  if (message.to.empty()) {
    refusal = Refused("no recipient");
    return false;
  }
  for (const auto* list : {&message.to, &message.cc}) {
    for (const std::string& recipient : *list) {
      // Line breaks are looked for in the raw text, because AddressOf drops the name and trims,
      // and so could remove one before the address check sees it.
      if (recipient.find_first_of("\r\n") != std::string::npos || !IsUsableAddress(AddressOf(recipient))) {
        refusal = Refused("unusable address \"" + WithoutLineBreaks(recipient) + "\"");
        return false;
      }
    }
  }
  // The sender is checked as it stands, without AddressOf, so the form "Name <a@b>" is refused
  // here; the name has a field of its own.
  if (message.fromAddress.find_first_of("\r\n") != std::string::npos || !IsUsableAddress(message.fromAddress)) {
    refusal = {SendResult::Failed, 0, "unusable sender address \"" + WithoutLineBreaks(message.fromAddress) + "\""};
    return false;
  }
  return true;
}

}  // namespace

// Blocks until the transfer has ended. The checks run in a fixed order, addresses, then
// attachments, then the host, so an unusable recipient is reported even when no server is set.
SendOutcome SendMail(const MailServer& server, const MailMessage& message, std::chrono::seconds stepBound) {
  SendOutcome refusal;
  if (!CheckAddresses(message, refusal)) return refusal;
  for (const std::string& path : message.attachments) {
    if (!std::ifstream(path, std::ios::binary)) return {SendResult::Failed, 0, "cannot read \"" + path + "\""};
  }
  if (server.host.empty()) return {SendResult::NoConnection, 0, "no mail server"};

  // Has to come before the first curl call, as the library is loaded at run time.
  if (!StartCurlLibrary()) {
    return {SendResult::Failed, 0, std::string("mail cannot be sent: ") + kCurlLibrary.FileName() + " cannot be loaded"};
  }
  CurlPtr<CURL> curl(curl_easy_init());
  if (!curl) return {SendResult::Failed, 0, "out of memory"};
  CURL* handle = curl.get();

  // With Tls the connection is encrypted from its first byte; StartTls begins in plain text and is
  // upgraded by the option below.
  const std::string scheme = server.security == Security::Tls ? "smtps://" : "smtp://";
  const std::string url = scheme + server.host + ":" + std::to_string(server.port);
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  // CURLUSESSL_ALL makes the transfer fail when the server does not offer STARTTLS, instead of
  // going on in plain text.
  curl_easy_setopt(handle, CURLOPT_USE_SSL,
                   server.security == Security::StartTls ? static_cast<long>(CURLUSESSL_ALL) : static_cast<long>(CURLUSESSL_NONE));
  const char* caFile = std::getenv("HARROWGLEAM_MAIL_CA_FILE");
  // The variable counts only under a test root, so the environment of a normal run cannot change
  // which CA is accepted.
  if (caFile && *caFile && IsUnderTestRoot()) curl_easy_setopt(handle, CURLOPT_CAINFO, caFile);
  if (!server.user.empty()) {
    curl_easy_setopt(handle, CURLOPT_USERNAME, server.user.c_str());
    curl_easy_setopt(handle, CURLOPT_PASSWORD, server.password.c_str());
  }
  // Keeps curl from using signals for its timeouts, which would affect the whole process.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(stepBound.count()));
  curl_easy_setopt(handle, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(stepBound.count()));
  // Less than one byte per second for stepBound seconds ends the transfer. A large attachment may
  // take far longer in total as long as bytes keep moving.
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(stepBound.count()));

  Conversation talk;
  const char* traceWanted = std::getenv("HARROWGLEAM_MAIL_TRACE");
  // Unset, empty or starting with '0' means no trace; "1" turns it on.
  talk.trace = traceWanted && *traceWanted && *traceWanted != '0';
  curl_easy_setopt(handle, CURLOPT_DEBUGFUNCTION, OnDebug);
  curl_easy_setopt(handle, CURLOPT_DEBUGDATA, &talk);
  // curl calls the debug function only in verbose mode, so this stays on without a trace as well.
  curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L);
  char errorText[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);

  const std::string from = "<" + message.fromAddress + ">";
  curl_easy_setopt(handle, CURLOPT_MAIL_FROM, from.c_str());
  CurlPtr<curl_slist> recipients;
  // The envelope decides who gets the message, so the Cc addresses are needed here as well as in
  // the header. An address in both lists is sent twice.
  for (const auto* list : {&message.to, &message.cc})
    for (const std::string& recipient : *list) Append(recipients, "<" + AddressOf(recipient) + ">");
  curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients.get());

  CurlPtr<curl_slist> headers;
  Append(headers, DateHeader());
  Append(headers, "From: " + FormatMailbox(message.fromName, message.fromAddress));
  Append(headers, "To: " + JoinAddresses(message.to));
  if (!message.cc.empty()) Append(headers, "Cc: " + JoinAddresses(message.cc));
  Append(headers, "Subject: " + EncodeHeaderText(message.subject));
  Append(headers, MessageIdHeader(message.fromAddress));
  // curl keeps only the pointer to a list, so headers and recipients have to live until the
  // transfer is done.
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());

  CurlPtr<curl_mime> mime(curl_mime_init(handle));
  curl_mimepart* text = curl_mime_addpart(mime.get());
  curl_mime_data(text, message.text.c_str(), CURL_ZERO_TERMINATED);
  curl_mime_type(text, "text/plain; charset=UTF-8");
  curl_mime_encoder(text, "quoted-printable");
  for (const std::string& path : message.attachments) {
    curl_mimepart* part = curl_mime_addpart(mime.get());
    curl_mime_filedata(part, path.c_str());
    // curl_mime_filedata also sets a file name from the path. It is cleared so that the
    // Content-Disposition built below is the one that names the file.
    curl_mime_filename(part, nullptr);
    curl_mime_type(part, "application/octet-stream");
    curl_mime_encoder(part, "base64");
    curl_slist* disposition = curl_slist_append(nullptr, ("Content-Disposition: " + AttachmentDisposition(BaseName(path))).c_str());
    // The 1 hands the list over to the part, which frees it; it must not be freed here.
    curl_mime_headers(part, disposition, 1);
  }
  curl_easy_setopt(handle, CURLOPT_MIMEPOST, mime.get());

  const CURLcode code = curl_easy_perform(handle);
  SendOutcome outcome;
  // A refusal outranks the last reply, which may only be the answer to QUIT.
  const std::string& reply = talk.refusal.empty() ? talk.lastReply : talk.refusal;
  outcome.reply = !reply.empty() ? reply : std::string(*errorText ? errorText : curl_easy_strerror(code));
  // "550 No such user" gives 550. Without a reply the code is 0, even when curl's own text fills
  // outcome.reply.
  outcome.replyCode = reply.size() >= 3 ? std::strtol(reply.substr(0, 3).c_str(), nullptr, 10) : 0;
  if (code == CURLE_OK) {
    outcome.result = SendResult::Sent;
  } else if (talk.refusedCommand == "RCPT" &&
             (outcome.replyCode == kRefusedMailbox || outcome.replyCode == kRefusedName)) {
    // Only 550 and 553 in answer to RCPT blame the recipient; a 450 there, or a 550 to another
    // command, ends as Failed.
    outcome.result = SendResult::RecipientRefused;
  } else if (code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_CONNECT ||
             (code == CURLE_OPERATION_TIMEDOUT && talk.lastReply.empty())) {
    // A timeout counts as no connection only when the server never said a word; after a greeting
    // it is a failure.
    outcome.result = SendResult::NoConnection;
  } else {
    outcome.result = SendResult::Failed;
    // What curl says about a failure of its own (a certificate, a timeout) tells more than a
    // polite closing reply.
    if (*errorText && talk.refusal.empty()) outcome.reply = errorText;
  }
  return outcome;
}

}  // namespace platform::mail
