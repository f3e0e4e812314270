// Uploads, downloads and listings against real servers on 127.0.0.1 (pyftpdlib and vsftpd, each
// in active and passive mode): files compared by MD5 with the server's copies, and the commands
// checked in the order the server logged them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ftp_test_session.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/ftp/retr_socket.h"
#include "hgtest/test_root.h"
#include "peer_ftp_server.h"
#include "transfer_checks.h"
#include "platform/base/path_map.h"

namespace harrowg9 {
namespace {

namespace fs = std::filesystem;
using hgtest::FtpTestSession;
using hgtest::HasLine;
using hgtest::InOrder;
using hgtest::Md5Of;
using hgtest::PeerFtpServer;
using hgtest::WithLfLineEnds;
using hgtest::WriteRandomFile;

// The tree both directions move: binary files at three depths and a text file.
const std::vector<std::pair<std::string, std::size_t>> kTree = {
    {"a.bin", 200000}, {"sub/b.bin", 70000}, {"sub/deeper/c.bin", 1}, {"empty.bin", 0}};
// Bare LF and CR LF are mixed on purpose, so copies of this text are compared only after both
// sides are brought to LF.
constexpr const char* kNotes = "line one\nline two\r\nline three\n";

// Each file gets its own seed, so a file stored under another one's name fails the MD5 comparison.
// The sizes include 0 and 1 byte as edge cases.
void MakeTree(const std::string& folder) {
  unsigned seed = 1;
  for (const auto& [name, size] : kTree) WriteRandomFile(folder + "/" + name, size, seed++);
  hgtest::WriteFile(folder + "/notes.txt", kNotes);
}

// Without subfolders, the names containing a "/" must be absent from the copy, and so must "sub"
// itself. A failed ASSERT leaves only this function; the calling test goes on.
void ExpectSameTree(const std::string& source, const std::string& copy, bool withSubFolders) {
  for (const auto& [name, size] : kTree) {
    SCOPED_TRACE(name);
    const bool expected = withSubFolders || name.find('/') == std::string::npos;
    ASSERT_EQ(fs::exists(copy + "/" + name), expected);
    if (expected) {
      EXPECT_EQ(Md5Of(copy + "/" + name), Md5Of(source + "/" + name));
    }
  }
  EXPECT_EQ(WithLfLineEnds(hgtest::ReadFile(copy + "/notes.txt")), WithLfLineEnds(kNotes));
  EXPECT_EQ(fs::exists(copy + "/sub"), withSubFolders);
}

struct PeerMode {
  PeerFtpServer::Kind kind;
  int passive;
};

// Googletest accepts only letters, digits and underscores in these names and needs them to be
// unique; {kVsftpd, 1} becomes "vsftpdPassive".
std::string PeerModeName(const testing::TestParamInfo<PeerMode>& info) {
  return std::string(info.param.kind == PeerFtpServer::kPyftpdlib ? "pyftpdlib" : "vsftpd") +
         (info.param.passive ? "Passive" : "Active");
}

class FtpTransfer : public testing::TestWithParam<PeerMode> {
 protected:
  // A skip in SetUp also keeps the test body from running, so the tests can take a started server
  // for granted. The login is filled in only after Start has succeeded.
  void SetUp() override {
    if (!server.Start()) GTEST_SKIP() << server.Name() << " is not available";
    session.login.user = server.User();
    session.login.password = server.Password();
    session.login.passive = GetParam().passive;
  }

  bool Run(hgtest::FtpTestRunThread::Work work) { return session.RunOn(server.Port(), std::move(work)); }

  // The parameter is already set when the fixture is constructed, so it can choose the server
  // here. Members are destroyed in reverse order, so the session goes before the server it talked
  // to.
  PeerFtpServer server{GetParam().kind};
  FtpTestSession session;
};

TEST_P(FtpTransfer, UploadsATreeUnderTemporaryNames) {
  session.transfer.m_bUploadTemp = 1;
  session.transfer.m_bKeepLocalTime = 1;
  const std::string local = hgtest::MakeTempDir("tree");
  MakeTree(local);
  ASSERT_TRUE(Run([&](CControlSocket& connection) {
    connection.StartTransferList(hgtest::UploadFolderNode(local, "/pub/up"));
  }));
  session.ExpectOnlyFinished(1);
  ExpectSameTree(local, server.PubFolder() + "/up", true);
  const std::vector<std::string> commands = server.Commands();
  EXPECT_TRUE(InOrder(commands, {"MKD up", "STOR a.bin.concord", "SIZE a.bin.concord", "RNFR a.bin.concord", "RNTO a.bin"}));
  EXPECT_FALSE(HasLine(commands, "DELE a.bin"));  // nothing to delete: the new copy is renamed over
  // The nested folders are made from the outside in, each before the files stored in it.
  EXPECT_TRUE(InOrder(commands, {"MKD sub", "MKD deeper", "STOR c.bin.concord", "RNTO c.bin"}));
  // The wanted line is "MDTM ", 14 characters of time, a space and "a.bin": 5 + 14 + 1 + 5 = 25
  // characters, with the name starting at index 20. The size test has to come before substr(20),
  // which throws on a line shorter than that.
  const auto fileTime = std::find_if(commands.begin(), commands.end(), [](const std::string& line) {
    return line.rfind("MDTM ", 0) == 0 && line.size() == 4 + 1 + 14 + 1 + 5 && line.substr(20) == "a.bin";
  });
  EXPECT_NE(fileTime, commands.end()) << "no MDTM with the local time for a.bin";
  EXPECT_FALSE(fs::exists(server.PubFolder() + "/up/a.bin.concord"));
}

TEST_P(FtpTransfer, DownloadsAFolderKeepingOrFlatteningItsTree) {
  const std::string remote = server.PubFolder() + "/down";
  MakeTree(remote);
  // Both passes read the same remote tree, but each has a new local folder and session, so files
  // from the first pass can't satisfy or spoil the checks of the second.
  for (const int keepTree : {1, 0}) {
    SCOPED_TRACE(keepTree ? "keep tree" : "flat");
    const std::string local = hgtest::MakeTempDir("down");
    FtpTestSession run;
    run.login = session.login;
    ASSERT_TRUE(run.RunOn(server.Port(), [&](CControlSocket& connection) {
      if (keepTree) {
        connection.QueueDownloadKeepTree("/pub/down", platform::ToWindowsPath(local));
      } else {
        connection.QueueDownloadFlat("/pub/down", platform::ToWindowsPath(local));
      }
    }));
    run.ExpectOnlyFinished(1);
    ExpectSameTree(remote, local, keepTree != 0);
  }
}

// Missing folders are created from the outermost in; a relative target lies below the folder
// the connection started in.
TEST_P(FtpTransfer, UploadCreatesTheMissingFoldersOfItsTarget) {
  // Only "a" exists beforehand, so the walk for the first target has a folder to stop at partway
  // up.
  server.MakeFolder("a");
  const std::string local = hgtest::MakeTempDir("walk") + "/x.bin";
  WriteRandomFile(local, 1000, 7);
  for (const char* target : {"/pub/a/b/c/", "x/y/"}) {
    SCOPED_TRACE(target);
    FtpTestSession run;
    run.login = session.login;
    // The "/pub" in the site path sets the starting folder; the relative target "x/y/" is
    // therefore expected as "/pub/x/y/" in the commands below.
    run.login.sitePath = "127.0.0.1/pub";
    ASSERT_TRUE(run.RunOn(server.Port(), [&](CControlSocket& connection) {
      connection.StartTransferList(hgtest::UploadNode(local, target));
    }));
    run.ExpectOnlyFinished(1);
  }
  EXPECT_EQ(Md5Of(server.PubFolder() + "/a/b/c/x.bin"), Md5Of(local));
  EXPECT_EQ(Md5Of(server.PubFolder() + "/x/y/x.bin"), Md5Of(local));
  const std::vector<std::string> commands = server.Commands();
  // The walk goes up until a folder accepts the CWD: "c/" and "b/" don't exist, "a/" does. From
  // there each missing level takes MKD, CWD and PWD on the way down.
  const std::vector<std::string> walk = {"CWD /pub/a/b/c/", "CWD /pub/a/b/", "CWD /pub/a/", "PWD",
                                         "MKD b",           "CWD /pub/a/b",   "PWD",          "MKD c",
                                         "CWD /pub/a/b/c",  "PWD"};
  const auto start = std::find(commands.begin(), commands.end(), walk.front());
  // If the first command was never sent, start equals end and the distance is 0, so the test stops
  // here instead of building a range past the end of the commands.
  ASSERT_LE(walk.size(), static_cast<std::size_t>(commands.end() - start));
  // This compares an unbroken run of commands, so an extra or repeated command within the walk
  // fails too.
  EXPECT_EQ(std::vector<std::string>(start, start + static_cast<std::ptrdiff_t>(walk.size())), walk);
  EXPECT_TRUE(InOrder(commands, {"CWD /pub/x/y/", "CWD /pub/x/", "CWD /pub/", "MKD x", "MKD y", "STOR x.bin"}));
}

INSTANTIATE_TEST_SUITE_P(Peers, FtpTransfer,
                         testing::Values(PeerMode{PeerFtpServer::kPyftpdlib, 0}, PeerMode{PeerFtpServer::kPyftpdlib, 1},
                                         PeerMode{PeerFtpServer::kVsftpd, 0}, PeerMode{PeerFtpServer::kVsftpd, 1}),
                         PeerModeName);

// ASCII uploads get CR LF line ends, files of 1,000,000 bytes and more excepted; vsftpd stores
// what it receives, so its copies show what was sent.
TEST(FtpAsciiUpload, SmallTextFilesGetCrLfLineEnds) {
  PeerFtpServer server(PeerFtpServer::kVsftpd);
  if (!server.Start()) GTEST_SKIP() << "vsftpd is not available";
  const std::string folder = hgtest::MakeTempDir("ascii");
  const std::string line(99, 'x');
  std::string justBelow;
  std::string justBelowSent;
  // Each line is 100 bytes with its LF, so the loop stops after 9999 lines at 999,900 bytes; one
  // more would make 1,000,000.
  while (justBelow.size() + line.size() + 1 <= 999999) {
    justBelow += line + "\n";
    justBelowSent += line + "\r\n";
  }
  // The fill is computed from the size before the resize below, so this line must come first. Both
  // texts get 99 "y", giving 999,999 bytes to send and, with 9999 added CRs, 1,009,998 expected on
  // the server.
  justBelowSent += std::string(999999 - justBelow.size(), 'y');
  justBelow.resize(999999, 'y');
  // One more byte makes exactly 1,000,000, the first size that is sent unchanged, bare LFs
  // included.
  const std::string limit = justBelow + "z";
  // "bare.txt" starts with an LF, which has no byte before it to check for a CR. "crlf.txt" shows
  // that an existing CR is not doubled.
  const struct {
    const char* name;
    std::string content;
    std::string sent;
  } cases[] = {
      {"bare.txt", "\none\ntwo\n", "\r\none\r\ntwo\r\n"},
      {"crlf.txt", "one\r\ntwo\r\n", "one\r\ntwo\r\n"},
      {"mixed.txt", "a\r\nb\nc", "a\r\nb\r\nc"},
      {"below.txt", justBelow, justBelowSent},
      {"limit.txt", limit, limit},
  };
  FtpTestSession session;
  session.login.user = server.User();
  session.login.password = server.Password();
  FtpTransferNode* first = nullptr;
  // Nodes are put in front of the list, so going backwards through the cases leaves the list in
  // table order, with "bare.txt" at its head. All five files then go through a single run.
  for (auto it = std::rbegin(cases); it != std::rend(cases); ++it) {
    hgtest::WriteFile(folder + "/" + it->name, it->content);
    FtpTransferNode* node = hgtest::UploadNode(folder + "/" + it->name, "/pub");
    node->next = first;
    first = node;
  }
  ASSERT_TRUE(session.RunOn(server.Port(), [&](CControlSocket& connection) { connection.StartTransferList(first); }));
  session.ExpectOnlyFinished(1);
  for (const auto& c : cases) EXPECT_EQ(hgtest::ReadFile(server.PubFolder() + "/" + c.name), c.sent) << c.name;
}

// Text-mode downloads give the file LF line ends, so text sent up with CR LF ones comes back as
// it was; a CR without an LF stays, also where the data's pieces end.
TEST(FtpAsciiDownload, CrLfLineEndsComeBackAsLf) {
  PeerFtpServer server(PeerFtpServer::kVsftpd);
  if (!server.Start()) GTEST_SKIP() << "vsftpd is not available";
  // Many receive pieces, with lone CRs right after line ends.
  std::string longText;
  std::string longLf;
  // Each round adds 73 bytes, and 4110 rounds give 300,030. As 73 is odd, pieces with a
  // power-of-two length would end at shifting places in the pattern, including between CR and LF.
  while (longText.size() < 300000) {
    longText += std::string(70, 'x') + "\r\n\r";
    // The CR after each line end belongs to no pair and has to stay, so a round shrinks by one
    // byte only, from 73 to 72.
    longLf += std::string(70, 'x') + "\n\r";
  }
  // "lone.txt" ends in a CR, which must still be written when no more data follows. "data.bin" is
  // the counterexample: its CR LF has to come through untouched.
  const struct {
    const char* name;
    std::string stored;
    std::string downloaded;
  } cases[] = {
      {"crlf.txt", "one\r\ntwo\r\n", "one\ntwo\n"},
      {"lone.txt", "a\rb\r", "a\rb\r"},
      {"bare.txt", "x\ny", "x\ny"},
      {"long.txt", longText, longLf},
      {"data.bin", "one\r\n", "one\r\n"},
  };
  const std::string remote = server.PubFolder() + "/text";
  fs::create_directories(remote);
  // The files are written straight into the server's folder, not uploaded, so their line ends are
  // exactly those in the table.
  for (const auto& c : cases) hgtest::WriteFile(remote + "/" + c.name, c.stored);
  const std::string local = hgtest::MakeTempDir("text");
  FtpTestSession session;
  session.login.user = server.User();
  session.login.password = server.Password();
  ASSERT_TRUE(session.RunOn(server.Port(), [&](CControlSocket& connection) {
    connection.QueueDownloadFlat("/pub/text", platform::ToWindowsPath(local));
  }));
  session.ExpectOnlyFinished(1);
  for (const auto& c : cases) EXPECT_EQ(hgtest::ReadFile(local + "/" + c.name), c.downloaded) << c.name;
}

TEST(LfLineEnds, ACrEndingOnePieceWaitsForTheNext) {
  // In "\r\r\n" only the second CR belongs to the line end, so "\r\n" remains of it. The last CR
  // has nothing after it and comes out at the latest with Finish.
  const std::string data = "a\r\nb\rc\r\r\nd\r";
  // Splits 0 and size make one of the two pieces empty. Split 2 falls inside the first CR LF: the
  // CR must be held back, then dropped once the next piece starts with LF. Split 5 ends on a lone
  // CR, which has to appear before the "c".
  for (std::size_t split = 0; split <= data.size(); ++split) {
    SCOPED_TRACE(split);
    // A held CR is state, so every split starts with a new object.
    LfLineEnds lineEnds;
    std::string text = lineEnds.Take(data.data(), split);
    text += lineEnds.Take(data.data() + split, data.size() - split);
    text += lineEnds.Finish();
    EXPECT_EQ(text, "a\nb\rc\r\nd\r");
  }
}

// A folder upload walks real folders only: a link back up the tree would send it again and again.
// A linked file is sent as a file.
TEST(FtpFolderUpload, LinkedFoldersAreNotWalked) {
  PeerFtpServer server(PeerFtpServer::kPyftpdlib);
  if (!server.Start()) GTEST_SKIP() << "pyftpdlib is not available";
  const std::string local = hgtest::MakeTempDir("links");
  WriteRandomFile(local + "/sub/b.bin", 1000, 11);
  // The link points to the folder that contains "sub", so following it would lead to
  // "sub/loop/sub/loop" and on without end.
  fs::create_directory_symlink(local, local + "/sub/loop");
  fs::create_symlink(local + "/sub/b.bin", local + "/linked.bin");
  FtpTestSession session;
  session.login.user = server.User();
  session.login.password = server.Password();
  ASSERT_TRUE(session.RunOn(server.Port(), [&](CControlSocket& connection) {
    connection.StartTransferList(hgtest::UploadFolderNode(local, "/pub/up"));
  }));
  session.ExpectOnlyFinished(1);
  EXPECT_EQ(Md5Of(server.PubFolder() + "/up/sub/b.bin"), Md5Of(local + "/sub/b.bin"));
  // The uploaded link must hold the content of its target, hence the comparison with "b.bin".
  EXPECT_EQ(Md5Of(server.PubFolder() + "/up/linked.bin"), Md5Of(local + "/sub/b.bin"));
  EXPECT_FALSE(fs::exists(server.PubFolder() + "/up/sub/loop"));
}

// The transfer program of the benchmark moves one file each way and says when it could not.
TEST(FtpTransferProgram, MovesOneFileEachWay) {
  PeerFtpServer server(PeerFtpServer::kPyftpdlib);
  if (!server.Start()) GTEST_SKIP() << "pyftpdlib is not available";
  const std::string local = hgtest::MakeTempDir("program") + "/one.bin";
  WriteRandomFile(local, 150000, 9);
  // The download needs a folder of its own; next to the uploaded file it would replace it, and the
  // comparison below would check the file against itself.
  const std::string copy = hgtest::MakeTempDir("program");
  const std::string program = hgtest::ShellQuote(hgtest::BinPath("hg_ftp_transfer")) + " ";
  const std::string login = " 127.0.0.1 " + std::to_string(server.Port()) + " ann pw ";
  EXPECT_EQ(hgtest::RunShell(program + "upload" + login + hgtest::ShellQuote(local) + " /pub --temporary"), 0);
  EXPECT_EQ(hgtest::RunShell(program + "download" + login + "/pub/one.bin " + hgtest::ShellQuote(copy) + " --passive"), 0);
  EXPECT_EQ(Md5Of(copy + "/one.bin"), Md5Of(local));
  // The server's copy is checked as well, so a failure shows whether the upload or only the
  // download went wrong.
  EXPECT_EQ(Md5Of(server.PubFolder() + "/one.bin"), Md5Of(local));
  // A missing remote file must give exit status 1. Its error output is expected and is kept out of
  // the test log.
  EXPECT_EQ(hgtest::RunShell(program + "download" + login + "/pub/missing.bin " + hgtest::ShellQuote(copy) + " 2>/dev/null"), 1);
}

}  // namespace
}  // namespace harrowg9
