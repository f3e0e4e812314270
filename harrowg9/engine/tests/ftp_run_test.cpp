// Backups to FTP servers and restores from them, end to end against real servers on 127.0.0.1:
// the archive or the plain copies reach the server, the catalog names the server's copy, and the
// restores bring the sources back; failed transfers are retried, reported and given up.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <random>
#include <utility>

#include "common/registry_helpers.h"
#include "harrowg9/core/exit_status.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/dialogs/config_ftp2.h"
#include "harrowg9/engine/tests/restore_run_fixture.h"
#include "harrowg9/engine/upload_stage.h"
#include "harrowg9/ftp/remote_browse_commands.h"
#include "harrowg9/ftp/transfer_report.h"
#include "harrowg9/runner/headless_progress_display.h"
#include "harrowg9/runner/restore_status_page.h"
#include "harrowg9/tasks/task_script_rewriters.h"
#include "peer_ftp_server.h"
#include "platform/kernel/tests/shared/queue_serving_wait.h"
#include "platform/kernel/window_handles.h"
#include "recording_display.h"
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

// Bytes the archive cannot shrink, so that its upload passes the server's break point.
std::string Incompressible(std::size_t size) {
  std::mt19937 generator(7);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator());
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

// The runs' progress on the terminal line as without a window, their detail lines kept.
class DetailLines {
 public:
  DetailLines() {
    SetProgressDisplayFactory([record = record_](const ProgressDisplaySetup& setup) -> std::unique_ptr<ProgressDisplay> {
      return std::make_unique<Display>(setup, record);
    });
  }
  ~DetailLines() { SetProgressDisplayFactory({}); }
  DetailLines(const DetailLines&) = delete;
  DetailLines& operator=(const DetailLines&) = delete;
  // As hgtest::RecordingDisplay writes them: "Error|Retry limit reached.".
  std::size_t Count(const std::string& line) const {
    const std::vector<std::string> lines = record_->Lines();
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
  }

 private:
  class Display : public HeadlessProgressDisplay {
   public:
    Display(const ProgressDisplaySetup& setup, std::shared_ptr<hgtest::ProgressRecord> record)
        : HeadlessProgressDisplay(setup), shown_(std::move(record)) {}
    void AddDetailLine(const ProgressDetailLine& line, bool separate) override { shown_.AddDetailLine(line, separate); }

   private:
    hgtest::RecordingDisplay shown_;
  };
  std::shared_ptr<hgtest::ProgressRecord> record_ = std::make_shared<hgtest::ProgressRecord>();
};

// A restore's status lines and its end, as the wizard's page is told them.
class RecordingPage : public SilentRestoreStatusPage {
 public:
  void AddStatusLine(const std::string& text, int) override {
    std::lock_guard lock(mutex_);
    lines_.push_back(text);
  }
  void OnRestoreDone(int result) override {
    std::lock_guard lock(mutex_);
    results_.push_back(result);
  }
  std::vector<std::string> Lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  std::vector<int> Results() {
    std::lock_guard lock(mutex_);
    return results_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
  std::vector<int> results_;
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
          // Binary: text files come back byte for byte.
          job.m_pFTP4->m_nTransferMode = 1;
        },
        1, target);
  }

  // Plain copies of the "copies" folder, each file under its own path, into \pub\Copies.
  TaskSetup CopiesTask(PeerFtpServer& server, int retry = 60) {
    TaskSetup setup = ServerTask(server, "\\pub\\Copies", 2, 1, retry);
    const auto serverSettings = setup.change;
    setup.change = [this, serverSettings](CTaskJob& job) {
      serverSettings(job);
      job.m_strSources = "\"" + Windows("copies") + "\\*.*\"";
      job.m_pFolder->m_nFolderNames = 2;
    };
    return setup;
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

TEST_P(FtpRunTest, PlainCopiesOfTwoFoldersGoUpInScanOrderAndComeBackDownloaded) {
  PeerFtpServer server(GetParam());
  if (!server.Start()) GTEST_SKIP() << server.Name() << " is not available";
  server.MakeFolder("Copies");
  WriteSource("../copies/one/x.txt", "first folder\n");
  WriteSource("../copies/one/y.bin", Incompressible(20000));
  WriteSource("../copies/two/z.txt", "second folder\n");
  WriteTask("Copies", CopiesTask(server));
  Run("Copies");
  EXPECT_EQ(Journal().back().status, kHistoryStatusDone) << ProgramLog() << TaskLog("Copies");
  EXPECT_EQ(WorstRunExitStatus(), kExitDone);
  const std::string remote = server.PubFolder() + "/Copies";
  EXPECT_TRUE(Bytes(TreeOf(remote)) == Bytes(TreeOf(Posix("copies"))));
  // One folder after the other, as the scan found them.
  std::vector<std::string> stored;
  for (const std::string& command : server.Commands()) {
    if (command.rfind("STOR", 0) == 0) stored.push_back(command);
  }
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_NE(stored[2].find("z.txt"), std::string::npos) << stored[2];

  ExtractWizardData data;
  FromServer(data, "Copies", "back", 2);
  RecordingPage page;
  data.statusPage = &page;
  Restore(data, "Copies", "Copies");
  EXPECT_TRUE(Restored("Copies")) << ProgramLog();
  EXPECT_TRUE(Bytes(TreeOf(Posix("back"))) == Bytes(TreeOf(Posix("copies"))));
  // The download is the restore: it ends there, without a second pass over the catalog.
  const std::vector<std::string> lines = page.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Restored successfully");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Initializing restore engine"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Initializing download engine"), 1);
  EXPECT_EQ(page.Results(), std::vector<int>{1});
}

// A download that is no archive: the restore after it fails, and the download is still deleted.
TEST_F(FtpRunTest, Kind99RestoreThatFailsAfterTheDownloadStillDeletesIt) {
  PeerFtpServer server(PeerFtpServer::kPyftpdlib);
  if (!server.Start()) GTEST_SKIP() << server.Name() << " is not available";
  server.MakeFolder("Up");
  WriteTask("Up", ServerTask(server, "\\pub\\Up\\Up.zip", 0));
  Run("Up");
  const std::string uploaded = server.PubFolder() + "/Up/Up.zip";
  ASSERT_TRUE(std::filesystem::exists(uploaded)) << ProgramLog();
  hgtest::WriteFile(uploaded, Incompressible(3000));

  ExtractWizardData data;
  FromServer(data, "Up", "out", 99);
  Restore(data, "Up", "Up");
  EXPECT_FALSE(Restored("Up")) << ProgramLog();
  EXPECT_FALSE(std::filesystem::exists(Posix("out/Up.zip")));
}

// A firewall password typed during a run is kept where the next run reads it, a run for the user
// by the system scheduler too: in the user's own settings, never in the machine's, which every
// user reads (a copy an earlier version put there goes).
TEST_F(FtpRunTest, FirewallPasswordTypedInARunIsKeptForTheNextRun) {
  WriteUserMachineString(kProductKey, settings::kFirewallPassword.key, "earlier copy");
  OnFirewallPasswordEntered(std::make_unique<std::string>("wall-pass"));
  for (const int serviceChild : {0, 1}) {
    ServiceChildFlag = serviceChild;
    const CConfigFTP2 firewall(0, 0);
    EXPECT_EQ(firewall.m_strFirewallPassword, "wall-pass") << serviceChild;
    EXPECT_EQ(firewall.m_bFirewallSavePassword, 1) << serviceChild;
  }
  ServiceChildFlag = 0;
  EXPECT_EQ(GetUserMachineString(kProductKey, settings::kFirewallPassword.key, "none"), "none");
}

// "Save Password" off: the login asks, and the password typed with "Save" goes into the task
// script, after a backup and after a restore alike.
TEST_F(FtpRunTest, PasswordTypedAtThePromptIsKeptInTheTaskScript) {
  PeerFtpServer server(PeerFtpServer::kPyftpdlib);
  if (!server.Start()) GTEST_SKIP() << server.Name() << " is not available";
  server.MakeFolder("Up");
  const auto keptPassword = [] {
    CConfigFTP1 kept(0, 0);
    EXPECT_EQ(LoadTaskFtpSettings(MakeTaskScriptPath("Up"), kept, nullptr, nullptr), 1);
    return kept.m_bSavePassword ? kept.m_strPassword : std::string("<not kept>");
  };
  WriteTask("Up", ServerTask(server, "\\pub\\Up\\Up.zip", 0, 0));
  prompter_->AnswerPassword(server.Password(), true);
  Run("Up");
  ASSERT_TRUE(std::filesystem::exists(server.PubFolder() + "/Up/Up.zip")) << ProgramLog();
  EXPECT_EQ(keptPassword(), server.Password());

  WriteTask("Up", ServerTask(server, "\\pub\\Up\\Up.zip", 0, 0));
  ASSERT_EQ(keptPassword(), "<not kept>");
  prompter_->AnswerPassword(server.Password(), true);
  ExtractWizardData data;
  FromServer(data, "Up", "out", 99);
  Restore(data, "Up", "Up");
  EXPECT_TRUE(Restored("Up")) << ProgramLog();
  EXPECT_EQ(keptPassword(), server.Password());
}

// "Save Password" off and nobody to ask: the server refuses the login without a password, and
// the run fails with a task log line that says why.
TEST_F(FtpRunTest, AnUnattendedRunWithoutASavedPasswordFailsAndSaysWhy) {
  PeerFtpServer server(PeerFtpServer::kPyftpdlib);
  if (!server.Start()) GTEST_SKIP() << server.Name() << " is not available";
  server.MakeFolder("Up");
  WriteTask("Up", ServerTask(server, "\\pub\\Up\\Up.zip", 0, 0));
  UnattendedFlag = 1;
  Run("Up");
  UnattendedFlag = 0;
  EXPECT_FALSE(std::filesystem::exists(server.PubFolder() + "/Up/Up.zip"));
  EXPECT_NE(TaskLog("Up").find("wants a password, and a run without a user cannot ask for one"), std::string::npos)
      << TaskLog("Up");
  EXPECT_EQ(WorstRunExitStatus(), kExitRunFailed);
  EXPECT_TRUE(prompter_->Asked().empty());
}

// A server whose first transfer breaks with 426 after the first 4000 bytes.
class FtpRetryTest : public FtpRunTest {
 protected:
  static constexpr long long kBreakAfter = 4000;
  static constexpr const char* kRetryLimitLine = "Error|Retry limit reached.";
  DetailLines details_;
};

TEST_F(FtpRetryTest, BrokenTransferIsRetriedAfterTheWaitAndCompletes) {
  PeerFtpServer server(PeerFtpServer::kPyftpdlib, {.breakAfter = kBreakAfter});
  if (!server.Start()) GTEST_SKIP() << server.Name() << " is not available";
  server.MakeFolder("Up");
  WriteSource("big.bin", Incompressible(300000));
  WriteTask("Up", ServerTask(server, "\\pub\\Up\\Up.zip", 0));
  Run("Up");
  EXPECT_NE(TaskLog("Up").find("Wait...Retrying upload..."), std::string::npos) << TaskLog("Up");
  EXPECT_EQ(details_.Count(kRetryLimitLine), 0u);
  EXPECT_EQ(Journal().back().status, kHistoryStatusDone) << ProgramLog();
  EXPECT_EQ(WorstRunExitStatus(), kExitDone);
  ExtractWizardData data;
  FromServer(data, "Up", "out", 99);
  Restore(data, "Up", "Up");
  EXPECT_TRUE(Bytes(TreeOf(Posix("out/" + posixFolder_.substr(1) + "/src"))) == Bytes(TreeOf(Posix("src"))));
}

// With "Retry" 0 the first failure goes to the transfer report (or, unattended, is given up).
TEST_F(FtpRetryTest, RetryLimitZeroOffersTheReportWhoseCloseFailsTheRun) {
  const struct {
    const char* name;
    std::vector<int> answers;
    int unattended;
    std::size_t reportsShown;
    int exitStatus;
  } cases[] = {
      {"Retry", {platform::IDOK}, 0, 1, kExitDone},
      {"Close", {platform::IDCANCEL}, 0, 1, kExitRunFailed},
      {"Unattended", {}, 1, 0, kExitRunFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetRunExitStatus();
    PeerFtpServer server(PeerFtpServer::kPyftpdlib, {.breakAfter = kBreakAfter});
    if (!server.Start()) GTEST_SKIP() << server.Name() << " is not available";
    server.MakeFolder("Up");
    WriteSource("big.bin", Incompressible(300000));
    const std::string task = std::string("Up") + c.name;
    WriteTask(task, ServerTask(server, "\\pub\\Up\\" + task + ".zip", 0, 1, 0));
    ScriptedReport report(c.answers);
    const std::size_t limitsBefore = details_.Count(kRetryLimitLine);
    UnattendedFlag = c.unattended;
    Run(task);
    UnattendedFlag = 0;
    // The first failure is past the limit: said before the report or the giving up (by the
    // file's transfer and again by the run's retry step).
    EXPECT_GT(details_.Count(kRetryLimitLine), limitsBefore);
    ASSERT_EQ(report.Shown().size(), c.reportsShown);
    if (c.reportsShown > 0) {
      ASSERT_EQ(report.Shown()[0].size(), 1u);
      EXPECT_NE(report.Shown()[0][0].find(task + ".zip"), std::string::npos) << report.Shown()[0][0];
    }
    EXPECT_EQ(WorstRunExitStatus(), c.exitStatus);
    // A broken upload leaves the bytes before the break on the server.
    const std::string remote = server.PubFolder() + "/Up/" + task + ".zip";
    const bool whole = std::filesystem::exists(remote) && std::filesystem::file_size(remote) > kBreakAfter;
    EXPECT_EQ(whole, c.exitStatus == kExitDone);
    // Both logs name the archive by its place on the server: the local one was a working copy
    // that is gone by now.
    if (c.exitStatus != kExitDone) {
      const std::string line = "Not transferred: /pub/Up/" + task + ".zip";
      EXPECT_NE(ProgramLog().find("Backup - " + task + ": " + line), std::string::npos) << ProgramLog();
      EXPECT_NE(TaskLog(task).find(line), std::string::npos) << TaskLog(task);
    }
  }
}

// The archive is downloaded from a server whose first transfer breaks; "Retry" 0 offers the
// report at once, whose Retry resumes the download and whose Close ends the restore unrestored.
TEST_F(FtpRetryTest, BrokenDownloadGoesToTheReportWhoseRetryResumesIt) {
  PeerFtpServer source(PeerFtpServer::kPyftpdlib);
  if (!source.Start()) GTEST_SKIP() << source.Name() << " is not available";
  source.MakeFolder("Up");
  WriteSource("big.bin", Incompressible(300000));
  WriteTask("Up", ServerTask(source, "\\pub\\Up\\Up.zip", 0));
  Run("Up");
  ASSERT_EQ(WorstRunExitStatus(), kExitDone) << ProgramLog();
  for (const int answer : {platform::IDOK, platform::IDCANCEL}) {
    SCOPED_TRACE(answer);
    PeerFtpServer broken(PeerFtpServer::kPyftpdlib, {.breakAfter = kBreakAfter});
    ASSERT_TRUE(broken.Start());
    std::filesystem::copy_file(source.PubFolder() + "/Up/Up.zip", broken.MakeFolder("Up") + "/Up.zip");
    WriteTask("Up", ServerTask(broken, "\\pub\\Up\\Up.zip", 0, 1, 0));
    ScriptedReport report({answer});
    ExtractWizardData data;
    const std::string out = "out" + std::to_string(answer);
    FromServer(data, "Up", out, 99);
    const std::size_t limitsBefore = details_.Count(kRetryLimitLine);
    Restore(data, "Up", "Up");
    EXPECT_GT(details_.Count(kRetryLimitLine), limitsBefore);
    ASSERT_EQ(report.Shown().size(), 1u);
    EXPECT_EQ(report.Shown()[0], std::vector<std::string>{"/pub/Up/Up.zip"});
    const bool restored = Bytes(TreeOf(Posix(out + "/" + posixFolder_.substr(1) + "/src"))) == Bytes(TreeOf(Posix("src")));
    EXPECT_EQ(restored, answer == platform::IDOK);
    // The part that came before the break is no archive: nothing stays under its name.
    EXPECT_FALSE(std::filesystem::exists(Posix(out + "/Up.zip")));
  }
}

// An archive the server no longer has: the download fails at once, and neither an empty file
// nor anything else is left where it was to go.
TEST_F(FtpRetryTest, ArchiveMissingOnTheServerLeavesNoFileNamedLikeIt) {
  PeerFtpServer server(PeerFtpServer::kPyftpdlib);
  if (!server.Start()) GTEST_SKIP() << server.Name() << " is not available";
  server.MakeFolder("Up");
  WriteTask("Up", ServerTask(server, "\\pub\\Up\\Up.zip", 0, 1, 0));
  Run("Up");
  ASSERT_EQ(WorstRunExitStatus(), kExitDone) << ProgramLog();
  std::filesystem::remove(server.PubFolder() + "/Up/Up.zip");
  ScriptedReport report({platform::IDCANCEL});
  ExtractWizardData data;
  FromServer(data, "Up", "gone", 99);
  std::filesystem::create_directories(Posix("gone"));
  Restore(data, "Up", "Up");
  EXPECT_FALSE(Restored("Up"));
  EXPECT_EQ(report.Shown().size(), 1u);
  EXPECT_TRUE(std::filesystem::is_empty(Posix("gone"))) << TreeOf(Posix("gone")).size() << " left";
  EXPECT_NE(ProgramLog().find("Restore - Up: Not transferred: /pub/Up/Up.zip"), std::string::npos) << ProgramLog();
}

// A plain copy the server no longer has: the other files come back, and no empty file stands
// for the missing one at its place.
TEST_F(FtpRetryTest, CopyMissingOnTheServerLeavesNoEmptyFileAtItsPlace) {
  PeerFtpServer server(PeerFtpServer::kPyftpdlib);
  if (!server.Start()) GTEST_SKIP() << server.Name() << " is not available";
  server.MakeFolder("Copies");
  WriteSource("../copies/x.txt", "kept\n");
  WriteSource("../copies/y.txt", "gone from the server\n");
  WriteTask("Copies", CopiesTask(server, 0));
  Run("Copies");
  ASSERT_EQ(WorstRunExitStatus(), kExitDone) << ProgramLog();
  std::filesystem::remove(server.PubFolder() + "/Copies/y.txt");
  ScriptedReport report({platform::IDCANCEL});
  ExtractWizardData data;
  FromServer(data, "Copies", "back", 2);
  Restore(data, "Copies", "Copies");
  EXPECT_FALSE(Restored("Copies"));
  EXPECT_EQ(Bytes(TreeOf(Posix("back"))), (std::map<std::string, std::string>{{"x.txt", "kept\n"}}));
}

// The browser's folder download: the request it sends for a folder below "/pub" downloads that
// folder with the task's login, with its sub-folders or its own files only, and the browser
// hears how it went; a folder that is not there is a failure.
TEST_P(FtpRunTest, BrowsersFolderDownloadTakesTheFolderWithOrWithoutSubFoldersAndTellsTheBrowser) {
  PeerFtpServer server(GetParam());
  if (!server.Start()) GTEST_SKIP() << server.Name() << " is not available";
  const std::string remote = server.MakeFolder("Site");
  hgtest::WriteFile(remote + "/a.txt", "top file\n");
  hgtest::WriteFile(server.MakeFolder("Site/sub/deeper") + "/b.bin", Incompressible(30000));
  // No retries: the missing folder fails at once.
  WriteTask("Site", ServerTask(server, "\\pub\\Site\\Site.zip", 0, 1, 0));
  std::vector<platform::WPARAM> told;
  const platform::HWND browser = platform::CreateMessageTarget(
      [&](platform::HWND, platform::UINT message, platform::WPARAM wParam, platform::LPARAM) -> platform::LRESULT {
        if (message != UM_REMOTE_DOWNLOAD_DONE) return 0;
        told.push_back(wParam);
        return 1;
      });
  const auto download = [&](const std::string& folder, const std::string& local, int keepTree) {
    ExtractWizardData data;
    FillFolderDownloadRequest(data, "/pub", folder, Windows(local), keepTree, MakeTaskScriptPath("Site"), browser);
    const std::size_t before = told.size();
    ASSERT_EQ(StartRestoreRequest(tree_, tree_.GetSafeHwnd(), &data, nullptr), 1);
    ASSERT_TRUE(hgtest::WaitServingQueueUpTo([&] { return told.size() > before && PendingRunCount() == 0; },
                                             std::chrono::seconds(60)))
        << ProgramLog();
  };

  download("Site", "tree", 1);
  download("Site", "flat", 0);
  download("Missing", "none", 1);
  // A task without a login never starts its download, and the browser is still told.
  {
    ExtractWizardData data;
    FillFolderDownloadRequest(data, "/pub", "Site", Windows("unread"), 1, MakeTaskScriptPath("NoSuchTask"), browser);
    const std::size_t before = told.size();
    ASSERT_EQ(StartRestoreRequest(tree_, tree_.GetSafeHwnd(), &data, nullptr), 1);
    ASSERT_TRUE(hgtest::WaitServingQueueUpTo([&] { return told.size() > before && PendingRunCount() == 0; },
                                             std::chrono::seconds(60)));
  }
  platform::DestroyMessageTarget(browser);
  EXPECT_EQ(told, (std::vector<platform::WPARAM>{1, 1, 0, 0}));
  EXPECT_TRUE(Bytes(TreeOf(Posix("tree"))) == Bytes(TreeOf(remote)));
  // Without sub-folders only the folder's own files come.
  EXPECT_TRUE(Bytes(TreeOf(Posix("flat"))) == (std::map<std::string, std::string>{{"a.txt", "top file\n"}}));
}

INSTANTIATE_TEST_SUITE_P(Peers, FtpRunTest, testing::Values(PeerFtpServer::kPyftpdlib, PeerFtpServer::kVsftpd),
                         PeerName);

}  // namespace
}  // namespace harrowg9
