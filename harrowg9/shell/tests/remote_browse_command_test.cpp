// The browse command of the tree on the frame without a display: the browser gets the task's
// login as the task stores it, a password the task does not keep is asked for and lives only in
// memory, and a task without a remote site is told so.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/program_log.h"
#include "harrowg9/core/remote_kinds.h"
#include "harrowg9/ftp/remote_server_browser.h"
#include "harrowg9/shell/main_frame.h"
#include "harrowg9/shell/tests/test_clock.h"
#include "harrowg9/views/tests/task_tree_fixture.h"
#include "harrowg9/wizards/password_dlg.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {
namespace {

struct BrowseCall {
  platform::HWND owner;
  std::string script;
  RemoteServerLogin login;
};

class RemoteBrowseCommand : public test::TaskTreeTest {
 protected:
  void SetUp() override {
    test::TaskTreeTest::SetUp();
    ProgramFileName = "Harrowg9";
    InitProgramLog();
    ASSERT_TRUE(frame_.Create(CreateHeadlessFrameWindow));
    frame_.SetActiveRunCount([] { return 0; });
    previousBrowser_ = SetRemoteServerBrowser(
        [this](platform::HWND owner, const std::string& script, const RemoteServerLogin& login) {
          browsed_.push_back({owner, script, login});
          return platform::IDCANCEL;
        });
    previousPassword_ = CPasswordDlg::SetRunner([this](CPasswordDlg& dialog) {
      ++passwordAsked_;
      if (!typedPassword_) return static_cast<int>(platform::IDCANCEL);
      dialog.m_strPassword = *typedPassword_;
      return static_cast<int>(platform::IDOK);
    });
  }
  void TearDown() override {
    SetRemoteServerBrowser(std::move(previousBrowser_));
    CPasswordDlg::SetRunner(std::move(previousPassword_));
    test::TaskTreeTest::TearDown();
  }

  // An FTP task with one catalog; the password is kept when `savePassword` is set.
  void WriteFtpTask(const std::string& name, int savePassword, int passive) {
    CTaskJob job;
    job.Reset();
    job.CreatePages();
    job.m_strSources = "\"C:\\Data\"";
    job.m_nRemoteKind = kRemoteKindFtp;
    job.m_pFTP1->m_strHost = "127.0.0.1";
    job.m_pFTP1->m_strLogon = "ann";
    job.m_pFTP1->m_strPassword = savePassword ? "kept-pw" : "";
    job.m_pFTP1->m_bSavePassword = savePassword;
    job.m_pFTP1->m_nPort = 2121;
    job.m_pFTP1->m_bPassive = passive;
    ASSERT_EQ(WriteTaskScript(MakeTaskScriptPath(name), job, "D:\\Backups\\" + name + ".zip"), 1);
    std::filesystem::create_directories(posixFolder_ + "/Sets/" + name);
    WriteCatalog(name, "c.zif");
    WriteJobFile(name, "c.zif|");
  }
  void BrowseFrom(platform::HTREEITEM item) {
    frame_.WindowProc(UM_SELECT_TREE_ITEM, 0, item);
    frame_.WindowProc(platform::WM_COMMAND, ID_BROWSE_REMOTE_SERVER, 0);
  }
  platform::HTREEITEM Task(const std::string& name) { return frame_.TreeView().FindTaskItem(name); }

  TestClock clock_;
  CMainFrame frame_{clock_};
  std::vector<BrowseCall> browsed_;
  int passwordAsked_ = 0;
  std::optional<std::string> typedPassword_;
  RemoteServerBrowser previousBrowser_;
  CPasswordDlg::Runner previousPassword_;
};

// From the task or from one of its catalogs: the task's script and its login, passive flag
// included, with the stored password and no question.
TEST_F(RemoteBrowseCommand, KeptPasswordGoesToTheBrowserWithTheTasksLogin) {
  WriteFtpTask("Site", 1, 1);
  WriteFtpTask("Active", 1, 0);
  frame_.TreeView().LoadAllTasks();
  const platform::HTREEITEM catalog = frame_.TreeView().FindCatalogItemByPath(Task("Site"), "c.zif");
  ASSERT_NE(catalog, 0u);
  BrowseFrom(Task("Site"));
  BrowseFrom(catalog);
  BrowseFrom(Task("Active"));
  ASSERT_EQ(browsed_.size(), 3u);
  for (const BrowseCall& call : browsed_) {
    EXPECT_EQ(call.owner, frame_.GetSafeHwnd());
    EXPECT_EQ(call.login.host, "127.0.0.1");
    EXPECT_EQ(call.login.user, "ann");
    EXPECT_EQ(call.login.password, "kept-pw");
    EXPECT_EQ(call.login.port, 2121);
  }
  EXPECT_EQ(browsed_[0].script, MakeTaskScriptPath("Site"));
  EXPECT_EQ(browsed_[1].script, MakeTaskScriptPath("Site"));
  EXPECT_EQ(browsed_[0].login.passive, 1);
  EXPECT_EQ(browsed_[2].script, MakeTaskScriptPath("Active"));
  EXPECT_EQ(browsed_[2].login.passive, 0);
  EXPECT_EQ(passwordAsked_, 0);
  EXPECT_TRUE(prompter_->Asked().empty());
}

// A password the task does not keep is asked for each browse; Cancel shows no browser, and
// what was typed is found in no file: not in the profile, the logs or the task.
TEST_F(RemoteBrowseCommand, MissingPasswordIsAskedAndWrittenNowhere) {
  WriteFtpTask("Site", 0, 1);
  frame_.TreeView().LoadAllTasks();
  BrowseFrom(Task("Site"));
  EXPECT_EQ(passwordAsked_, 1);
  EXPECT_TRUE(browsed_.empty());

  const std::string typed = "typed-Secret-7731";
  typedPassword_ = typed;
  BrowseFrom(Task("Site"));
  EXPECT_EQ(passwordAsked_, 2);
  ASSERT_EQ(browsed_.size(), 1u);
  EXPECT_EQ(browsed_[0].login.password, typed);
  EXPECT_EQ(browsed_[0].login.user, "ann");
  for (const auto& file : std::filesystem::recursive_directory_iterator(hgtest::Root())) {
    if (!file.is_regular_file()) continue;
    EXPECT_EQ(hgtest::ReadFile(file.path().string()).find(typed), std::string::npos) << file.path();
  }
}

TEST_F(RemoteBrowseCommand, TaskWithoutARemoteSiteIsToldSoAndNothingIsShown) {
  WriteTask("Local", {"l.zif"});
  frame_.TreeView().LoadAllTasks();
  prompter_->AnswerMessageBox(platform::IDOK, "This task is not an online backup task.");
  BrowseFrom(Task("Local"));
  EXPECT_EQ(prompter_->PendingAnswers(), 0u);
  const auto asked = prompter_->Asked();
  ASSERT_EQ(asked.size(), 1u);
  const auto* box = std::get_if<platform::MessageBoxRequest>(&asked[0].request);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->type & platform::MB_ICONERROR, platform::MB_ICONERROR);
  EXPECT_EQ(passwordAsked_, 0);
  EXPECT_TRUE(browsed_.empty());
}

}  // namespace
}  // namespace harrowg9
