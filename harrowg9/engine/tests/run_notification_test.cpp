// The e-mail at the end of a backup run, sent to an SMTP sink on 127.0.0.1.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "harrowg9/dialogs/notification_page.h"
#include "harrowg9/engine/mapi_mailer.h"
#include "harrowg9/engine/tests/backup_run_fixture.h"
#include "platform/mail/mime_text.h"
#include "platform/mail/tests/shared/smtp_sink.h"

namespace harrowg9::test {
namespace {

using hgtest::SmtpSink;

// Adds the mail side to a backup run: a test points the settings at a sink, writes the
// notification fields and then runs a task with mail switched on. The settings must be in place
// before RunWithMail, because the mail goes out within that run.
class RunNotificationTest : public BackupRunTest {
 protected:
  // The port is the sink's own, so the tests call this after Start has succeeded.
  void UseServer(const SmtpSink& sink) {
    WriteSettingText(settings::kSmtpServer, "127.0.0.1");
    WriteSetting(settings::kSmtpPort, sink.Port());
    WriteSetting(settings::kSmtpSecurity, 0);
  }
  // Writes all five fields on each call, so a case inherits nothing from the one before. The Cc
  // address is fixed, which adds boss@x to the recipients of a mail that goes out.
  void WriteNotification(const std::string& to, const std::string& message) {
    WriteSettingText(settings::kFrom, "");
    WriteSettingText(settings::kTo, to);
    WriteSettingText(settings::kCc, "boss@x");
    WriteSettingText(settings::kSubject, "Nightly backup");
    WriteSettingText(settings::kMessage, message);
  }
  void RunWithMail(const std::string& name) {
    WriteTask(name, Changed([](CTaskJob& job) { job.m_bEmailNotification = 1; }));
    Run(name);
  }
  // Every file below the test's root, for what must appear in none of them.
  static bool AnyFileHolds(const std::string& text) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(hgtest::Root())) {
      if (!entry.is_regular_file()) continue;
      // Read whole and in binary, so a match may span line ends or sit among null bytes.
      std::ifstream file(entry.path(), std::ios::binary);
      std::stringstream bytes;
      bytes << file.rdbuf();
      if (bytes.str().find(text) != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(RunNotificationTest, FinishedRunMailsEveryRecipientWithTaskAndStatusFilledIn) {
  SmtpSink sink;
  if (!sink.Start()) GTEST_SKIP() << "no SMTP sink";
  UseServer(sink);
  // Semicolon and comma are mixed on purpose; both must separate recipients. %Task% and %Status%
  // are replaced by "Docs" and "Finished" in the body checked below.
  WriteNotification("a@x;b@x,c@x", "Backup of '%Task%' ended: %Status%.");
  RunWithMail("Docs");

  ASSERT_TRUE(sink.WaitForMessages(1));
  // The script runs against the first message received, as m, and its printed lines are compared
  // as one string. The sender name is the program's, although the From setting is blank.
  EXPECT_EQ(sink.Inspect(1,
                         "print(m['From'].addresses[0].display_name)\n"
                         "print([a.addr_spec for a in m['To'].addresses])\n"
                         "print([a.addr_spec for a in m['Cc'].addresses])\n"
                         "print(m['Subject'])\n"
                         "print(m.get_body(('plain',)).get_content().strip())"),
            "Harrowgleam\n['a@x', 'b@x', 'c@x']\n['boss@x']\nNightly backup\nBackup of 'Docs' ended: Finished.\n");
  // These are the addresses given to the server for delivery, not the headers: the To list first,
  // then Cc.
  EXPECT_EQ(sink.Recipients(1), (std::vector<std::string>{"a@x", "b@x", "c@x", "boss@x"}));
  EXPECT_NE(TaskLog("Docs").find("Send E-mail notification"), std::string::npos);
  EXPECT_EQ(Journal().at(0).status, kHistoryStatusDone);
  EXPECT_EQ(WorstRunExitStatus(), kExitDone);
}

// Whatever goes wrong with the mail, it is one task-log line, and the run's outcome stands.
TEST_F(RunNotificationTest, FailedNotificationsSayWhyInTheTaskLog) {
  hgtest::SmtpSinkOptions refusing;
  // The server itself turns this address down, unlike the malformed ones in the table, yet the log
  // line is the same.
  refusing.refused = {"ghost@x"};
  SmtpSink sink(refusing);
  if (!sink.Start()) GTEST_SKIP() << "no SMTP sink";
  // The line break case matters because a CR LF inside an address would end the header and start
  // another, here a Bcc. It has to be rejected as an invalid recipient.
  const struct {
    const char* what;
    const char* to;
    const char* message;
    bool server;
    const char* line;
  } cases[] = {
      {"no recipient", "", "Done", true, "Failed to send E-mail - No Recipient or Message"},
      {"no message", "a@x", "", true, "Failed to send E-mail - No Recipient or Message"},
      {"no server", "a@x", "Done", false, "Unable to load mail system support."},
      {"refused recipient", "a@x;ghost@x", "Done", true, "Failed to send E-mail - Invalid Recipient"},
      {"no @", "a@x;ghost", "Done", true, "Failed to send E-mail - Invalid Recipient"},
      {"line break", "a@x\r\nBcc: spy@x", "Done", true, "Failed to send E-mail - Invalid Recipient"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The exit status keeps the worst result of the runs so far, so it is cleared to judge each
    // case by itself.
    ResetRunExitStatus();
    if (c.server) {
      UseServer(sink);
    } else {
      WriteSettingText(settings::kSmtpServer, "");
    }
    WriteNotification(c.to, c.message);
    // The distance from the start of the table is the case's index, giving T0 to T5, so each case
    // has its own task log. This needs c to be a reference into the array.
    const std::string name = std::string("T") + std::to_string(&c - cases);
    RunWithMail(name);
    EXPECT_NE(TaskLog(name).find(c.line), std::string::npos) << TaskLog(name);
    EXPECT_EQ(TaskLog(name).find("Send E-mail notification"), std::string::npos);
    EXPECT_EQ(Journal().back().status, kHistoryStatusDone);
    EXPECT_EQ(WorstRunExitStatus(), kExitDone);
  }
  // One bad recipient stops the whole mail: a@x gets nothing either when ghost@x is refused.
  EXPECT_EQ(sink.Count(), 0);
}

TEST_F(RunNotificationTest, PasswordIsInNoLogAndNoStoredFile) {
  const std::string password = "m41l-Secret";
  hgtest::SmtpSinkOptions authenticating;
  authenticating.user = "backup@x";
  authenticating.password = password;
  SmtpSink sink(authenticating);
  if (!sink.Start()) GTEST_SKIP() << "no SMTP sink";
  UseServer(sink);
  CNotificationPageS page;
  page.m_strSmtpUser = "backup@x";
  page.m_strSmtpPassword = password;
  page.m_strTo = "a@x";
  // The password goes in through the page's own OnOK, so the file search below also covers what
  // the page stores.
  ASSERT_TRUE(page.OnOK());
  WriteNotification("a@x", "Done");

  // Mail tracing is switched on for this run, since the trace shows the login exchange and is
  // where a password could most easily show up.
  setenv("HARROWGLEAM_MAIL_TRACE", "1", 1);
  testing::internal::CaptureStderr();
  RunWithMail("Docs");
  const std::string stderrText = testing::internal::GetCapturedStderr();
  unsetenv("HARROWGLEAM_MAIL_TRACE");
  ASSERT_TRUE(sink.WaitForMessages(1));
  // Proves that the trace was on and a login took place; without that, finding no password in it
  // would mean nothing.
  EXPECT_NE(stderrText.find("AUTH"), std::string::npos);
  EXPECT_NE(TaskLog("Docs").find("Send E-mail notification"), std::string::npos);
  EXPECT_NE(ProgramLog().find("Docs"), std::string::npos);

  // The password is looked for as typed, in Base64, and in the Base64 of the PLAIN login, which
  // joins user and password with null bytes. The length 10 is 1 + 8 + 1 for null, "backup@x" and
  // null; without it the string would end at the first null and be empty.
  const std::string secrets[] = {password, platform::mail::Base64(password),
                                 platform::mail::Base64(std::string("\0backup@x\0", 10) + password)};
  for (const std::string& secret : secrets) {
    SCOPED_TRACE(secret);
    EXPECT_EQ(stderrText.find(secret), std::string::npos);
    EXPECT_FALSE(AnyFileHolds(secret));
  }
}

// Semicolons, commas and spaces all separate, and empty items are dropped, so a trailing separator
// or ", " yields no blank recipient and ";;" yields an empty list.
TEST(MapiMailer, RecipientListsSplitAsTyped) {
  EXPECT_EQ(SplitRecipients("a@x;b@x,c@x"), (std::vector<std::string>{"a@x", "b@x", "c@x"}));
  EXPECT_EQ(SplitRecipients("a@x;b@x;"), (std::vector<std::string>{"a@x", "b@x"}));
  EXPECT_EQ(SplitRecipients("a@x, b@x"), (std::vector<std::string>{"a@x", "b@x"}));
  EXPECT_EQ(SplitRecipients("a@x b@x"), (std::vector<std::string>{"a@x", "b@x"}));
  EXPECT_EQ(SplitRecipients(";;"), std::vector<std::string>{});
  EXPECT_EQ(CMapiMailer::MakeFilledString('-', 3), "---");
  // A negative count gives an empty string instead of being turned into a huge unsigned length.
  EXPECT_EQ(CMapiMailer::MakeFilledString('-', -1), "");
}

}  // namespace
}  // namespace harrowg9::test
