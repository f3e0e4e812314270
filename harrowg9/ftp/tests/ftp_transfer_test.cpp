// Uploads, downloads and listings against real servers on 127.0.0.1 (pyftpdlib and vsftpd, each
// in active and passive mode): files compared by MD5 with the server's copies, and the commands
// checked in the order the server logged them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/md5.h"
#include "ftp_test_session.h"
#include "harrowg9/core/message_numbers.h"
#include "hgtest/test_root.h"
#include "peer_ftp_server.h"
#include "platform/base/path_map.h"

namespace harrowg9 {
namespace {

namespace fs = std::filesystem;
using hgtest::FtpTestSession;
using hgtest::HasLine;
using hgtest::PeerFtpServer;

std::string Md5Of(const std::string& path) { return cMD5().FileDigestText(path); }

void WriteRandomFile(const std::string& path, std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  fs::create_directories(fs::path(path).parent_path());
  hgtest::WriteFile(path, bytes);
}

// The text with CR LF line ends made bare LF: ASCII transfers may convert either way.
std::string WithLfLineEnds(std::string text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

// True when `expected` occurs in `lines` in this order (other lines may come between).
bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
  auto at = lines.begin();
  for (const std::string& line : expected) {
    at = std::find(at, lines.end(), line);
    if (at == lines.end()) return false;
    ++at;
  }
  return true;
}

// The tree both directions move: binary files at three depths and a text file.
const std::vector<std::pair<std::string, std::size_t>> kTree = {
    {"a.bin", 200000}, {"sub/b.bin", 70000}, {"sub/deeper/c.bin", 1}, {"empty.bin", 0}};
constexpr const char* kNotes = "line one\nline two\r\nline three\n";

void MakeTree(const std::string& folder) {
  unsigned seed = 1;
  for (const auto& [name, size] : kTree) WriteRandomFile(folder + "/" + name, size, seed++);
  hgtest::WriteFile(folder + "/notes.txt", kNotes);
}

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

std::string PeerModeName(const testing::TestParamInfo<PeerMode>& info) {
  return std::string(info.param.kind == PeerFtpServer::kPyftpdlib ? "pyftpdlib" : "vsftpd") +
         (info.param.passive ? "Passive" : "Active");
}

class FtpTransfer : public testing::TestWithParam<PeerMode> {
 protected:
  void SetUp() override {
    if (!server.Start()) GTEST_SKIP() << server.Name() << " is not available";
    session.login.user = server.User();
    session.login.password = server.Password();
    session.login.passive = GetParam().passive;
  }

  bool Run(hgtest::FtpTestRunThread::Work work) { return session.RunOn(server.Port(), std::move(work)); }

  PeerFtpServer server{GetParam().kind};
  FtpTestSession session;
};

TEST_P(FtpTransfer, UploadsATreeUnderTemporaryNames) {
  session.transfer.m_bUploadTemp = 1;
  session.transfer.m_bKeepLocalTime = 1;
  const std::string local = hgtest::MakeTempDir("tree");
  MakeTree(local);
  ASSERT_TRUE(Run([&](CControlSocket& connection) {
    auto* node = FtpTransferNode::Clear(new FtpTransferNode);
    node->needsListing = 1;
    node->keepTree = 1;
    node->sourceFolder = node->baseSourceFolder = platform::ToWindowsPath(local);
    node->targetFolder = node->baseTargetFolder = "/pub/up";
    connection.StartTransferList(node);
  }));
  session.ExpectOnlyFinished(1);
  ExpectSameTree(local, server.PubFolder() + "/up", true);
  const std::vector<std::string> commands = server.Commands();
  EXPECT_TRUE(InOrder(commands, {"MKD up", "STOR a.bin.concord", "DELE a.bin", "RNFR a.bin.concord", "RNTO a.bin"}));
  EXPECT_TRUE(InOrder(commands, {"MKD sub", "MKD deeper", "STOR c.bin.concord", "RNTO c.bin"}));
  const auto fileTime = std::find_if(commands.begin(), commands.end(), [](const std::string& line) {
    return line.rfind("MDTM ", 0) == 0 && line.size() == 4 + 1 + 14 + 1 + 5 && line.substr(20) == "a.bin";
  });
  EXPECT_NE(fileTime, commands.end()) << "no MDTM with the local time for a.bin";
  EXPECT_FALSE(fs::exists(server.PubFolder() + "/up/a.bin.concord"));
}

TEST_P(FtpTransfer, DownloadsAFolderKeepingOrFlatteningItsTree) {
  const std::string remote = server.PubFolder() + "/down";
  MakeTree(remote);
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

INSTANTIATE_TEST_SUITE_P(Peers, FtpTransfer,
                         testing::Values(PeerMode{PeerFtpServer::kPyftpdlib, 0}, PeerMode{PeerFtpServer::kPyftpdlib, 1},
                                         PeerMode{PeerFtpServer::kVsftpd, 0}, PeerMode{PeerFtpServer::kVsftpd, 1}),
                         PeerModeName);

}  // namespace
}  // namespace harrowg9
