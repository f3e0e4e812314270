/*
 * Sends real messages with SendMail to a local sink process and checks both the returned outcome
 * and what the sink stored. Most tests start from Simple() and change only the field they are
 * about. Tests that need the sink are skipped when it cannot start. Environment variables that
 * steer the sender are set only around the calls that need them, as they would otherwise reach
 * later tests in the same process.
 */
#include "platform/mail/smtp_sender.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "hgtest/test_root.h"
#include "platform/mail/mime_text.h"
#include "platform/mail/tests/shared/smtp_sink.h"

namespace platform::mail {
namespace {

using hgtest::SmtpSink;
using hgtest::SmtpSinkOptions;

MailServer Server(int port, Security security = Security::None) {
  MailServer server;
  server.host = "127.0.0.1";
  server.port = port;
  server.security = security;
  return server;
}

MailServer PlainServer(const SmtpSink& sink) { return Server(sink.Port()); }

SmtpSinkOptions WithAuth(const std::string& user, const std::string& password, bool starttls = false) {
  SmtpSinkOptions options;
  options.user = user;
  options.password = password;
  options.starttls = starttls;
  return options;
}

MailMessage Simple() {
  MailMessage message;
  message.fromAddress = "backup@example.test";
  message.to = {"a@example.test"};
  message.subject = "Backup";
  message.text = "It went well.";
  return message;
}

// Points the sender at a CA file for one scope. The destructor removes the variable and does not
// bring back an earlier value.
class CaFileHook {
 public:
  explicit CaFileHook(const std::string& path) { setenv("HARROWGLEAM_MAIL_CA_FILE", path.c_str(), 1); }
  ~CaFileHook() { unsetenv("HARROWGLEAM_MAIL_CA_FILE"); }
};

// Takes a 3 MiB attachment (3 * 1024 * 1024 = 3145728 bytes) and non-ASCII text in the file name,
// sender name, subject and body through encoding and back. Python's parser does the decoding, so
// the sender's encoding is not checked against itself.
TEST(SmtpSender, LargeAttachmentAndNonAsciiNamesArriveWhole) {
  SmtpSink sink;
  if (!sink.Start()) GTEST_SKIP() << "no SMTP sink";
  const std::string folder = hgtest::MakeTempDir("mail");
  const std::string bytes = hgtest::RandomBytes(3 * 1024 * 1024, 47);
  const std::string path = folder + "/Sicherung Übersicht €.bin";
  hgtest::WriteFile(path, bytes);
  MailMessage message = Simple();
  message.fromName = "Büro";
  message.subject = "Sicherung für Jürgen – fertig, with a subject long enough to need more than one encoded word";
  message.text = "Zeilen\nmit Ümlauten";
  message.attachments = {path};

  const SendOutcome outcome = SendMail(PlainServer(sink), message);
  ASSERT_EQ(outcome.result, SendResult::Sent) << outcome.reply;
  ASSERT_TRUE(sink.WaitForMessages(1));
  const std::string report = sink.Inspect(1,
      "a = [p for p in m.iter_attachments()][0]\n"
      "open(sys.argv[1] + '.out', 'wb').write(a.get_content())\n"
      "print(a.get_filename())\n"
      "print(m['Subject'])\n"
      "print(m['From'].addresses[0].display_name)\n"
      "print(m.get_body(('plain',)).get_content().strip())\n"
      "print(bool(m['Date']), bool(m['Message-ID']))");
  EXPECT_EQ(report,
            "Sicherung Übersicht €.bin\n" + message.subject + "\nBüro\nZeilen\nmit Ümlauten\nTrue True\n");
  // Uses EXPECT_TRUE rather than EXPECT_EQ so that a mismatch does not print megabytes of bytes.
  EXPECT_TRUE(hgtest::ReadFile(sink.MessagePath(1) + ".out") == bytes);
}

// One sink serves three attempts: right CA and password, wrong password, wrong CA. Only the first
// may leave a message.
TEST(SmtpSender, StartTlsWithAuthAgainstTheTrustedCertificateOnly) {
  SmtpSink sink(WithAuth("backup", "s3cret pass", true));
  if (!sink.Start()) GTEST_SKIP() << "no SMTP sink";
  MailServer server = Server(sink.Port(), Security::StartTls);
  server.user = "backup";
  server.password = "s3cret pass";
  {
    CaFileHook trusted(sink.CaFile());
    const SendOutcome outcome = SendMail(server, Simple());
    EXPECT_EQ(outcome.result, SendResult::Sent) << outcome.reply;
    EXPECT_TRUE(sink.WaitForMessages(1));
    server.password = "wrong";
    // The refusal answers the login and not RCPT, so the result is Failed and not
    // RecipientRefused.
    EXPECT_EQ(SendMail(server, Simple()).result, SendResult::Failed);
  }
  {
    // The password is right again, which leaves the certificate as the only reason to fail.
    CaFileHook stranger(sink.OtherCaFile());
    server.password = "s3cret pass";
    const SendOutcome outcome = SendMail(server, Simple());
    EXPECT_EQ(outcome.result, SendResult::Failed) << outcome.reply;
  }
  EXPECT_EQ(sink.Count(), 1);
}

// The first recipient is accepted and the second refused. curl gives up at the refused RCPT, so
// the accepted one gets nothing either and the count stays 0.
TEST(SmtpSender, RefusedRecipientGivesTheServersCode) {
  SmtpSinkOptions refusing;
  refusing.refused = {"nobody@example.test"};
  SmtpSink sink(refusing);
  if (!sink.Start()) GTEST_SKIP() << "no SMTP sink";
  MailMessage message = Simple();
  message.to = {"a@example.test", "nobody@example.test"};
  const SendOutcome outcome = SendMail(PlainServer(sink), message);
  EXPECT_EQ(outcome.result, SendResult::RecipientRefused);
  EXPECT_EQ(outcome.replyCode, 550);
  EXPECT_NE(outcome.reply.find("No such user"), std::string::npos) << outcome.reply;
  EXPECT_EQ(sink.Count(), 0);
}

// Covers a server that accepts the connection but stays silent, a port where nothing is expected
// to listen, and a default MailServer.
TEST(SmtpSender, NoServerAndASilentServerEndWithoutSending) {
  SmtpSinkOptions stalling;
  stalling.stall = true;
  SmtpSink silent(stalling);
  if (!silent.Start()) GTEST_SKIP() << "no SMTP sink";
  // Returning at all shows the bound: the silent server never greets.
  EXPECT_NE(SendMail(PlainServer(silent), Simple(), std::chrono::seconds(1)).result, SendResult::Sent);

  EXPECT_EQ(SendMail(Server(1), Simple()).result, SendResult::NoConnection);
  EXPECT_EQ(SendMail(MailServer{}, Simple()).result, SendResult::NoConnection);
}

// Tries CRLF, a lone LF and a lone CR. In the subject and the sender name the break is neutralised
// and the message still goes out; in a recipient address it is refused.
TEST(SmtpSender, LineBreaksNeverStartAHeader) {
  SmtpSink sink;
  if (!sink.Start()) GTEST_SKIP() << "no SMTP sink";
  // Counts the accepted messages and so is also the number of the latest one in the sink.
  int sent = 0;
  for (const char* breakText : {"\r\n", "\n", "\r"}) {
    const std::string injected = std::string(breakText) + "Bcc: x@y";
    SCOPED_TRACE(testing::PrintToString(injected));

    MailMessage inSubject = Simple();
    inSubject.subject = "Backup" + injected;
    inSubject.fromName = "Backups" + injected;
    ASSERT_EQ(SendMail(PlainServer(sink), inSubject).result, SendResult::Sent);
    ++sent;
    ASSERT_TRUE(sink.WaitForMessages(sent));
    // One To header and neither Cc nor Bcc: the injected text stayed inside its own header.
    EXPECT_EQ(sink.Inspect(sent, "print(len(m.get_all('To')), m.get_all('Cc'), m.get_all('Bcc'))"), "1 None None\n");
    // The envelope has to be unchanged too, since it decides the delivery.
    EXPECT_EQ(sink.Recipients(sent), std::vector<std::string>{"a@example.test"});

    for (const bool inCc : {false, true}) {
      MailMessage inAddress = Simple();
      (inCc ? inAddress.cc : inAddress.to).push_back("b@example.test" + injected);
      const SendOutcome outcome = SendMail(PlainServer(sink), inAddress);
      EXPECT_EQ(outcome.result, SendResult::RecipientRefused);
      // The reply quotes the bad address, so it has to come without the line breaks as well.
      EXPECT_EQ(outcome.reply.find_first_of("\r\n"), std::string::npos);
    }
  }
  EXPECT_EQ(sink.Count(), sent);
}

// Nothing is expected to listen on port 1, so connecting first would give NoConnection.
// RecipientRefused therefore shows that the check came earlier.
TEST(SmtpSender, AddressesWithoutAnAtAreRefusedBeforeConnecting) {
  MailMessage message = Simple();
  message.to = {"just a name"};
  const MailServer unreachable = Server(1);
  EXPECT_EQ(SendMail(unreachable, message).result, SendResult::RecipientRefused);
  message.to = {};
  EXPECT_EQ(SendMail(unreachable, message).result, SendResult::RecipientRefused);
}

TEST(SmtpSender, TraceMasksThePassword) {
  SmtpSink sink(WithAuth("backup", "pa55-w0rd"));
  if (!sink.Start()) GTEST_SKIP() << "no SMTP sink";
  setenv("HARROWGLEAM_MAIL_TRACE", "1", 1);
  testing::internal::CaptureStderr();
  MailServer server = PlainServer(sink);
  server.user = "backup";
  server.password = "pa55-w0rd";
  const SendOutcome outcome = SendMail(server, Simple());
  const std::string trace = testing::internal::GetCapturedStderr();
  // Capture and variable are both ended before the first ASSERT, which would leave the test at
  // once on a failure.
  unsetenv("HARROWGLEAM_MAIL_TRACE");
  ASSERT_EQ(outcome.result, SendResult::Sent) << outcome.reply;
  // Without this an empty trace would pass the checks below.
  EXPECT_NE(trace.find("AUTH"), std::string::npos) << trace;
  // Base64 depends on where a byte stands, so each form is encoded as a whole. The lengths are
  // given because the texts contain NUL bytes: 1 + 6 + 1 + 9 = 17, and 16 without the leading one.
  for (const std::string& secret : {std::string("pa55-w0rd"), Base64("pa55-w0rd"), Base64(std::string("\0backup\0pa55-w0rd", 17)),
                                    Base64(std::string("backup\0pa55-w0rd", 16))})
    EXPECT_EQ(trace.find(secret), std::string::npos) << secret;
}

}  // namespace
}  // namespace platform::mail
