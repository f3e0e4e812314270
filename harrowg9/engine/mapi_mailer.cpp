/*
 * Sends notification mail through the configured SMTP server behind a logon-and-send interface.
 * SendRunNotification fills the task name and status into the message text and passes it to
 * SendNotificationMail, which builds a CMapiMailer, adds recipients and texts, then calls Logon
 * and Send; Send refuses without a logon. Outcomes go to the task log, or to the program log when
 * there is none. SendMailWithAttachments takes another path: it hands the files to the registered
 * compose window and sends nothing itself.
 */
#include "harrowg9/engine/mapi_mailer.h"

#include <unistd.h>

#include <cstring>

#include "common/resource_strings.h"
#include "common/task_log.h"
#include "harrowg9/core/program_log.h"
#include "harrowg9/dialogs/notification_page.h"
#include "harrowg9/tasks/run_journal.h"
#include "harrowg9/tasks/task_job.h"
#include "platform/base/path_map.h"
#include "platform/mail/mime_text.h"
#include "platform/mail/smtp_sender.h"

namespace harrowg9 {

using platform::mail::SendResult;

namespace {

constexpr platform::UINT kNoMailSystemText = 61840;
constexpr platform::UINT kSendFailedText = 61842;
constexpr platform::UINT kNoRecipientText = 44022;
constexpr char kDefaultOriginator[] = "Harrowgleam";
constexpr char kSentLine[] = "Send E-mail notification";
constexpr char kInvalidRecipientLine[] = "Failed to send E-mail - Invalid Recipient";
constexpr char kNotLoggedOnLine[] = "Failed to logon default E-mail account";

ComposeMailWindow g_composeWindow = nullptr;

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  // Searching goes on after the inserted text, so a task name that itself contains %Task% is not
  // expanded again and the loop ends.
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
}

std::string HostName() {
  char name[256] = "";
  if (gethostname(name, sizeof name - 1) != 0 || !*name) return "localhost";
  return name;
}

}  // namespace

platform::mail::MailServer ConfiguredMailServer() {
  const CNotificationPageS settings;
  platform::mail::MailServer server;
  server.host = settings.m_strSmtpServer;
  server.port = settings.m_nSmtpPort;
  // 0 means no encryption and 2 means TLS; any other value falls back to StartTls.
  server.security = settings.m_nSmtpSecurity == 0   ? platform::mail::Security::None
                    : settings.m_nSmtpSecurity == 2 ? platform::mail::Security::Tls
                                                    : platform::mail::Security::StartTls;
  server.user = settings.m_strSmtpUser;
  server.password = settings.m_strSmtpPassword;
  return server;
}

bool IsMailConfigured() { return !CNotificationPageS().m_strSmtpServer.empty(); }

std::string SenderAddress(const std::string& fromName) {
  const std::string inFrom = platform::mail::AddressOf(fromName);
  if (platform::mail::IsUsableAddress(inFrom)) return inFrom;
  const std::string user = CNotificationPageS().m_strSmtpUser;
  if (platform::mail::IsUsableAddress(user)) return user;
  return "harrowgleam@" + HostName();
}

std::vector<std::string> SplitRecipients(const std::string& list) {
  std::vector<std::string> recipients;
  auto keep = [&](const std::string& piece) {
    if (piece.find_first_not_of(" \t") != std::string::npos) recipients.push_back(piece);
  };
  std::string rest = list;
  // The separator is chosen afresh for each piece: "a;b,c" gives a, b and c, but "a,b;c" gives
  // "a,b" and c, because the semicolon goes first. Pieces of blanks only are dropped; the others
  // are kept untrimmed.
  while (!rest.empty()) {
    std::size_t separator = rest.find(';');
    if (separator == std::string::npos) separator = rest.find(',');
    if (separator == std::string::npos) separator = rest.find(' ');
    if (separator == std::string::npos) {
      keep(rest);
      break;
    }
    keep(rest.substr(0, separator));
    rest.erase(0, separator + 1);
  }
  return recipients;
}

void RegisterComposeMailWindow(ComposeMailWindow window) { g_composeWindow = window; }

// The server settings are read once here, so later changes don't reach this mailer. The log is not
// owned and must stay valid while lines are written.
CMapiMailer::CMapiMailer(CLog* taskLog) : m_pLog(taskLog), server_(ConfiguredMailServer()) {
  if (server_.host.empty()) {
    WriteLine(LoadResString(kNoMailSystemText));
    m_nError = kNoMailSystem;
  }
}

CMapiMailer::~CMapiMailer() { Logoff(); }

void CMapiMailer::WriteLine(const std::string& text) const {
  if (m_pLog) {
    m_pLog->WriteStampedLine(text);
  } else {
    WriteProgramLog(FormatText("E-mail: %s", text.c_str()));
  }
}

// Reading clears the error, so a second call gives kNoError.
int CMapiMailer::TakeError() {
  const int error = m_nError;
  m_nError = kNoError;
  return error;
}

int CMapiMailer::AddTo(const std::string& name) {
  message_.to.push_back(name);
  return 1;
}

int CMapiMailer::AddCc(const std::string& name) {
  message_.cc.push_back(name);
  return 1;
}

// The From setting is a name, "Name <address>" or an address; what shows as the name is the
// text before an address, and the program's name when there is none.
void CMapiMailer::SetOriginator(const std::string& name) {
  // AddressOf trims a text without angle brackets.
  std::string shown = platform::mail::AddressOf(name.substr(0, name.find('<')));
  // A bare address is not shown as a name; kDefaultOriginator takes its place.
  if (platform::mail::IsUsableAddress(shown)) shown.clear();
  message_.fromName = shown.empty() ? std::string(kDefaultOriginator) : shown;
  message_.fromAddress = SenderAddress(name);
}

int CMapiMailer::Logon(const std::string&, const std::string&, platform::HWND, int) {
  Logoff();
  // Logon only notes that a host is set; the server is first contacted in Send.
  m_bLoggedOn = !server_.host.empty();
  return m_bLoggedOn ? 1 : 0;
}

int CMapiMailer::Logoff() {
  m_bLoggedOn = false;
  return 1;
}

int CMapiMailer::Send(int) {
  if (!m_bLoggedOn) {
    WriteLine(kNotLoggedOnLine);
    return 0;
  }
  // Covers a caller that never set an originator: the default name and SenderAddress fill in.
  if (message_.fromAddress.empty()) SetOriginator({});
  message_.text = m_strBody;
  const platform::mail::SendOutcome outcome = platform::mail::SendMail(server_, message_);
  if (outcome.result == SendResult::Sent) {
    WriteLine(kSentLine);
    return 1;
  }
  WriteLine(outcome.result == SendResult::RecipientRefused ? std::string(kInvalidRecipientLine) : LoadResString(kSendFailedText));
  // The task log gets the plain result, the program log the server's reply, flattened so that one
  // log entry stays one line.
  WriteProgramLog(FormatText("E-mail to %s: %s", server_.host.c_str(), platform::mail::WithoutLineBreaks(outcome.reply).c_str()));
  return 0;
}

void CMapiMailer::SendNotificationMail(CLog* taskLog, const std::string& to, const std::string& fromName,
                                       const std::string& cc, const std::string& subject, const std::string& text) {
  CMapiMailer mailer(taskLog);
  // The constructor has already logged the missing server, so this returns without a second line.
  // Past this point the host is set, which is why Logon's result is not checked below.
  if (mailer.TakeError() != kNoError) return;
  for (const std::string& recipient : SplitRecipients(to)) mailer.AddTo(recipient);
  for (const std::string& recipient : SplitRecipients(cc)) mailer.AddCc(recipient);
  mailer.SetSubject(subject);
  mailer.SetOriginator(fromName);
  if (!text.empty()) mailer.AppendBody(text);
  mailer.Logon({}, {}, 0, 0);
  mailer.Send(0);
}

void CMapiMailer::SendRunNotification(CTaskJob& job) {
  const CNotificationPageS settings;
  CLog* log = job.m_run.log.get();
  if (settings.m_strTo.empty() || settings.m_strMessage.empty()) {
    const std::string line = LoadResString(kNoRecipientText);
    if (log) {
      log->WriteStampedLine(line);
    } else {
      WriteProgramLog(FormatText("E-mail: %s", line.c_str()));
    }
    return;
  }
  std::string text = settings.m_strMessage;
  ReplaceAll(text, "%Task%", job.m_strTaskName);
  // A run without a history record gets an empty status.
  ReplaceAll(text, "%Status%", job.m_run.history ? GetRunStatusText(job.m_run.history->status) : std::string());
  SendNotificationMail(log, settings.m_strTo, settings.m_strFrom, settings.m_strCc, settings.m_strSubject, text);
}

int CMapiMailer::SendMailWithAttachments(const char* paths, int count) {
  if (!IsMailConfigured() || g_composeWindow == nullptr) return 0;
  std::vector<std::string> files;
  // Each step skips the path and its NUL; the walk ends at the empty path, at count files, or at
  // once on null.
  for (const char* path = paths; path && *path && static_cast<int>(files.size()) < count; path += std::strlen(path) + 1)
    files.push_back(platform::ToPosixPath(path));
  return g_composeWindow(files) ? 1 : 0;
}

std::string CMapiMailer::MakeFilledString(char character, int count) {
  // The check keeps a negative count from becoming a huge size in the cast.
  return count > 0 ? std::string(static_cast<std::size_t>(count), character) : std::string();
}

}  // namespace harrowg9
