// The browser's synchronous FTP client and its commands against pyftpdlib on 127.0.0.1, in
// passive and active mode: what the server holds afterwards is read back from its folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "harrowg9/ftp/remote_browse_commands.h"
#include "harrowg9/ftp/remote_browser_texts.h"
#include "harrowg9/ftp/remote_ftp_client.h"
#include "harrowg9/runner/extract_wizard_data.h"
#include "hgtest/loopback_listener.h"
#include "hgtest/test_root.h"
#include "peer_ftp_server.h"
#include "platform/base/path_map.h"
#include "transfer_checks.h"

namespace harrowg9 {
namespace {

namespace fs = std::filesystem;
using hgtest::PeerFtpServer;

// Keeps the rows' own order, so a comparison with a fixed list checks the order as well as the
// names.
std::vector<std::string> Names(const std::vector<RemoteListEntry>& rows) {
  std::vector<std::string> names;
  for (const auto& row : rows) names.push_back(row.name);
  return names;
}

// Directory iteration has no set order, so the names are sorted; expected lists must be written in
// sorted order too.
std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Searching backwards from position 0 can only match at the start of the line, so "DELE" finds a
// command of that name and not the same letters inside another command's argument.
bool Sent(const PeerFtpServer& server, const std::string& prefix) {
  const auto commands = server.Commands();
  return std::any_of(commands.begin(), commands.end(),
                     [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
}

// Each test runs twice, with the parameter copied into login.passive: 1 for passive, 0 for active.
// A fresh server and an unopened client are made for each run, so a test has to open the
// connection itself.
class RemoteFtpClientTest : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    server = std::make_unique<PeerFtpServer>(PeerFtpServer::kPyftpdlib);
    // A skip inside SetUp also keeps the test body from running, so no test goes on with a
    // half-filled login.
    if (!server->Start()) GTEST_SKIP() << "pyftpdlib is not available";
    login.host = "127.0.0.1";
    login.port = server->Port();
    login.user = server->User();
    login.password = server->Password();
    login.passive = GetParam();
  }

  // The folder change is sent only after a successful login. Tests that start here may use bare
  // names, because the server resolves them against /pub, the folder that Pub() reaches on disk.
  bool OpenAtPub() {
    return client.Open(login) && client.SetCurrentDirectory("/pub");
  }

  std::string Pub(const std::string& relative) const { return server->PubFolder() + "/" + relative; }

  // Held by pointer so that one test can destroy the server midway. The client is declared later
  // and therefore destroyed first, while the server still exists.
  std::unique_ptr<PeerFtpServer> server;
  RemoteServerLogin login;
  RemoteFtpClient client{20000};
};

TEST_P(RemoteFtpClientTest, RefusedLoginFailsAndLeavesNoConnection) {
  // Replaces the right password that SetUp stored; the host, port and user stay valid, so only the
  // password can cause the refusal.
  login.password = "wrong";
  EXPECT_FALSE(client.Open(login));
  EXPECT_FALSE(client.IsOpen());
  std::string folder;
  EXPECT_FALSE(client.GetCurrentDirectory(folder));
}

TEST_P(RemoteFtpClientTest, MovesThroughFoldersAndListsFoldersFirst) {
  ASSERT_TRUE(client.Open(login));
  std::string folder;
  ASSERT_TRUE(client.GetCurrentDirectory(folder));
  EXPECT_EQ(folder, "/");
  server->MakeFolder("sub/deeper");
  hgtest::WriteRandomFile(Pub("big.bin"), 300000, 1);
  hgtest::WriteFile(Pub("a.txt"), "text");
  // A backslash is an ordinary character in a POSIX file name, so the server really holds this
  // file. Four entries exist in the folder and three rows are expected.
  hgtest::WriteFile(Pub("a\\b"), "a name with a backslash is never shown");
  ASSERT_TRUE(client.SetCurrentDirectory("pub"));
  ASSERT_TRUE(client.GetCurrentDirectory(folder));
  EXPECT_EQ(folder, "/pub");
  // The refused change must leave the current folder alone: the listing below still has to show
  // the rows of /pub.
  EXPECT_FALSE(client.SetCurrentDirectory("missing"));
  EXPECT_EQ(client.LastReplyCode(), 550);

  std::vector<RemoteListEntry> rows;
  ASSERT_TRUE(ListRemoteRows(client, rows));
  auto names = Names(rows);
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0], "sub");
  // Only the folder's place is fixed. The two files come in whatever order the server lists them,
  // so sorting starts after the first name and cannot hide a folder that came late.
  std::sort(names.begin() + 1, names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"sub", "a.txt", "big.bin"}));
  for (const auto& row : rows)
    if (row.name == "big.bin") {
      EXPECT_EQ(row.size, 300000u);
    }

  ASSERT_TRUE(client.SetCurrentDirectory("/pub/sub"));
  ASSERT_TRUE(ListRemoteRows(client, rows));
  // The same vector is passed again, so this also shows that a listing replaces the earlier rows:
  // had it appended, four names would be here.
  EXPECT_EQ(Names(rows), (std::vector<std::string>{"deeper"}));
}

TEST_P(RemoteFtpClientTest, NewFolderTakesTheFirstFreeNumberedName) {
  server->MakeFolder("NewFolder");
  server->MakeFolder("NewFolder[1]");
  ASSERT_TRUE(OpenAtPub());
  std::string created;
  // Zero means success; a failure gives a text id instead. With the plain name and [1] both taken,
  // the third attempt is the one that succeeds.
  EXPECT_EQ(CreateNewRemoteFolder(client, "NewFolder", created), 0u);
  EXPECT_EQ(created, "NewFolder[2]");
  EXPECT_TRUE(fs::is_directory(Pub("NewFolder[2]")));

  // Naming it: the empty folder is made again under the typed name.
  EXPECT_TRUE(RenameRemoteRow(client, "/pub", "NewFolder[2]", "Reports", true));
  EXPECT_FALSE(fs::exists(Pub("NewFolder[2]")));
  EXPECT_TRUE(fs::is_directory(Pub("Reports")));

  // A refusal that is not about a taken name ends the attempts.
  fs::permissions(server->PubFolder(), fs::perms::owner_write, fs::perm_options::remove);
  const bool canStillWrite = ::access(server->PubFolder().c_str(), W_OK) == 0;  // root ignores modes
  if (!canStillWrite) {
    EXPECT_EQ(CreateNewRemoteFolder(client, "Other", created), kTextNewFolderFailed);
    // The name is still the first one tried. Had the refusal been treated as a taken name, a
    // numbered one such as "Other[1]" would stand here.
    EXPECT_EQ(created, "Other");
  }
  // Gives the permission back, since entries of a folder without it cannot be removed. The checks
  // above are EXPECT and not ASSERT, so this line is reached even when one of them fails.
  fs::permissions(server->PubFolder(), fs::perms::owner_write, fs::perm_options::add);
}

TEST_P(RemoteFtpClientTest, RenameKeepsContentAndRefusesNamesWithSlashes) {
  hgtest::WriteRandomFile(Pub("old.bin"), 70000, 3);
  // Taken before the rename, because the old path no longer exists afterwards.
  const std::string digest = hgtest::Md5Of(Pub("old.bin"));
  ASSERT_TRUE(OpenAtPub());
  EXPECT_TRUE(RenameRemoteRow(client, "/pub", "old.bin", "new.bin", false));
  EXPECT_FALSE(fs::exists(Pub("old.bin")));
  EXPECT_EQ(hgtest::Md5Of(Pub("new.bin")), digest);

  // This name would move the file out of /pub. It and the two below, one with a backslash and one
  // empty, must be refused by the client itself, as the command check at the end shows.
  EXPECT_FALSE(RenameRemoteRow(client, "/pub", "new.bin", "../escaped.bin", false));
  EXPECT_FALSE(RenameRemoteRow(client, "/pub", "new.bin", "a\\b", false));
  EXPECT_FALSE(RenameRemoteRow(client, "/pub", "new.bin", "", false));
  // A line break inside the name would end the rename command and let the server read the rest as
  // a command of its own, here a delete.
  EXPECT_FALSE(client.Rename("/pub/new.bin", "/pub/x\r\nDELE new.bin"));
  EXPECT_TRUE(fs::exists(Pub("new.bin")));
  // RNFR is the first command of an FTP rename, so its absence shows that the refusal came before
  // anything was sent. The successful rename above named old.bin and does not match this prefix.
  EXPECT_FALSE(Sent(*server, "RNFR /pub/new.bin"));
  EXPECT_FALSE(Sent(*server, "DELE"));
}

TEST_P(RemoteFtpClientTest, DeleteStopsAtTheFirstFailure) {
  server->MakeFolder("empty");
  server->MakeFolder("full/inner");
  hgtest::WriteFile(Pub("a.txt"), "a");
  hgtest::WriteFile(Pub("b.txt"), "b");
  ASSERT_TRUE(OpenAtPub());
  std::vector<RemoteListEntry> rows(4);
  rows[0].name = "empty", rows[0].isFolder = 1;
  rows[1].name = "a.txt";
  rows[2].name = "full", rows[2].isFolder = 1;
  rows[3].name = "b.txt";
  // Rows are taken in order: "empty" and "a.txt" go, then "full" is refused because it still holds
  // "inner". The result names the kind of row that failed, here a folder.
  EXPECT_EQ(DeleteRemoteRows(client, rows, {1, 1, 1, 1}), kTextRemoveFolderFailed);
  EXPECT_FALSE(fs::exists(Pub("empty")));
  EXPECT_FALSE(fs::exists(Pub("a.txt")));
  EXPECT_TRUE(fs::exists(Pub("full")));
  EXPECT_TRUE(fs::exists(Pub("b.txt")));  // after the failure nothing more went
  rows[1].name = "gone.txt";
  // The selection runs parallel to the rows: only rows 1 and 3 are marked. Row 1 now names a file
  // that does not exist, so the work stops there and b.txt survives again.
  EXPECT_EQ(DeleteRemoteRows(client, rows, {0, 1, 0, 1}), kTextRemoveFileFailed);
  EXPECT_TRUE(fs::exists(Pub("b.txt")));
  EXPECT_EQ(DeleteRemoteRows(client, rows, {0, 0, 0, 1}), 0u);
  EXPECT_FALSE(fs::exists(Pub("b.txt")));
}

TEST_P(RemoteFtpClientTest, SaveToDownloadsTheSelectedFilesOnly) {
  hgtest::WriteRandomFile(Pub("one.bin"), 200000, 5);
  hgtest::WriteRandomFile(Pub("two.bin"), 1, 6);
  hgtest::WriteFile(Pub("skip.bin"), "not selected");
  server->MakeFolder("folder");
  hgtest::WriteFile(Pub("folder/inside.txt"), "i");
  ASSERT_TRUE(OpenAtPub());
  std::vector<RemoteListEntry> rows;
  ASSERT_TRUE(ListRemoteRows(client, rows));
  std::vector<int> selected(rows.size(), 0);
  // Marks the folder as well as the two files. The call must pass over it and still return 0, with
  // neither the folder nor its content appearing in the target.
  for (std::size_t i = 0; i < rows.size(); ++i) selected[i] = rows[i].name != "skip.bin";
  const std::string target = hgtest::MakeTempDir("saveto");
  // An existing local file of the same name must be replaced; the digest comparison below would
  // catch the old text.
  hgtest::WriteFile(target + "/one.bin", "an older copy");
  EXPECT_EQ(SaveRemoteFilesTo(client, rows, selected, platform::ToWindowsPath(target)), 0u);
  EXPECT_EQ(FolderNames(target), (std::vector<std::string>{"one.bin", "two.bin"}));
  EXPECT_EQ(hgtest::Md5Of(target + "/one.bin"), hgtest::Md5Of(Pub("one.bin")));
  EXPECT_EQ(hgtest::Md5Of(target + "/two.bin"), hgtest::Md5Of(Pub("two.bin")));

  // A row whose name is not plain never becomes a local file.
  std::vector<RemoteListEntry> hostile(1);
  hostile[0].name = "../one.bin";
  // Joined to the inner folder, this name would lead back to the one.bin downloaded just before.
  // The last folder check of this test also shows that no "inner" was made.
  EXPECT_EQ(SaveRemoteFilesTo(client, hostile, {1}, platform::ToWindowsPath(target + "/inner")), kTextGetFileFailed);
  EXPECT_EQ(LocalDownloadPath("C:\\down", "x.txt"), "C:\\down\\x.txt");
  // A target that already ends in a backslash gets no second one. The name ".." gives an empty
  // path, which marks it as unusable.
  EXPECT_EQ(LocalDownloadPath("C:\\down\\", "x.txt"), "C:\\down\\x.txt");
  EXPECT_EQ(LocalDownloadPath("C:\\down", ".."), "");

  // A missing remote file fails and leaves the local file of that name as it was.
  hgtest::WriteFile(target + "/lost.bin", "keep me");
  EXPECT_FALSE(client.GetFile("lost.bin", platform::ToWindowsPath(target + "/lost.bin")));
  EXPECT_EQ(hgtest::ReadFile(target + "/lost.bin"), "keep me");
  EXPECT_EQ(FolderNames(target), (std::vector<std::string>{"lost.bin", "one.bin", "two.bin"}));
}

TEST_P(RemoteFtpClientTest, DeadServerFailsTheNextCallAtOnce) {
  ASSERT_TRUE(OpenAtPub());
  // Destroys the server while the client is logged in, so the client learns of it only through its
  // next command.
  server.reset();
  std::string folder;
  EXPECT_FALSE(client.GetCurrentDirectory(folder));
  // Nothing here closes the client, so the failed call itself must have done it.
  EXPECT_FALSE(client.IsOpen());
  std::vector<RemoteListEntry> rows;
  EXPECT_FALSE(ListRemoteRows(client, rows));
}

// The value 1 gives the suffix Passive and 0 gives Active, so a failing run shows its mode in the
// test's name.
INSTANTIATE_TEST_SUITE_P(Modes, RemoteFtpClientTest, testing::Values(1, 0),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(info.param ? "Passive" : "Active");
                         });

TEST(RemoteFtpClientFault, CutDownloadLeavesTheEarlierLocalFileByteIdentical) {
  PeerFtpServer server(PeerFtpServer::kPyftpdlib, hgtest::PeerFaults{100000, -1});
  if (!server.Start()) GTEST_SKIP() << "pyftpdlib is not available";
  hgtest::WriteRandomFile(server.PubFolder() + "/data.bin", 400000, 8);
  const std::string target = hgtest::MakeTempDir("cut");
  // The local file differs from the remote one in length and seed, so even a partly written
  // download would change its digest.
  hgtest::WriteRandomFile(target + "/data.bin", 5000, 9);
  const std::string before = hgtest::Md5Of(target + "/data.bin");
  RemoteFtpClient client(20000);
  // The braces fill the login in the order host, user, password, port, passive.
  ASSERT_TRUE(client.Open({"127.0.0.1", server.User(), server.Password(), server.Port(), 1}));
  ASSERT_TRUE(client.SetCurrentDirectory("/pub"));
  EXPECT_FALSE(client.GetFile("data.bin", platform::ToWindowsPath(target + "/data.bin")));
  EXPECT_EQ(hgtest::Md5Of(target + "/data.bin"), before);
  EXPECT_EQ(FolderNames(target), (std::vector<std::string>{"data.bin"}));  // no temporary left
  // The connection still serves.
  std::string folder;
  // The client must have finished with the failed transfer's replies: one left unread would be
  // taken as the answer to this command.
  EXPECT_TRUE(client.GetCurrentDirectory(folder));
}

TEST(RemoteFtpClientFault, SilentServerEndsInTimeOut) {
  // The system completes the connection for a listening socket, but nobody accepts it or sends a
  // greeting. Open therefore has to give up while waiting for the first reply.
  hgtest::LoopbackListener silent;
  ASSERT_NE(silent.Port(), 0);
  RemoteFtpClient client(200);
  EXPECT_FALSE(client.Open({"127.0.0.1", "ann", "pw", silent.Port(), 1}));
  EXPECT_FALSE(client.IsOpen());
}

TEST(RemoteFolderDownload, RequestNamesTheFolderBelowTheCurrentOne) {
  ExtractWizardData request;
  // The folder and the name are joined with a slash in every case, so the root gives "//x" while
  // "/pub" and "y" give "/pub/y".
  FillFolderDownloadRequest(request, "/", "x", "C:\\down", 1, "C:\\tasks\\t.hgs", 77);
  EXPECT_EQ(request.restoreKind, 98);
  EXPECT_EQ(request.remoteKind, 1);
  EXPECT_EQ(request.selectionText, "//x");
  EXPECT_EQ(request.targetFolder, "C:\\down");
  EXPECT_EQ(request.keepFolderStructure, 1);
  EXPECT_EQ(request.taskScript, "C:\\tasks\\t.hgs");
  EXPECT_EQ(request.ownerBrowser, 77u);
  // Fills the same request a second time, so the earlier selection must be replaced and not
  // extended.
  FillFolderDownloadRequest(request, "/pub", "y", "C:\\down", 0, "", 0);
  EXPECT_EQ(request.selectionText, "/pub/y");
}

}  // namespace
}  // namespace harrowg9
