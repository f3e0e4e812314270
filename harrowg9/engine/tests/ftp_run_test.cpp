// Backups to FTP servers and restores from them, end to end against real servers on 127.0.0.1:
// the archive or the plain copies reach the server, the catalog names the server's copy, and the
// restores bring the sources back; failed transfers are retried, reported and given up.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <utility>

#include "harrowg9/core/exit_status.h"
#include "harrowg9/engine/tests/restore_run_fixture.h"
#include "harrowg9/ftp/transfer_report.h"
#include "harrowg9/tasks/task_script_rewriters.h"
#include "peer_ftp_server.h"
#include "records/archive_listing.h"

namespace harrowg9 {
namespace {

using hgtest::PeerFtpServer;
using test::Changed;
using test::RestoreRunTest;
using test::TaskSetup;
using test::Tree;
using test::TreeOf;

// The bytes of each file of a tree, by name.
std::map<std::string, std::string> Bytes(const Tree& tree) {
  std::map<std::string, std::string> bytes;
  for (const auto& [name, item] : tree) bytes[name] = item.bytes;
  return bytes;
}

// The transfer report as the scripted user answers it: each answer in turn, then Close.
class ScriptedReport {
 public:
  explicit ScriptedReport(std::vector<int> answers) : answers_(std::move(answers)) {
    SetTransferReportWindow([this](platform::HWND, FtpTransferNode*& head) {
      std::lock_guard lock(mutex_);
      shown_.push_back(TransferReportNames(head));
      if (answers_.empty()) return static_cast<int>(platform::IDCANCEL);
      const int answer = answers_.front();
      answers_.erase(answers_.begin());
      return answer;
    });
  }
  ~ScriptedReport() { SetTransferReportWindow({}); }
  std::vector<std::vector<std::string>> Shown() {
    std::lock_guard lock(mutex_);
    return shown_;
  }

 private:
  std::mutex mutex_;
  std::vector<int> answers_;
  std::vector<std::vector<std::string>> shown_;
};

class FtpRunTest : public RestoreRunTest, public testing::WithParamInterface<PeerFtpServer::Kind> {
 protected:
  // A task of the server's, its target below "/pub", the server's login kept in the task.
  TaskSetup ServerTask(PeerFtpServer& server, const std::string& target, int format, int savePassword = 1,
                       int retry = 60) {
    return Changed(
        [&server, format, savePassword, retry](CTaskJob& job) {
          job.m_nRemoteKind = 1;
          job.m_nArchiveFormat = format;
          job.m_pFTP1->m_strHost = "127.0.0.1";
          job.m_pFTP1->m_nPort = server.Port();
          job.m_pFTP1->m_strLogon = server.User();
          job.m_pFTP1->m_strPassword = savePassword ? server.Password() : "";
          job.m_pFTP1->m_bSavePassword = savePassword;
          job.m_pFTP1->m_bPassive = 1;
          job.m_pFTP3->m_nTransferWait = 1;
          job.m_pFTP3->m_nTransferRetry = retry;
        },
        1, target);
  }

  // The wizard's record of a restore of the task's last run from its server into `folder`.
  void FromServer(ExtractWizardData& data, const std::string& task, const std::string& folder, int kind) {
    ToFolder(data, Windows(folder), 1);
    listing_ = Catalog(task);
    ASSERT_NE(listing_, nullptr);
    data.currentListing = listing_;
    data.restoreKind = kind;
    data.remoteKind = 1;
    data.taskScript = MakeTaskScriptPath(task);
    data.backupFormat = listing_->archiveType == 0 ? 0 : 2;
  }

  std::shared_ptr<ArchiveListing> listing_;
};

std::string PeerName(const testing::TestParamInfo<PeerFtpServer::Kind>& info) {
  return info.param == PeerFtpServer::kPyftpdlib ? "pyftpdlib" : "vsftpd";
}

TEST_P(FtpRunTest, ZipBackupLandsOnTheServerAndKind99RestoreBringsItBack) {
  PeerFtpServer server(GetParam());
  if (!server.Start()) GTEST_SKIP() << server.Name() << " is not available";
  server.MakeFolder("Up");
  WriteSource("sub/deeper/c.txt", "three\n");
  WriteTask("Up", ServerTask(server, "\\pub\\Up\\Up.zip", 0));
  Run("Up");
  const std::string uploaded = server.PubFolder() + "/Up/Up.zip";
  ASSERT_TRUE(std::filesystem::exists(uploaded)) << ProgramLog() << TaskLog("Up");
  EXPECT_EQ(Journal().back().status, kHistoryStatusDone);
  EXPECT_EQ(WorstRunExitStatus(), kExitDone);
  EXPECT_EQ(Catalog("Up")->archivePath, "\\pub\\Up\\Up.zip");
  // Nothing of the archive stays behind locally.
  EXPECT_TRUE(FilesIn("MyBackup").empty());

  ExtractWizardData data;
  FromServer(data, "Up", "out", 99);
  Restore(data, "Up", "Up");
  EXPECT_TRUE(Restored("Up")) << ProgramLog();
  // The download is gone; the sources are back below their stored path.
  EXPECT_FALSE(std::filesystem::exists(Posix("out/Up.zip")));
  EXPECT_TRUE(Bytes(TreeOf(Posix("out/" + posixFolder_.substr(1) + "/src"))) == Bytes(TreeOf(Posix("src"))));
}

TEST_P(FtpRunTest, PasswordTypedAtThePromptIsKeptInTheTaskScript) {
  PeerFtpServer server(GetParam());
  if (!server.Start()) GTEST_SKIP() << server.Name() << " is not available";
  if (std::string(server.Password()).empty()) GTEST_SKIP() << server.Name() << " takes no password";
  server.MakeFolder("Up");
  WriteTask("Up", ServerTask(server, "\\pub\\Up\\Up.zip", 0, 0));
  prompter_->AnswerPassword(server.Password(), true);
  Run("Up");
  ASSERT_TRUE(std::filesystem::exists(server.PubFolder() + "/Up/Up.zip")) << ProgramLog();
  CConfigFTP1 kept(0, 0);
  ASSERT_EQ(LoadTaskFtpSettings(MakeTaskScriptPath("Up"), kept, nullptr, nullptr), 1);
  EXPECT_EQ(kept.m_strPassword, server.Password());
  EXPECT_EQ(kept.m_bSavePassword, 1);
}

INSTANTIATE_TEST_SUITE_P(Peers, FtpRunTest, testing::Values(PeerFtpServer::kPyftpdlib, PeerFtpServer::kVsftpd),
                         PeerName);

}  // namespace
}  // namespace harrowg9
