// Logging in: the nine logon schemes' command lines, the replies that end a login, the password
// prompts and what they hand to the run thread, and the feature probe.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ftp_test_session.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "platform/kernel/serving_wait.h"
#include "platform/ui/headless_prompter.h"
#include "platform/ui/scripted_prompter.h"
#include "scripted_step_socket.h"

namespace harrowg9 {
namespace {

using hgtest::FtpTestSession;
using hgtest::HasLine;
using hgtest::ReceivedMessage;
using hgtest::ScriptedStepSocket;

// A multi-line reply: "211-" opens it and "211" with a blank closes it. The indented lines between
// are the features the probe looks for.
const std::string kFeatures = "211-Features:\r\n SIZE\r\n MDTM\r\n REST STREAM\r\n211 End\r\n";

// What every successful login ends with: the probe and the start folder.
void ExpectProbeAndFolder(hgtest::FakeFtpServer& server, const std::string& features = kFeatures) {
  // Adds to the end of the server's script, so it has to be called after the logon lines of the
  // test.
  server.Expect("REST 0", "350 Restarting at 0.\r\n").Expect("FEAT", features).Expect("PWD", "257 \"/\" is current\r\n");
}

// Sets the process-wide flag for one scope. The destructor puts the old value back even when an
// ASSERT leaves the test early, so the next test is not run as unattended by accident.
struct UnattendedScope {
  explicit UnattendedScope(int value) : previous(UnattendedFlag.exchange(value)) {}
  ~UnattendedScope() { UnattendedFlag = previous; }
  int previous;
};

// The remote server is ftp.example.com on port 2121; only the firewall (the scripted server) is
// dialled, so the host text carries the port.
struct LogonCase {
  int type;
  // The command lines in the order the client must send them, each with the reply it gets.
  std::vector<std::pair<std::string, std::string>> steps;
};

// Here fw and fwpw belong to the firewall, ann and pw to the server. Types 1, 2, 4 and 6 first log
// on to the firewall with a USER and PASS of its own. Types 3 and 5 send no firewall logon at all.
// Type 7 adds the firewall user to the server's USER line, and type 8 packs both logons together,
// so its single PASS line is "pw@fwpw".
const LogonCase kLogonCases[] = {
    {1,
     {{"USER fw", "331 Firewall password\r\n"},
      {"PASS fwpw", "230 Firewall open\r\n"},
      {"SITE ftp.example.com:2121", "331 Connected\r\n"},
      {"USER ann", "331 Password required\r\n"},
      {"PASS pw", "230 Logged in\r\n"}}},
    {2,
     {{"USER fw", "331 Firewall password\r\n"},
      {"PASS fwpw", "230 Firewall open\r\n"},
      {"USER ann@ftp.example.com:2121", "331 Password required\r\n"},
      {"PASS pw", "230 Logged in\r\n"}}},
    {3,
     {{"Open ftp.example.com:2121", "220 Connected\r\n"},
      {"USER ann", "331 Password required\r\n"},
      {"PASS pw", "230 Logged in\r\n"}}},
    {4,
     {{"USER fw", "331 Firewall password\r\n"},
      {"PASS fwpw", "230 Firewall open\r\n"},
      {"USER ann", "331 Password required\r\n"},
      {"PASS pw", "230 Logged in\r\n"}}},
    {5, {{"USER ann@ftp.example.com:2121", "331 Password required\r\n"}, {"PASS pw", "230 Logged in\r\n"}}},
    {6,
     {{"USER fw@ftp.example.com:2121", "331 Firewall password\r\n"},
      {"PASS fwpw", "230 Firewall open\r\n"},
      {"USER ann", "331 Password required\r\n"},
      {"PASS pw", "230 Logged in\r\n"}}},
    {7, {{"USER ann@ftp.example.com:2121 fw", "331 Password required\r\n"}, {"PASS pw", "230 Logged in\r\n"}}},
    {8, {{"USER ann@fw@ftp.example.com:2121", "331 Password required\r\n"}, {"PASS pw@fwpw", "230 Logged in\r\n"}}},
};

TEST(FtpLogin, EachFirewallLogonTypeSendsItsCommandLines) {
  for (const LogonCase& c : kLogonCases) {
    SCOPED_TRACE("logon type " + std::to_string(c.type));
    // A new session for each row, so no scripted line or shown text is left over from the row
    // before.
    FtpTestSession session;
    session.login.sitePath = "ftp.example.com";
    session.login.port = 2121;
    session.login.logonType = c.type;
    session.server.Greet("220 Firewall ready\r\n");
    for (const auto& [line, reply] : c.steps) session.server.Expect(line, reply);
    ExpectProbeAndFolder(session.server);
    ASSERT_TRUE(session.Run());
    EXPECT_TRUE(session.wasReady);
    session.ExpectServerKeptToScript();
    // The line shown to the user names the remote server and its port, although the connection
    // itself went to the firewall.
    EXPECT_TRUE(session.shown->Has("Connected|;site|Connected to ftp.example.com:2121 port 2121 as ann"));
  }
}

TEST(FtpLogin, DirectLoginProbesTheServerAndEntersTheSitesFolder) {
  FtpTestSession session;
  session.login.sitePath = "127.0.0.1/backups/daily";
  session.server.Greet("220 Ready\r\n")
      .Expect("USER ann", "331 Password required\r\n")
      .Expect("PASS pw", "230 Logged in\r\n")
      .Expect("REST 0", "350 Restarting at 0.\r\n")
      .Expect("FEAT", "211-features\r\n size\r\n mdtm\r\n rest stream\r\n211 end\r\n")
      .Expect("CWD /backups/daily/", "250 OK\r\n")
      .Expect("PWD", "257 \"/backups/daily\" is current directory\r\n");
  // Set by the factory passed to Run and borrowed only: it may be read just while the connection
  // exists, which is why the checks sit in the callback.
  ScriptedStepSocket* socket = nullptr;
  ASSERT_TRUE(session.Run({}, [&](FtpRunContext* context) -> CControlSocket* {
    socket = new ScriptedStepSocket(context);
    return socket;
  }, [&](CControlSocket& connection) {
    // Skips calls made before the login is complete. Should it never complete, none of the checks
    // below would run, and the wasReady expectation after the run is what fails.
    if (connection.Operation() != kOpReady) return;
    // Read while the connection still exists: the flags a lower-case feature list set.
    EXPECT_EQ(socket->SizeSupported(), 1);
    EXPECT_EQ(socket->MdtmSupported(), 1);
    EXPECT_EQ(socket->ResumeAllowed(), 1);
    EXPECT_EQ(socket->FolderKnown(), 1);
    EXPECT_EQ(socket->CurrentRemoteFolder(), "/backups/daily");
  }));
  EXPECT_TRUE(session.wasReady);
  session.ExpectServerKeptToScript();
  const std::vector<std::string> lines = session.shown->Lines();
  // The server received "PASS pw", but the shown line has eight stars, which give away neither the
  // password nor its length.
  EXPECT_TRUE(HasLine(lines, "Send|PASS;site|PASS ********"));
  EXPECT_TRUE(HasLine(lines, "Send|USER;site|USER ann"));
  EXPECT_TRUE(HasLine(lines, "Receive|230;site|Logged in"));
  EXPECT_TRUE(HasLine(lines, "Status|Resume transfer allowed"));
  EXPECT_TRUE(HasLine(lines, "Status|Set file time allowed"));
  EXPECT_TRUE(HasLine(session.TaskLogLines(), "Connected: 127.0.0.1:" + std::to_string(session.server.Port())));
}

// Both probe commands are refused and the login still succeeds. SIZE and MDTM then count as
// missing, while resuming stays allowed even though REST got a 502. The 230 straight after USER
// also shows that no PASS is sent when the server wants none.
TEST(FtpLogin, RefusedFeatureListKeepsTheDefaultsAndStillConnects) {
  FtpTestSession session;
  session.server.Greet("220 Ready\r\n")
      .Expect("USER ann", "230 No password needed\r\n")
      .Expect("REST 0", "502 Not implemented\r\n")
      .Expect("FEAT", "500 Unknown command\r\n")
      .Expect("PWD", "257 \"/\"\r\n");
  ScriptedStepSocket* socket = nullptr;
  ASSERT_TRUE(session.Run({}, [&](FtpRunContext* context) -> CControlSocket* { return socket = new ScriptedStepSocket(context); },
                          [&](CControlSocket& connection) {
                            if (connection.Operation() != kOpReady) return;
                            EXPECT_EQ(socket->SizeSupported(), 0);
                            EXPECT_EQ(socket->MdtmSupported(), 0);
                            EXPECT_EQ(socket->ResumeAllowed(), 1);
                          }));
  session.ExpectServerKeptToScript();
  // The Status lines tell what a feature list has allowed; without a list there must be none.
  EXPECT_FALSE(session.shown->Has("Status|"));
  EXPECT_TRUE(session.shown->Has("Connected|;site|Connected to 127.0.0.1:"));
}

TEST(FtpLogin, OnlineServerHidesTheUserAndTheHost) {
  FtpTestSession session;
  // Changes what is shown, not what is sent: the server still gets "USER ann", while the shown
  // command and the 331 reply are cut to their first word. The connecting line replaces the host
  // by a fixed server name but keeps the user.
  session.context.remoteKind = kRemoteKindOnline;
  session.server.Greet("220 Ready\r\n")
      .Expect("USER ann", "331 User ann OK, send password\r\n")
      .Expect("PASS pw", "230 Logged in\r\n");
  ExpectProbeAndFolder(session.server);
  ASSERT_TRUE(session.Run());
  session.ExpectServerKeptToScript();
  const std::vector<std::string> lines = session.shown->Lines();
  EXPECT_TRUE(HasLine(lines, "Send|USER;site|USER"));
  EXPECT_TRUE(HasLine(lines, "Receive|331;site|User"));
  EXPECT_TRUE(HasLine(lines, "Send|PASS;site|PASS ********"));
  EXPECT_TRUE(HasLine(lines, "Connecting|;site|Attempting to connect to Brindlecot Backup Server port " + std::to_string(session.server.Port()) + " as ann"));
  EXPECT_TRUE(session.shown->Has("Connected|;site|Connected to Brindlecot Backup Server port"));
}

// Logins that end: the run thread hears UM_TRANSFER_FINISHED 0 and nothing else, and the task
// log names the server, the host and port dialled and the reply that ended the login. A saved
// password refused in an unattended run is named as such, not as a password nobody gave.
TEST(FtpLogin, RepliesThatEndTheLogin) {
  // Each row scripts a login up to its last reply, which must then appear in the task log. The two
  // 530 rows run unattended, because with a user present a refused password would be asked for
  // again. In the multi-line row the texts are joined with a blank and the code is kept once: "530
  // Login incorrect. Try again later."
  const struct {
    const char* name;
    int unattended;
    std::string greeting;
    std::vector<std::pair<std::string, std::string>> steps;
    std::string reply;
    bool savedPasswordRefused = false;
  } cases[] = {
      {"greeting 421 refuses", 0, "421 Too many users\r\n", {}, "421 Too many users"},
      {"greeting 120 fails", 0, "120 Ready in 5 minutes\r\n", {}, "120 Ready in 5 minutes"},
      {"ACCT answered as no greeting", 0, "220 Ready\r\n",
       {{"USER ann", "331 Password\r\n"}, {"PASS pw", "332 Account\r\n"}, {"ACCT", "500 No\r\n"}}, "500 No"},
      {"530 unattended", 1, "220 Ready\r\n", {{"USER ann", "331 Password\r\n"}, {"PASS pw", "530 Wrong\r\n"}},
       "530 Wrong", true},
      {"multi-line refusal", 1, "220 Ready\r\n",
       {{"USER ann", "331 Password\r\n"}, {"PASS pw", "530-Login incorrect.\r\n530 Try again later.\r\n"}},
       "530 Login incorrect. Try again later.", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the session, so the flag is put back only after the session is gone.
    const UnattendedScope unattended(c.unattended);
    FtpTestSession session;
    session.server.Greet(c.greeting);
    for (const auto& [line, reply] : c.steps) session.server.Expect(line, reply);
    ASSERT_TRUE(session.Run());
    session.ExpectServerKeptToScript();
    session.ExpectOnlyFinished(0);
    const std::string label = session.ServerLabel();
    const std::vector<std::string> log = session.TaskLogLines();
    const std::string port = std::to_string(session.server.Port());
    EXPECT_TRUE(HasLine(log, "Fail Connect: " + label + " (127.0.0.1 port " + port + ": the server answered \"" +
                                 c.reply + "\")"))
        << testing::PrintToString(log);
    EXPECT_TRUE(HasLine(log, "Disconnect: " + label));
    EXPECT_TRUE(session.shown->Has("Disconnected|;site|"));
    // Compared with the row's flag instead of just expected, so the line must also be absent where
    // no saved password was refused, as after the 421 greeting.
    EXPECT_EQ(HasLine(log, "The server " + label + " refused the saved password (the server answered \"" + c.reply +
                               "\")"),
              c.savedPasswordRefused)
        << testing::PrintToString(log);
  }
}

// An unattended login through a firewall that wants a password nobody saved sends an empty one;
// the refusal says that nobody could give it, and blames no saved password of the server's.
TEST(FtpLogin, AFirewallPasswordNobodyCouldGiveIsNamedInTheRefusal) {
  // The missing password shows in the command line itself. Type 1 sends a bare "PASS" to the
  // firewall, and type 8 sends "PASS pw@", which is the server's password, the separator and
  // nothing after it.
  const struct {
    int logonType;
    std::vector<std::pair<std::string, std::string>> steps;
  } cases[] = {
      {1, {{"USER fw", "331 Firewall password\r\n"}, {"PASS", "530 Login incorrect.\r\n"}}},
      {8, {{"USER ann@fw@127.0.0.1", "331 Passwords required\r\n"}, {"PASS pw@", "530 Login incorrect.\r\n"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("logon type " + std::to_string(c.logonType));
    const UnattendedScope unattended(1);
    FtpTestSession session;
    session.login.logonType = c.logonType;
    // Together with the unattended flag this leaves no source for the firewall password: none is
    // saved and nobody can be asked.
    session.login.firewallPassword.clear();
    session.server.Greet("220 Firewall ready\r\n");
    for (const auto& [line, reply] : c.steps) session.server.Expect(line, reply);
    ASSERT_TRUE(session.Run());
    session.ExpectServerKeptToScript();
    session.ExpectOnlyFinished(0);
    const std::vector<std::string> log = session.TaskLogLines();
    EXPECT_TRUE(HasLine(log, "The firewall 127.0.0.1:" + std::to_string(session.server.Port()) +
                                 " refused the login: it wants a password, and a run without a user cannot ask for"
                                 " one (only a firewall password kept with \"Save Password\" is used)"))
        << testing::PrintToString(log);
    // Matters most for type 8, where the saved password went out in the same line as the empty
    // one: the refusal must still not be put down to it.
    EXPECT_FALSE(HasLine(log, "The server " + session.ServerLabel() + " refused the saved password (the server"
                                                                       " answered \"530 Login incorrect.\")"))
        << testing::PrintToString(log);
  }
}

// A scripted prompter that can do something while a password question is open (let the run
// thread's timer tick, end the connection), so what happens meanwhile shows.
class WaitingPrompter : public platform::ScriptedPrompter {
 public:
  using ScriptedPrompter::ScriptedPrompter;
  // Runs inside AskPassword, before the scripted answer is given, so to the login code the prompt
  // is still open. Left empty, the prompter answers at once.
  std::function<void()> whileAsked;
  bool AskPassword(const platform::PasswordRequest& request, platform::PasswordAnswer& answer) override {
    if (whileAsked) whileAsked();
    return ScriptedPrompter::AskPassword(request, answer);
  }
};

// The scripted prompter of one test, current while the object lives.
struct ScriptedPrompts {
  // The callback turns whatever the prompter reports into a test failure. This member must stay
  // before `scope`, which is built from it and is destroyed first.
  std::shared_ptr<WaitingPrompter> prompter =
      std::make_shared<WaitingPrompter>([](const std::string& m) { ADD_FAILURE() << m; });
  platform::ScopedPrompter scope{prompter};
};

hgtest::FtpTestRunThread& RunThreadOf(FtpTestSession& session) {
  // An unchecked cast: it holds only as long as the session's run thread is the test one.
  return *static_cast<hgtest::FtpTestRunThread*>(session.context.runThread);
}

// Waits serving the run thread until it ticked `ticks` more times; false when it did not.
bool WaitForTicks(FtpTestSession& session, int ticks) {
  // Counted from the present number, so ticks from before the prompt do not help.
  const int until = RunThreadOf(session).Ticks() + ticks;
  const platform::WaitSignal never;
  // `never` is not signalled, so each call just serves the thread for up to 50 ms. The 600 slices
  // end the wait after about 30 seconds if the timer has stopped, and the test fails instead of
  // hanging.
  for (int slices = 0; RunThreadOf(session).Ticks() < until && slices < 600; ++slices) platform::WaitServing(never, 50);
  return RunThreadOf(session).Ticks() >= until;
}

TEST(FtpLogin, CombinedLogonAsksBothPasswordsAndHandsSavedOnesToTheRunThread) {
  const ScriptedPrompts prompts;
  WaitingPrompter* const prompter = prompts.prompter.get();
  // Answers are used up in order: the first goes to the server's question, the second to the
  // firewall's. The second argument is the choice to save, which is why both passwords are handed
  // over later.
  prompter->AnswerPassword("spw", true);
  prompter->AnswerPassword("sfw", true);
  FtpTestSession session;
  // Run for both prompts: the timer has to tick three more times while each one is open.
  prompter->whileAsked = [&] { EXPECT_TRUE(WaitForTicks(session, 3)) << "the run thread's timer stopped"; };
  session.login.logonType = 8;
  // With both passwords empty, type 8 has to ask twice before it can build its single PASS line,
  // "spw@sfw".
  session.login.password.clear();
  session.login.firewallPassword.clear();
  session.server.Greet("220 Firewall ready\r\n")
      .Expect("USER ann@fw@127.0.0.1", "331 Passwords required\r\n")
      .Expect("PASS spw@sfw", "230 Logged in\r\n");
  ExpectProbeAndFolder(session.server);
  ASSERT_TRUE(session.Run());
  session.ExpectServerKeptToScript();

  const auto asked = prompter->Asked();
  ASSERT_EQ(asked.size(), 2u);
  const auto& server = std::get<platform::PasswordRequest>(asked[0].request);
  const auto& firewall = std::get<platform::PasswordRequest>(asked[1].request);
  EXPECT_FALSE(server.firewall);
  EXPECT_EQ(server.userName, "ann");
  EXPECT_TRUE(firewall.firewall);
  EXPECT_EQ(firewall.userName, "fw");
  EXPECT_EQ(session.shown->cancelDisabled.load(), 0) << "Cancel is enabled again after each prompt";
  // Exactly the two saved passwords, the server's before the firewall's, each under a message
  // number of its own.
  ASSERT_EQ(session.messages.size(), 2u);
  EXPECT_EQ(session.messages[0].message, UM_UPLOAD_SCRIPT_UPDATE);
  EXPECT_EQ(session.messages[0].password, "spw");
  EXPECT_EQ(session.messages[1].message, UM_FTP_LOGON_SETTINGS);
  EXPECT_EQ(session.messages[1].password, "sfw");
  EXPECT_EQ(SaveServerPasswordChoice.load(), 1);
  // The choices are process-wide, so they are set back for the tests that follow.
  SaveServerPasswordChoice = 0;
  SaveFirewallPasswordChoice = 0;
}

TEST(FtpLogin, CancelledPromptFailsTheLogin) {
  const ScriptedPrompts prompts;
  WaitingPrompter* const prompter = prompts.prompter.get();
  prompter->CancelPassword();
  FtpTestSession session;
  session.login.password.clear();
  // The script stops at the 331: after Cancel no PASS may follow, and that 331 is the last reply,
  // so it is the one the task log quotes.
  session.server.Greet("220 Ready\r\n").Expect("USER ann", "331 Password required\r\n");
  ASSERT_TRUE(session.Run());
  session.ExpectServerKeptToScript();
  session.ExpectOnlyFinished(0);
  const std::string label = session.ServerLabel();
  EXPECT_TRUE(HasLine(session.TaskLogLines(), "Fail Connect: " + label + " (127.0.0.1 port " +
                                                  std::to_string(session.server.Port()) +
                                                  ": the server answered \"331 Password required\")"));
}

TEST(FtpLogin, RefusedPasswordIsAskedAgainWhenSomeoneIsThere) {
  const ScriptedPrompts prompts;
  WaitingPrompter* const prompter = prompts.prompter.get();
  // No unattended flag is set here, so the refusal of "pw" opens the prompt. The new password goes
  // out on the same connection, straight after the 530 and without another USER line.
  prompter->AnswerPassword("right", false);
  FtpTestSession session;
  session.server.Greet("220 Ready\r\n")
      .Expect("USER ann", "331 Password required\r\n")
      .Expect("PASS pw", "530 Login incorrect\r\n")
      .Expect("PASS right", "230 Logged in\r\n");
  ExpectProbeAndFolder(session.server);
  ASSERT_TRUE(session.Run());
  session.ExpectServerKeptToScript();
  EXPECT_TRUE(session.wasReady);
  EXPECT_TRUE(session.messages.empty()) << "a password typed without Save is not handed over";
}

// Without a display the prompt is cancelled by the headless prompter, which leaves a line.
TEST(FtpLogin, HeadlessPromptIsCancelledWithALogLine) {
  // Declared before the prompter that writes into it by reference, so it outlives it.
  std::vector<std::string> lines;
  const platform::ScopedPrompter scope(
      std::make_shared<platform::HeadlessPrompter>([&](const std::string& line) { lines.push_back(line); }));
  FtpTestSession session;
  session.login.password.clear();
  session.server.Greet("220 Ready\r\n").Expect("USER ann", "331 Password required\r\n");
  ASSERT_TRUE(session.Run());
  session.ExpectServerKeptToScript();
  EXPECT_EQ(lines, std::vector<std::string>{"Password for ann [Cancel]"});
  ASSERT_EQ(session.messages.size(), 1u);
  // The single message carries 0, as with the other logins that fail.
  EXPECT_EQ(session.messages[0].wParam, 0u);
}

// A tick while the prompt is open reads no reply: the 230 the server sent behind the 331 is
// handled after "PASS", not before it.
TEST(FtpLogin, TicksDuringAPromptRunNoNestedReplyHandling) {
  const ScriptedPrompts prompts;
  WaitingPrompter* const prompter = prompts.prompter.get();
  prompter->AnswerPassword("typed", false);
  FtpTestSession session;
  // Holds the prompt open for three ticks, which gives a nested read every chance to pick up the
  // early 230.
  prompter->whileAsked = [&] { EXPECT_TRUE(WaitForTicks(session, 3)) << "the run thread's timer stopped"; };
  session.login.password.clear();
  // The 331 and the 230 arrive together, and "PASS typed" gets no reply of its own. The login can
  // therefore complete only if the waiting 230 is still unread when the password has been sent.
  session.server.Greet("220 Ready\r\n")
      .Expect("USER ann", "331 Password required\r\n230 Logged in\r\n")
      .Expect("PASS typed", "");
  ExpectProbeAndFolder(session.server);
  ASSERT_TRUE(session.Run());
  session.ExpectServerKeptToScript();
  EXPECT_TRUE(session.wasReady);
}

// The run thread ends the connection while its prompt is open (as a message served meanwhile
// may): the login returns into a live object, which goes afterwards.
TEST(FtpLogin, ConnectionEndedDuringAPromptGoesAfterThePromptReturns) {
  const ScriptedPrompts prompts;
  WaitingPrompter* const prompter = prompts.prompter.get();
  // The answer is given with the choice to save, yet no message may come of it, since the
  // connection has ended by the time it returns.
  prompter->AnswerPassword("typed", true);
  FtpTestSession session;
  prompter->whileAsked = [&] { RunThreadOf(session).EndConnection(); };
  session.login.password.clear();
  // No PASS is scripted: the typed password must not be sent once the connection has been ended.
  session.server.Greet("220 Ready\r\n").Expect("USER ann", "331 Password required\r\n");
  ASSERT_TRUE(session.Run());
  session.ExpectServerKeptToScript();
  // Neither the password nor a finish message may reach the run thread, which ended the connection
  // itself.
  EXPECT_TRUE(session.messages.empty());
  // An ending the run thread asked for must not be logged as a failed login.
  for (const std::string& line : session.TaskLogLines()) EXPECT_EQ(line.find("Fail Connect"), std::string::npos) << line;
}

}  // namespace
}  // namespace harrowg9
