// The connection as its run thread drives it: plans handed over and walked, replies that end
// the session, cancel in each state, retries, and a server or network that stops answering.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ftp_test_session.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "hgtest/loopback_listener.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/net/socket_errors.h"
#include "scripted_step_socket.h"


namespace harrowg9 {
namespace {

using hgtest::FtpTestSession;
using hgtest::HasLine;
using hgtest::HasLineStartingWith;
using hgtest::ScriptedStepSocket;
using hgtest::ScriptedSteps;

// Greeting, login and probe, leaving the connection ready in "/".
void ScriptLogin(hgtest::FakeFtpServer& server) {
  server.Greet("220 Ready\r\n")
      .Expect("USER ann", "331 Password required\r\n")
      .Expect("PASS pw", "230 Logged in\r\n")
      .Expect("REST 0", "350 Restarting at 0.\r\n")
      .Expect("FEAT", "211-Features:\r\n SIZE\r\n REST STREAM\r\n211 End\r\n")
      .Expect("PWD", "257 \"/\"\r\n");
}

std::string LocalFile(const std::string& name) {
  const std::string path = hgtest::MakeTempDir("up") + "/" + name;
  hgtest::WriteFile(path, "data");
  return path;
}

TEST(FtpOperation, EmptiedPlanFinishesTheTransferWithoutQuit) {
  FtpTestSession session;
  ScriptLogin(session.server);
  ASSERT_TRUE(session.Run([](CControlSocket& connection) { connection.StartTransferList(hgtest::EmptyDownloadNode("/")); }));
  session.ExpectServerKeptToScript();
  session.ExpectOnlyFinished(1);
  EXPECT_TRUE(HasLine(session.TaskLogLines(), "Disconnect: 127.0.0.1:" + std::to_string(session.server.Port())));
}

// Upload folders become one node each and every file is announced at once; a ready-made chain
// is announced node by node as the driver reaches it.
TEST(FtpOperation, PlansAnnounceTheirFilesToTheProgressWindow) {
  {
    SCOPED_TRACE("upload folders");
    FtpTestSession session;
    session.context.logEveryFile = 1;
    ScriptLogin(session.server);
    for (int file = 0; file < 5; ++file) session.server.Expect("Type I", "200 Type set to A\r\n");
    const std::string folder = hgtest::MakeTempDir("up");
    FtpUploadFolder* first = nullptr;
    FtpUploadFolder** link = &first;
    for (const int files : {3, 2}) {
      auto* record = new FtpUploadFolder{"/", nullptr, nullptr};
      FtpFileItem** item = &record->files;
      for (int n = 0; n < files; ++n) {
        const std::string path = folder + "/f" + std::to_string(files) + std::to_string(n);
        hgtest::WriteFile(path, "x");
        *item = FtpFileItem::Clear(new FtpFileItem);
        (*item)->name = platform::ToWindowsPath(path);
        item = &(*item)->next;
      }
      *link = record;
      link = &record->next;
    }
    ASSERT_TRUE(session.Run([&](CControlSocket& connection) { connection.QueueUpload(first); }, ScriptedSteps({{200, 0}})));
    session.ExpectServerKeptToScript();
    EXPECT_EQ(session.progress->TotalFiles(), 5u);
    EXPECT_TRUE(HasLine(session.shown->Lines(), "StatusText|Starting to upload files"));
    const std::vector<std::string> log = session.TaskLogLines();
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& line) { return line.rfind("Successful upload: ", 0) == 0; }), 5);
    ASSERT_EQ(session.messages.size(), 1u);
    EXPECT_EQ(session.messages[0].wParam, 1u);
  }
  {
    SCOPED_TRACE("ready-made chain");
    FtpTestSession session;
    ScriptLogin(session.server);
    for (int file = 0; file < 6; ++file) session.server.Expect("TYPE I", "226 Transfer complete\r\n");
    const std::string target = hgtest::MakeTempDir("down");
    FtpTransferNode* first = hgtest::DownloadNode("/", "a1.bin", target);
    FtpTransferNode* second = hgtest::DownloadNode("/", "b1.bin", target);
    first->next = second;
    for (const auto& [node, names] : {std::pair{first, std::vector<std::string>{"a2.bin"}},
                                      std::pair{second, std::vector<std::string>{"b2.bin", "b3.bin", "b4.bin"}}}) {
      FtpFileItem* last = node->firstFile;
      for (const std::string& name : names) {
        last = last->next = FtpFileItem::Clear(new FtpFileItem);
        last->name = name;
      }
    }
    ASSERT_TRUE(session.Run([&](CControlSocket& connection) { connection.StartTransferList(first); },
                            ScriptedSteps({{226, 0}})));
    session.ExpectServerKeptToScript();
    EXPECT_EQ(session.progress->TotalFiles(), 6u);
    const std::vector<std::string> lines = session.shown->Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "StatusText|Starting to transfer files"), 2);
    ASSERT_EQ(session.messages.size(), 1u);
    EXPECT_EQ(session.messages[0].wParam, 1u);
  }
}

// A server that ends the connection in the middle of an upload (a 421 before any step sees it,
// or a plain close) gets the work handed back to the run thread, which reconnects and retries as
// the task says, in an unattended run too; the task log says why the connection ended.
TEST(FtpOperation, ConnectionTheServerEndsHandsTheUploadBack) {
  const struct {
    const char* name;
    int unattended;
    bool close;
    std::string why;
  } cases[] = {
      {"421, interactive", 0, false, "the server answered \"421 Service closing\""},
      {"421, unattended", 1, false, "the server answered \"421 Service closing\""},
      {"closed, unattended", 1, true, "the server closed the connection"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const int previous = UnattendedFlag.exchange(test.unattended);
    FtpTestSession session;
    session.context.logEveryFile = 1;
    ScriptLogin(session.server);
    if (test.close) {
      session.server.ExpectThenClose("Type I");
    } else {
      session.server.Expect("Type I", "421 Service closing\r\n");
    }
    const std::string local = LocalFile("a.zip");
    ASSERT_TRUE(session.Run([&](CControlSocket& connection) { connection.StartTransferList(hgtest::UploadNode(local, "/")); },
                            ScriptedSteps({{421, 0}})));
    UnattendedFlag = previous;
    session.ExpectServerKeptToScript();
    ASSERT_EQ(session.messages.size(), 1u);
    EXPECT_EQ(session.messages[0].message, UM_RETRY_UPLOAD);
    EXPECT_EQ(session.messages[0].fromCloseSession, 1);
    ASSERT_EQ(session.messages[0].nodes.size(), 1u);
    EXPECT_EQ(session.messages[0].nodes[0].files, std::vector<std::string>{platform::ToWindowsPath(local)});
    const std::vector<std::string> log = session.TaskLogLines();
    EXPECT_TRUE(HasLine(log, "Disconnect: " + session.ServerLabel() + " (" + test.why + ")"));
    for (const std::string& line : log) EXPECT_EQ(line.find("Successful upload"), std::string::npos);
  }
}

// Cancel while logging in quits at the next tick, whether the server answers or not; while ready
// sends nothing; during a transfer aborts, and the abort's answer hands everything back as
// cancelled.
TEST(FtpOperation, CancelInEachState) {
  {
    SCOPED_TRACE("logging in");
    FtpTestSession session;
    session.server.Greet("220 Ready\r\n").Expect("USER ann", "").Expect("QUIT", "221 Bye\r\n");
    ASSERT_TRUE(session.Run({}, {}, [&](CControlSocket& connection) {
      if (connection.Operation() == kOpLoggingIn && HasLine(session.server.Received(), "USER ann"))
        session.progress->OnCancel();
    }));
    session.ExpectServerKeptToScript();
    ASSERT_EQ(session.messages.size(), 1u);
    EXPECT_EQ(session.messages[0].message, UM_TRANSFER_FINISHED);
  }
  {
    SCOPED_TRACE("ready");
    FtpTestSession session;
    ScriptLogin(session.server);
    ASSERT_TRUE(session.Run({}, {}, [&](CControlSocket& connection) {
      if (connection.Operation() != kOpReady) return;
      session.progress->OnCancel();
      EXPECT_EQ(connection.AbortOrQuit(), 0);
    }));
    session.ExpectServerKeptToScript();
    EXPECT_TRUE(session.messages.empty());
  }
  {
    SCOPED_TRACE("transferring");
    FtpTestSession session;
    ScriptLogin(session.server);
    session.server.Expect("Type I", "").Expect("ABOR", "226 Abort successful\r\n");
    const std::string local = LocalFile("a.zip");
    int replyCodeAfterTick = -1;
    ASSERT_TRUE(session.Run(
        [&](CControlSocket& connection) {
          FtpTransferNode* node = hgtest::UploadNode(local, "/");
          node->lastReplyCode = 555;
          connection.StartTransferList(node);
        },
        ScriptedSteps(), [&](CControlSocket& connection) {
          auto& socket = static_cast<ScriptedStepSocket&>(connection);
          if (connection.Operation() != kOpUploading || replyCodeAfterTick != -1) return;
          // A tick with no reply waiting still records its code 0 on the node.
          replyCodeAfterTick = socket.CurrentNode()->lastReplyCode;
          session.progress->OnCancel();
          connection.CheckCancel();
        }));
    session.ExpectServerKeptToScript();
    EXPECT_EQ(replyCodeAfterTick, 0);
    ASSERT_EQ(session.messages.size(), 1u);
    EXPECT_EQ(session.messages[0].message, UM_RETRY_UPLOAD);
    EXPECT_EQ(session.messages[0].fromCloseSession, 1);
    ASSERT_EQ(session.messages[0].nodes.size(), 1u);
    EXPECT_EQ(session.messages[0].nodes[0].lastReplyCode, kReplyMarkCancelled);
    EXPECT_EQ(session.messages[0].nodes[0].files.size(), 1u);
    EXPECT_TRUE(HasLine(session.TaskLogLines(), "User cancels, stops, or pauses transfer"));
  }
}

TEST(FtpOperation, RetryableFailureIsRetriedUpToTheLimitThenQueued) {
  FtpTestSession session;
  session.transfer.m_nTransferRetry = 2;
  ScriptLogin(session.server);
  for (int attempt = 0; attempt < 3; ++attempt) session.server.Expect("TYPE I", "426 Connection closed\r\n");
  const std::string target = hgtest::MakeTempDir("down");
  ASSERT_TRUE(session.Run([&](CControlSocket& connection) { connection.StartTransferList(hgtest::DownloadNode("/", "a.bin", target)); },
                          ScriptedSteps({{426, 3}})));
  session.ExpectServerKeptToScript();
  EXPECT_EQ(session.context.retryCount, 3);
  const std::vector<std::string> lines = session.shown->Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Status|Wait and retry download"), 2);
  EXPECT_TRUE(HasLine(lines, "Error|Retry limit reached."));
  const std::vector<std::string> log = session.TaskLogLines();
  EXPECT_EQ(std::count(log.begin(), log.end(), "Wait...Retrying download..."), 2);
  EXPECT_TRUE(HasLine(log, "No more retries, a.bin download failed..."));
  ASSERT_EQ(session.messages.size(), 1u);
  EXPECT_EQ(session.messages[0].message, UM_RETRY_UPLOAD);
  EXPECT_EQ(session.messages[0].fromCloseSession, 0);
  ASSERT_EQ(session.messages[0].nodes.size(), 1u);
  EXPECT_EQ(session.messages[0].nodes[0].files, std::vector<std::string>{"a.bin"});
  EXPECT_EQ(session.messages[0].nodes[0].lastReplyCode, 426);
}

// A Cancel in the wait before a retry ends the wait at once: the file goes back to the run
// thread as cancelled, with no second attempt.
TEST(FtpOperation, CancelInTheRetryWaitHandsTheFileBackAtOnce) {
  FtpTestSession session;
  session.transfer.m_nTransferRetry = 2;
  session.transfer.m_nTransferWait = 600;  // longer than the run thread waits for the end
  ScriptLogin(session.server);
  session.server.Expect("Type I", "426 Connection closed\r\n");
  const std::string local = LocalFile("a.zip");
  ASSERT_TRUE(session.Run([&](CControlSocket& connection) { connection.StartTransferList(hgtest::UploadNode(local, "/")); },
                          ScriptedSteps({{426, 9}}), [&](CControlSocket&) {
                            if (session.context.retryCount == 1) session.progress->OnCancel();
                          }));
  session.ExpectServerKeptToScript();
  EXPECT_TRUE(HasLine(session.TaskLogLines(), "Wait...Retrying upload..."));
  ASSERT_EQ(session.messages.size(), 1u);
  EXPECT_EQ(session.messages[0].message, UM_RETRY_UPLOAD);
  EXPECT_EQ(session.messages[0].fromCloseSession, 1);
  ASSERT_EQ(session.messages[0].nodes.size(), 1u);
  EXPECT_EQ(session.messages[0].nodes[0].lastReplyCode, kReplyMarkCancelled);
}

TEST(FtpOperation, RefusedRestTurnsResumeOffAndFetchesTheFileAgain) {
  FtpTestSession session;
  ScriptLogin(session.server);
  session.server.Expect("TYPE I", "502 REST not implemented\r\n").Expect("TYPE I", "226 Transfer complete\r\n");
  const std::string target = hgtest::MakeTempDir("down");
  ASSERT_TRUE(session.Run([&](CControlSocket& connection) { connection.StartTransferList(hgtest::DownloadNode("/", "a.bin", target)); },
                          ScriptedSteps({{502, 5}, {226, 0}})));
  session.ExpectServerKeptToScript();
  EXPECT_EQ(session.context.allowResume, 0);
  EXPECT_TRUE(HasLine(session.TaskLogLines(), "Successful download: a.bin"));
  session.ExpectOnlyFinished(1);
}

TEST(FtpOperation, MissingLocalFileIsLoggedAndQueued) {
  FtpTestSession session;
  ScriptLogin(session.server);
  const std::string missing = hgtest::MakeTempDir("up") + "/gone.zip";
  ASSERT_TRUE(session.Run([&](CControlSocket& connection) { connection.StartTransferList(hgtest::UploadNode(missing, "/")); }));
  session.ExpectServerKeptToScript();
  EXPECT_TRUE(HasLine(session.TaskLogLines(), "This folder " + missing + " does not exist."));
  ASSERT_EQ(session.messages.size(), 1u);
  EXPECT_EQ(session.messages[0].message, UM_RETRY_UPLOAD);
  ASSERT_EQ(session.messages[0].nodes.size(), 1u);
}

// A server that stops answering ends the connection after the transfer time-out, and the log
// says so and for how long.
TEST(FtpOperation, SilentServerEndsTheConnectionAfterTheTimeOut) {
  FtpTestSession session;
  session.transfer.m_nTransferTimeout = 1;
  session.server.Greet("220 Ready\r\n").Expect("USER ann", "");
  ASSERT_TRUE(session.Run());
  session.ExpectServerKeptToScript();
  const std::vector<std::string> log = session.TaskLogLines();
  EXPECT_TRUE(HasLineStartingWith(log, "Fail FTP Command: USER ann (the server stopped answering for "));
  EXPECT_TRUE(HasLineStartingWith(log, "Disconnect: " + session.ServerLabel() + " (no answer for "));
  EXPECT_TRUE(HasLineStartingWith(session.shown->Lines(), "Error|Fail FTP Command: USER ann (the server stopped"));
  session.ExpectOnlyFinished(0);
}

// A refused upload is named by its place on the server, with the server's reply: the local file
// may be a working copy that is gone once the run is over.
TEST(FtpOperation, ARefusedUploadNamesItsPlaceOnTheServerAndTheReply) {
  FtpTestSession session;
  ScriptLogin(session.server);
  session.server.Expect("Type I", "550 Permission denied.\r\n");
  const std::string local = LocalFile("a.zip");
  ASSERT_TRUE(session.Run([&](CControlSocket& connection) { connection.StartTransferList(hgtest::UploadNode(local, "/")); }));
  session.ExpectServerKeptToScript();
  EXPECT_TRUE(HasLine(session.TaskLogLines(), "Fail upload: /a.zip (the server answered \"550 Permission denied.\")"))
      << testing::PrintToString(session.TaskLogLines());
}

// A 227 answer without a readable address ends the step through the driver, which records the
// failure and goes on, rather than leaving the plan standing.
TEST(FtpOperation, UnreadablePassiveAddressEndsTheStep) {
  const std::string local = LocalFile("a.bin");
  const std::string target = hgtest::MakeTempDir("down");
  const struct {
    const char* step;
    std::vector<std::pair<std::string, std::string>> script;
    std::function<void(CControlSocket&)> work;
    std::string logLine;
  } cases[] = {
      {"upload query",
       {{"Type I", "200 Type set\r\n"}, {"PASV", "227 Entering Passive Mode\r\n"}},
       [&](CControlSocket& connection) { connection.StartTransferList(hgtest::UploadNode(local, "/")); },
       "Fail upload: /a.bin"},
      {"download",
       {{"TYPE I", "200 Type set\r\n"}, {"SIZE a.bin", "213 5\r\n"}, {"PASV", "227 Entering (127,0,0,1,300,1)\r\n"}},
       [&](CControlSocket& connection) { connection.StartTransferList(hgtest::DownloadNode("/", "a.bin", target)); },
       "Fail download: a.bin"},
      {"listing",
       {{"TYPE A", "200 Type set\r\n"}, {"PASV", "227 Entering (127,0,0,1)\r\n"}},
       [&](CControlSocket& connection) { connection.QueueDownloadKeepTree("/", platform::ToWindowsPath(target)); },
       "Skip list: /"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    FtpTestSession session;
    session.login.passive = 1;
    ScriptLogin(session.server);
    for (const auto& [line, reply] : c.script) session.server.Expect(line, reply);
    ASSERT_TRUE(session.Run(c.work));
    session.ExpectServerKeptToScript();
    EXPECT_TRUE(HasLine(session.TaskLogLines(), c.logLine));
    ASSERT_EQ(session.messages.size(), 1u);
    EXPECT_EQ(session.messages[0].message, UM_RETRY_UPLOAD);
  }
}

// A listing whose data connection neither sends nor closes is given up after the transfer
// time-out, though the server already said it was complete.
TEST(FtpOperation, ListingThatNeverEndsIsGivenUp) {
  hgtest::LoopbackListener silent;
  FtpTestSession session;
  session.transfer.m_nTransferTimeout = 1;
  session.login.passive = 1;
  ScriptLogin(session.server);
  const unsigned port = silent.Port();
  session.server.Expect("TYPE A", "200 Type set\r\n")
      .Expect("PASV", "227 Entering Passive Mode (127,0,0,1," + std::to_string(port >> 8) + "," +
                          std::to_string(port & 0xFF) + ")\r\n")
      .Expect("LIST", "150 Here it comes\r\n226 Done\r\n");
  const std::string target = hgtest::MakeTempDir("down");
  ASSERT_TRUE(session.Run([&](CControlSocket& connection) { connection.QueueDownloadKeepTree("/", platform::ToWindowsPath(target)); }));
  session.ExpectServerKeptToScript();
  EXPECT_TRUE(HasLine(session.TaskLogLines(), "Skip list: /"));
  ASSERT_EQ(session.messages.size(), 1u);
  EXPECT_EQ(session.messages[0].message, UM_RETRY_UPLOAD);
}

// An upload whose data connection stops taking bytes is closed after the transfer time-out; a
// server that then stays silent ends the session. The file is handed back, never counted as sent.
TEST(FtpOperation, StalledUploadIsGivenUpAndHandedBack) {
  hgtest::LoopbackListener silent;  // never accepts, so never reads
  FtpTestSession session;
  session.transfer.m_nTransferTimeout = 1;
  session.context.logEveryFile = 1;
  session.login.passive = 1;
  ScriptLogin(session.server);
  const unsigned port = silent.Port();
  const std::string passive = "227 Entering Passive Mode (127,0,0,1," + std::to_string(port >> 8) + "," +
                              std::to_string(port & 0xFF) + ")\r\n";
  session.server.Expect("Type I", "200 Type set\r\n")
      .Expect("PASV", passive)
      .Expect("SIZE big.bin", "550 No such file\r\n")
      .Expect("TYPE I", "200 Type set\r\n")
      .Expect("PASV", passive)
      .Expect("STOR big.bin", "150 Ok to send data\r\n");
  // Far more than the socket buffers between the two ends hold, and sparse.
  const std::string local = hgtest::MakeTempDir("up") + "/big.bin";
  hgtest::WriteFile(local, "");
  std::filesystem::resize_file(local, 64 << 20);
  ASSERT_TRUE(session.Run([&](CControlSocket& connection) { connection.StartTransferList(hgtest::UploadNode(local, "/")); }));
  session.ExpectServerKeptToScript();
  const std::vector<std::string> log = session.TaskLogLines();
  EXPECT_TRUE(HasLineStartingWith(log, "No data moved for "));
  EXPECT_TRUE(HasLineStartingWith(log, "Fail FTP Command: STOR big.bin (the server stopped answering for "));
  for (const std::string& line : log) EXPECT_EQ(line.find("Successful upload"), std::string::npos) << line;
  ASSERT_EQ(session.messages.size(), 1u);
  EXPECT_EQ(session.messages[0].message, UM_RETRY_UPLOAD);
  ASSERT_EQ(session.messages[0].nodes.size(), 1u);
  EXPECT_EQ(session.messages[0].nodes[0].files, std::vector<std::string>{platform::ToWindowsPath(local)});
}

// Connects to a listener whose queue is full, so the connect can only time out; the connect's
// result.
int ConnectToBlackHole(FtpTestSession& session) {
  hgtest::LoopbackListener listener(0);
  EXPECT_TRUE(listener.FillAcceptQueue());
  session.connection.m_nConnectTimeout = 1;
  session.connection.m_nConnectRetry = 1;
  session.login.port = listener.Port();
  hgtest::FtpTestRunThread thread(session.context, session.login);
  EXPECT_TRUE(thread.CreateThread());
  EXPECT_TRUE(thread.WaitForEnd());
  return thread.ConnectResult();
}

// The task log says which host and port did not answer, and how.
TEST(FtpOperation, ConnectToANeverAcceptingListenerGivesUp) {
  FtpTestSession session;
  EXPECT_EQ(ConnectToBlackHole(session), 0);
  EXPECT_TRUE(session.shown->Has("Connect Fail|;site|"));
  const std::string port = std::to_string(session.login.port);
  EXPECT_TRUE(hgtest::HasLine(session.TaskLogLines(), "Fail Connect: 127.0.0.1:" + port + " (127.0.0.1 port " + port +
                                                          ": no answer within the time-out)"))
      << testing::PrintToString(session.TaskLogLines());
}

// The wait between connect attempts ends when the user cancels (here: before it begins, with
// a wait far longer than the test's deadline).
TEST(FtpOperation, CancelEndsTheWaitBetweenConnectAttempts) {
  FtpTestSession session;
  session.connection.m_nConnectWait = 3600;
  session.progress->OnCancel();
  EXPECT_EQ(ConnectToBlackHole(session), 0);
}

}  // namespace
}  // namespace harrowg9
