// Transfers that break, stall or meet a partial copy, against pyftpdlib on 127.0.0.1 with a
// fault it plays once (pyftpdlib_peer.py): resumed uploads and downloads, a copy only renamed, an
// old copy replaced only by a whole new one, a stalled download retried after the transfer
// time-out, a refused "SIZE", and a server answer handled while the data connection is inside its
// own notification.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ftp_test_session.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/ftp/transfer_sub_steps.h"
#include "hgtest/test_root.h"
#include "peer_ftp_server.h"
#include "platform/base/path_map.h"
#include "platform/kernel/timers.h"
#include "transfer_checks.h"

namespace harrowg9 {
namespace {

namespace fs = std::filesystem;
using hgtest::FtpTestSession;
using hgtest::HasLine;
using hgtest::InOrder;
using hgtest::Md5Of;
using hgtest::PeerFaults;
using hgtest::PeerFtpServer;

constexpr std::size_t kFileSize = 300000;
constexpr long long kBreakAt = 100000;

class FtpTransferFault : public testing::Test {
 protected:
  // Starts pyftpdlib with the fault; false when it is not available (the test then skips).
  bool StartServer(PeerFaults faults) {
    server = std::make_unique<PeerFtpServer>(PeerFtpServer::kPyftpdlib, faults);
    if (!server->Start()) return false;
    session.login.user = server->User();
    session.login.password = server->Password();
    return true;
  }

  bool Run(hgtest::FtpTestRunThread::Work work, hgtest::FtpTestRunThread::Work onEveryTick = {}) {
    return session.RunOn(server->Port(), std::move(work), {}, std::move(onEveryTick));
  }

  std::unique_ptr<PeerFtpServer> server;
  FtpTestSession session;
};

// Broken once after kBreakAt bytes, the upload is retried on the same connection: the partial
// copy is found under its temporary name and continued.
TEST_F(FtpTransferFault, UploadResumesItsTemporaryCopy) {
  if (!StartServer({kBreakAt, -1})) GTEST_SKIP() << "pyftpdlib is not available";
  session.transfer.m_bUploadTemp = 1;
  const std::string local = hgtest::MakeTempDir("up") + "/big.bin";
  hgtest::WriteRandomFile(local, kFileSize, 3);
  ASSERT_TRUE(Run([&](CControlSocket& connection) { connection.StartTransferList(hgtest::UploadNode(local, "/pub")); }));
  session.ExpectOnlyFinished(1);
  EXPECT_EQ(Md5Of(server->PubFolder() + "/big.bin"), Md5Of(local));
  EXPECT_TRUE(InOrder(server->Commands(), {"STOR big.bin.concord", "SIZE big.bin.concord", "REST 100000",
                                           "APPE big.bin.concord", "SIZE big.bin.concord", "RNFR big.bin.concord",
                                           "RNTO big.bin"}));
  EXPECT_TRUE(HasLine(session.TaskLogLines(), "Wait...Retrying upload..."));
}

// Broken once, with no retry left on the connection: the run thread hands the file to a new
// connection, which continues the partial local copy with "REST". Under a temporary name no
// partial file ever carries the final name.
TEST_F(FtpTransferFault, DownloadResumesOnTheNextConnection) {
  if (!StartServer({kBreakAt, -1})) GTEST_SKIP() << "pyftpdlib is not available";
  for (const int temporary : {0, 1}) {
    SCOPED_TRACE(temporary ? "temporary name" : "final name");
    const std::string remote = server->PubFolder() + "/big" + std::to_string(temporary) + ".bin";
    hgtest::WriteRandomFile(remote, kFileSize, 4);
    FtpTestSession run;
    run.login = session.login;
    run.transfer.m_nTransferRetry = 0;
    run.transfer.m_bDownloadTemp = temporary;
    run.retryChains = 1;
    const std::string local = hgtest::MakeTempDir("down");
    const std::string final = local + "/" + fs::path(remote).filename().string();
    bool partialUnderFinalName = false;
    ASSERT_TRUE(run.RunOn(
        server->Port(),
        [&](CControlSocket& connection) {
          connection.StartTransferList(hgtest::DownloadNode("/pub", fs::path(remote).filename().string(), local));
        },
        {},
        [&](CControlSocket&) {
          if (temporary && fs::exists(final) && fs::file_size(final) != kFileSize) partialUnderFinalName = true;
        }));
    ASSERT_EQ(run.messages.size(), 2u);
    EXPECT_EQ(run.messages[0].message, UM_RETRY_UPLOAD);
    EXPECT_EQ(run.messages[1].message, UM_TRANSFER_FINISHED);
    EXPECT_EQ(run.messages[1].wParam, 1u);
    EXPECT_EQ(Md5Of(final), Md5Of(remote));
    EXPECT_FALSE(fs::exists(final + ".concord"));
    EXPECT_FALSE(partialUnderFinalName);
    const std::string name = fs::path(remote).filename().string();
    EXPECT_TRUE(InOrder(server->Commands(), {"RETR " + name, "USER ann", "REST 100000", "RETR " + name}));
    // The fault plays once: the second file is not broken.
    server = std::make_unique<PeerFtpServer>(PeerFtpServer::kPyftpdlib, PeerFaults{kBreakAt, -1});
    ASSERT_TRUE(server->Start());
  }
}

// A file that replaces one on the server goes under its temporary name and takes the old one's
// name only once the server holds all of it; a server that renames onto no file has the old one
// deleted just before.
TEST_F(FtpTransferFault, ReplacingUploadLeavesTheOldCopyUntilTheNewOneIsWhole) {
  PeerFaults faults;
  faults.renameOver = false;
  if (!StartServer(faults)) GTEST_SKIP() << "pyftpdlib is not available";
  hgtest::WriteFile(server->PubFolder() + "/big.bin", "the last good copy");
  const std::string local = hgtest::MakeTempDir("up") + "/big.bin";
  hgtest::WriteRandomFile(local, kFileSize, 6);
  ASSERT_TRUE(Run([&](CControlSocket& connection) { connection.StartTransferList(hgtest::UploadNode(local, "/pub")); }));
  session.ExpectOnlyFinished(1);
  EXPECT_EQ(Md5Of(server->PubFolder() + "/big.bin"), Md5Of(local));
  EXPECT_FALSE(fs::exists(server->PubFolder() + "/big.bin.concord"));
  EXPECT_TRUE(InOrder(server->Commands(), {"SIZE big.bin", "STOR big.bin.concord", "SIZE big.bin.concord",
                                           "RNFR big.bin.concord", "RNTO big.bin", "DELE big.bin",
                                           "RNFR big.bin.concord", "RNTO big.bin"}));
}

// A temporary copy an earlier attempt completed is only given its name.
TEST_F(FtpTransferFault, CompleteTemporaryCopyIsOnlyRenamed) {
  if (!StartServer({})) GTEST_SKIP() << "pyftpdlib is not available";
  session.transfer.m_bUploadTemp = 1;
  const std::string local = hgtest::MakeTempDir("up") + "/big.bin";
  hgtest::WriteRandomFile(local, kFileSize, 5);
  fs::copy_file(local, server->PubFolder() + "/big.bin.concord");
  ASSERT_TRUE(Run([&](CControlSocket& connection) {
    FtpTransferNode* node = hgtest::UploadNode(local, "/pub");
    node->currentFile->altName = "big.bin.concord";  // as a retry chain carries it
    connection.StartTransferList(node);
  }));
  session.ExpectOnlyFinished(1);
  EXPECT_EQ(Md5Of(server->PubFolder() + "/big.bin"), Md5Of(local));
  const std::vector<std::string> commands = server->Commands();
  EXPECT_TRUE(InOrder(commands, {"SIZE big.bin.concord", "RNFR big.bin.concord", "RNTO big.bin"}));
  for (const std::string& command : commands) {
    EXPECT_NE(command.rfind("STOR", 0), 0u) << command;
    EXPECT_NE(command.rfind("APPE", 0), 0u) << command;
  }
}

// A download whose temporary copy is already complete (its name was never given) is only renamed.
TEST_F(FtpTransferFault, CompleteTemporaryDownloadIsOnlyRenamed) {
  if (!StartServer({})) GTEST_SKIP() << "pyftpdlib is not available";
  session.transfer.m_bDownloadTemp = 1;
  const std::string remote = server->PubFolder() + "/big.bin";
  hgtest::WriteRandomFile(remote, kFileSize, 10);
  const std::string local = hgtest::MakeTempDir("down");
  fs::copy_file(remote, local + "/big.bin.concord");
  ASSERT_TRUE(Run([&](CControlSocket& connection) {
    FtpTransferNode* node = hgtest::DownloadNode("/pub", "big.bin", local);
    node->currentFile->altName = platform::ToWindowsPath(local + "/big.bin.concord");  // as a retry chain carries it
    node->currentFile->size = kFileSize;
    connection.StartTransferList(node);
  }));
  session.ExpectOnlyFinished(1);
  EXPECT_EQ(Md5Of(local + "/big.bin"), Md5Of(remote));
  EXPECT_FALSE(fs::exists(local + "/big.bin.concord"));
  for (const std::string& command : server->Commands()) EXPECT_NE(command.rfind("RETR", 0), 0u) << command;
}

// The server stops sending: after the transfer time-out the data connection is closed, the file
// fails as worth a retry, and the retry fetches it whole.
TEST_F(FtpTransferFault, StalledDownloadIsRetriedAfterTheTimeOut) {
  if (!StartServer({-1, kBreakAt})) GTEST_SKIP() << "pyftpdlib is not available";
  session.transfer.m_nTransferTimeout = 1;
  session.transfer.m_nTransferRetry = 1;
  hgtest::WriteRandomFile(server->PubFolder() + "/big.bin", kFileSize, 6);
  const std::string local = hgtest::MakeTempDir("down");
  ASSERT_TRUE(Run([&](CControlSocket& connection) { connection.StartTransferList(hgtest::DownloadNode("/pub", "big.bin", local)); }));
  session.ExpectOnlyFinished(1);
  EXPECT_EQ(Md5Of(local + "/big.bin"), Md5Of(server->PubFolder() + "/big.bin"));
  EXPECT_TRUE(HasLine(session.TaskLogLines(), "Wait...Retrying download..."));
  EXPECT_TRUE(HasLine(session.TaskLogLines(), "Successful download: big.bin"));
}

// pyftpdlib refuses "SIZE" in ASCII mode: a text file of unknown size downloads all the same.
TEST_F(FtpTransferFault, RefusedSizeLeavesTheSizeUnknown) {
  if (!StartServer({})) GTEST_SKIP() << "pyftpdlib is not available";
  hgtest::WriteFile(server->PubFolder() + "/notes.txt", "one\ntwo\n");
  const std::string local = hgtest::MakeTempDir("down");
  ASSERT_TRUE(Run([&](CControlSocket& connection) { connection.StartTransferList(hgtest::DownloadNode("/pub", "notes.txt", local)); }));
  session.ExpectOnlyFinished(1);
  EXPECT_TRUE(InOrder(server->Commands(), {"TYPE A", "SIZE notes.txt", "MDTM notes.txt", "RETR notes.txt"}));
  EXPECT_TRUE(HasLine(session.shown->Lines(), "Receive|550;site|SIZE not allowed in ASCII mode."));
  EXPECT_EQ(hgtest::WithLfLineEnds(hgtest::ReadFile(local + "/notes.txt")), "one\ntwo\n");
}

// The local file keeps its content until data arrives: a file the server refuses leaves it as
// it was, an empty one empties it.
TEST_F(FtpTransferFault, LocalFileIsReplacedOnlyByData) {
  if (!StartServer({})) GTEST_SKIP() << "pyftpdlib is not available";
  hgtest::WriteFile(server->PubFolder() + "/empty.bin", "");
  const std::string local = hgtest::MakeTempDir("down");
  for (const char* name : {"missing.bin", "empty.bin"}) hgtest::WriteFile(local + "/" + name, "earlier content");
  ASSERT_TRUE(Run([&](CControlSocket& connection) {
    FtpTransferNode* node = hgtest::DownloadNode("/pub", "missing.bin", local);
    node->currentFile->next = FtpFileItem::Clear(new FtpFileItem);
    node->currentFile->next->name = "empty.bin";
    connection.StartTransferList(node);
  }));
  EXPECT_EQ(hgtest::ReadFile(local + "/missing.bin"), "earlier content");
  EXPECT_EQ(hgtest::ReadFile(local + "/empty.bin"), "");
  EXPECT_TRUE(HasLine(session.TaskLogLines(), "Fail download: missing.bin"));
  EXPECT_TRUE(HasLine(session.TaskLogLines(), "Successful download: empty.bin"));
}

// A tick served while the download socket is inside its receive notification reads a 426: the
// step ends and the data socket is let go under its own notification, which must return without
// touching it (checked under AddressSanitizer). The file goes back to the run thread, and a new
// connection completes the copy the released socket closed.
TEST_F(FtpTransferFault, ReplyHandledInsideTheReceiveNotification) {
  if (!StartServer({})) GTEST_SKIP() << "pyftpdlib is not available";
  session.transfer.m_nTransferRetry = 0;
  session.retryChains = 1;
  hgtest::WriteRandomFile(server->PubFolder() + "/big.bin", 16 << 20, 8);
  const std::string local = hgtest::MakeTempDir("down");
  bool injected = false;
  ASSERT_TRUE(Run(
      [&](CControlSocket& connection) {
        platform::SetTimer(0, 0, 1);  // the run thread's ticks fall due while data arrives
        connection.StartTransferList(hgtest::DownloadNode("/pub", "big.bin", local));
      },
      [&](CControlSocket& connection) {
        if (injected || connection.Operation() != kOpDownloading || connection.SubStep() != kDownloadData) return;
        // Busy here: this tick runs inside one of the connection's calls, the progress report.
        if (!connection.IsBusy()) return;
        injected = true;
        connection.InjectReply("Connection closed; transfer aborted.", 426);
        connection.ProcessReply();
      }));
  EXPECT_TRUE(injected);
  ASSERT_EQ(session.messages.size(), 2u);
  EXPECT_EQ(session.messages[0].message, UM_RETRY_UPLOAD);
  EXPECT_EQ(session.messages[1].wParam, 1u);
  EXPECT_EQ(Md5Of(local + "/big.bin"), Md5Of(server->PubFolder() + "/big.bin"));
  EXPECT_TRUE(HasLine(session.TaskLogLines(), "No more retries, big.bin download failed..."));
}

// A replacing upload that fails for good (no retry left) takes its partial temporary copy off
// the server: on the same connection after a refused store, on one new connection after both
// were lost. A server that refuses the "DELE" keeps the copy, and the log says so in its words.
// The old copy under the final name is never touched.
TEST_F(FtpTransferFault, GivenUpUploadDeletesOnlyItsTemporaryCopy) {
  struct Case {
    const char* name;
    PeerFaults faults;
    const char* deleteCommand;
    bool copyStays;
  };
  PeerFaults full;
  full.breakAfter = kBreakAt;
  full.breakReply = 452;
  PeerFaults dropped;
  dropped.dropAfter = kBreakAt;
  PeerFaults refused = full;
  refused.refuseDelete = true;
  const Case cases[] = {
      {"452 after some bytes", full, "DELE big.bin.concord", false},
      {"both connections lost", dropped, "DELE /pub/big.bin.concord", false},
      {"the server refuses DELE", refused, "DELE big.bin.concord", true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    if (!StartServer(test.faults)) GTEST_SKIP() << "pyftpdlib is not available";
    hgtest::WriteFile(server->PubFolder() + "/big.bin", "the last good copy");
    const std::string local = hgtest::MakeTempDir("up") + "/big.bin";
    hgtest::WriteRandomFile(local, kFileSize, 7);
    FtpTestSession run;
    run.login = session.login;
    run.transfer.m_nTransferRetry = 0;
    ASSERT_TRUE(run.RunOn(server->Port(),
                          [&](CControlSocket& connection) { connection.StartTransferList(hgtest::UploadNode(local, "/pub")); }));
    ASSERT_FALSE(run.messages.empty());
    EXPECT_EQ(run.messages[0].message, UM_RETRY_UPLOAD);
    EXPECT_EQ(hgtest::ReadFile(server->PubFolder() + "/big.bin"), "the last good copy");
    EXPECT_EQ(fs::exists(server->PubFolder() + "/big.bin.concord"), test.copyStays);
    const std::vector<std::string> commands = server->Commands();
    EXPECT_TRUE(InOrder(commands, {"STOR big.bin.concord", test.deleteCommand}));
    for (const std::string& command : commands) {
      EXPECT_NE(command, "DELE big.bin");
      EXPECT_NE(command, "DELE /pub/big.bin");
    }
    EXPECT_EQ(HasLine(run.TaskLogLines(), "The partial copy /pub/big.bin.concord stays on the server (the server "
                                          "answered \"550 Deleting is not allowed here.\")"),
              test.copyStays);
  }
}

// Cancelled while the data goes out: the store is aborted and its temporary copy deleted.
TEST_F(FtpTransferFault, CancelledUploadDeletesItsTemporaryCopy) {
  if (!StartServer({-1, kBreakAt})) GTEST_SKIP() << "pyftpdlib is not available";
  session.transfer.m_bUploadTemp = 1;
  const std::string local = hgtest::MakeTempDir("up") + "/big.bin";
  hgtest::WriteRandomFile(local, kFileSize, 8);
  const std::string partial = server->PubFolder() + "/big.bin.concord";
  bool cancelled = false;
  ASSERT_TRUE(Run([&](CControlSocket& connection) { connection.StartTransferList(hgtest::UploadNode(local, "/pub")); },
                  [&](CControlSocket&) {
                    if (cancelled || !fs::exists(partial) || fs::file_size(partial) < kBreakAt) return;
                    cancelled = true;
                    session.progress->OnCancel();
                  }));
  ASSERT_TRUE(cancelled);
  EXPECT_FALSE(fs::exists(partial));
  EXPECT_TRUE(InOrder(server->Commands(), {"STOR big.bin.concord", "ABOR", "DELE big.bin.concord"}));
}

// A reconnect whose own login loses the connection again is retried as the transfer is, until
// the transfer's retries are spent; each loss is logged with its reason.
TEST_F(FtpTransferFault, LoginLostOnReconnectIsRetriedUntilTheRetriesAreSpent) {
  struct Case {
    int retryLimit;
    unsigned long long finished;
  };
  for (const Case test : {Case{2, 1}, Case{1, 0}}) {
    SCOPED_TRACE(test.retryLimit);
    PeerFaults faults;
    faults.dropAfter = kBreakAt;
    faults.dropNextLogin = true;
    if (!StartServer(faults)) GTEST_SKIP() << "pyftpdlib is not available";
    const std::string local = hgtest::MakeTempDir("up") + "/big.bin";
    hgtest::WriteRandomFile(local, kFileSize, 9);
    FtpTestSession run;
    run.login = session.login;
    run.transfer.m_bUploadTemp = 1;
    run.transfer.m_nTransferRetry = test.retryLimit;
    run.retryChains = 1;
    ASSERT_TRUE(run.RunOn(server->Port(),
                          [&](CControlSocket& connection) { connection.StartTransferList(hgtest::UploadNode(local, "/pub")); }));
    ASSERT_EQ(run.messages.size(), 2u);
    EXPECT_EQ(run.messages[0].message, UM_RETRY_UPLOAD);
    EXPECT_EQ(run.messages[1].message, UM_TRANSFER_FINISHED);
    EXPECT_EQ(run.messages[1].wParam, test.finished);
    int lost = 0;
    for (const std::string& line : run.TaskLogLines())
      if (line.rfind("Disconnect: ", 0) == 0 && line.find("(the server closed the connection)") != std::string::npos) ++lost;
    EXPECT_EQ(lost, 2);
    if (test.finished) {
      EXPECT_EQ(Md5Of(server->PubFolder() + "/big.bin"), Md5Of(local));
      EXPECT_TRUE(InOrder(server->Commands(), {"STOR big.bin.concord", "USER ann", "USER ann", "APPE big.bin.concord",
                                               "RNFR big.bin.concord", "RNTO big.bin"}));
    } else {
      EXPECT_TRUE(HasLine(run.shown->Lines(), "Error|Retry limit reached."));
    }
  }
}

}  // namespace
}  // namespace harrowg9
