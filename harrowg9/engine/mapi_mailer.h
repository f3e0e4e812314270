#pragma once
// E-mail from the system: the notification at the end of a backup run, and a backup set's files
// sent by the user. Mail goes to the SMTP server of the "Notification" settings
// (CNotificationPageS); without one, mail is unavailable. Every outcome of a notification is a
// line in the task log (the program log when there is none); nothing is shown to the user.
#include <string>
#include <vector>

#include "platform/base/win_types.h"
#include "platform/mail/mail_message.h"

class CLog;

namespace harrowg9 {

class CTaskJob;

// Whether a mail server is set: the commands that mail files are greyed out without one.
bool IsMailConfigured();

// The server and sender of the "Notification" settings.
platform::mail::MailServer ConfiguredMailServer();
// The sender's address: the From setting when it holds one, else the SMTP user's when that is
// an address, else a local one.
std::string SenderAddress(const std::string& fromName);

class CMapiMailer {
 public:
  // Errors TakeError gives: without a mail server there is no mail system.
  enum : int { kNoError = 0, kNoMailSystem = 1 };

  explicit CMapiMailer(CLog* taskLog);
  ~CMapiMailer();
  CMapiMailer(const CMapiMailer&) = delete;
  CMapiMailer& operator=(const CMapiMailer&) = delete;

  // The error of the construction or of an added recipient, read once.
  int TakeError();
  int AddTo(const std::string& name);
  int AddCc(const std::string& name);
  // Succeeds when a mail server is set; the arguments are kept for the callers' sake.
  int Logon(const std::string& profile, const std::string& password, platform::HWND owner, int forceDownload);
  int Logoff();
  // 1 when the server took the message.
  int Send(int flags);

  void SetSubject(const std::string& subject) { message_.subject = subject; }
  void SetOriginator(const std::string& name);
  void AppendBody(const std::string& text) { m_strBody += text; }
  void AddAttachment(const std::string& posixPath) { message_.attachments.push_back(posixPath); }

  static void SendNotificationMail(CLog* taskLog, const std::string& to, const std::string& fromName,
                                   const std::string& cc, const std::string& subject, const std::string& text);
  static void SendRunNotification(CTaskJob& job);
  // paths: NUL-separated Windows-form paths ended by an empty one. 0 without a mail server (or
  // when no compose window can be shown), else 1, also when the user did not send.
  static int SendMailWithAttachments(const char* paths, int count);
  static std::string MakeFilledString(char character, int count);

 private:
  void WriteLine(const std::string& text) const;

  CLog* m_pLog;
  bool m_bLoggedOn = false;
  int m_nError = kNoError;
  std::string m_strBody;
  platform::mail::MailServer server_;
  platform::mail::MailMessage message_;
};

// Splits a recipient list as the mailer does: at ';' while there is one, else ',', else ' ';
// empty pieces are left out.
std::vector<std::string> SplitRecipients(const std::string& list);

// The compose window SendMailWithAttachments shows; registered by the GUI front end. It returns
// whether it could be shown.
using ComposeMailWindow = bool (*)(const std::vector<std::string>& posixPaths);
void RegisterComposeMailWindow(ComposeMailWindow window);

}  // namespace harrowg9
