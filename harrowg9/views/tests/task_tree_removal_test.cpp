// Reset and delete of a task through the tree: what goes from the disk and the settings, what a
// run in progress keeps, and that nothing outside the task's own folders is deleted.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "harrowg9/core/message_numbers.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/views/task_tree_view.h"
#include "harrowg9/views/tests/task_tree_fixture.h"
#include "platform/kernel/window_handles.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {
namespace {

namespace fs = std::filesystem;
using test::MakeListing;

class TaskTreeRemovalTest : public test::TaskTreeTest {
 protected:
  void SetUp() override {
    test::TaskTreeTest::SetUp();
    fileList_ = platform::CreateMessageTarget(
        [this](platform::HWND, platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
          if (message == UM_REFRESH_FILE_LIST && wParam == 0 && lParam == 0) ++emptied_;
          return platform::LRESULT{1};
        });
    tree_.SetOutputs({.fileList = fileList_});
  }
  void TearDown() override {
    platform::DestroyMessageTarget(fileList_);
    test::TaskTreeTest::TearDown();
  }
  // A task on disk with its script, tray-menu entry, catalogs and job file, loaded into the tree.
  HTREEITEM LoadTask(const std::string& name, const std::vector<std::string>& catalogs) {
    WriteTask(name, catalogs);
    WriteSettingText(settings::TrayMenuEntry(name), MakeTaskScriptPath(name));
    tree_.LoadAllTasks();
    return tree_.FindTaskItem(name);
  }
  platform::LRESULT Send(platform::UINT message, CCatalogItem* record, platform::LPARAM lParam) {
    return platform::SendMessage(tree_.GetSafeHwnd(), message, reinterpret_cast<platform::WPARAM>(record), lParam);
  }
  bool Exists(const std::string& relative) const { return fs::exists(posixFolder_ + "/" + relative); }
  std::string TrayEntry(const std::string& name) const { return ReadSettingText(settings::TrayMenuEntry(name)); }
  std::vector<std::string> Texts(HTREEITEM parent) const {
    std::vector<std::string> texts;
    for (const HTREEITEM item : tree_.Nodes().Children(parent)) texts.push_back(tree_.Nodes().Text(item));
    return texts;
  }

  platform::HWND fileList_ = 0;
  int emptied_ = 0;
  CharrowgleamTreeView tree_{0};
};

}  // namespace

// A reset while the second catalog is being restored removes the others, reports the busy one
// once and keeps it with the task; deleting waits for the run, then takes everything.
TEST_F(TaskTreeRemovalTest, BusyCatalogStaysWithItsTaskUntilItsRunEnds) {
  const HTREEITEM task = LoadTask("Docs", {"a.zif", "b.zif", "c.zif"});
  CCatalogItem* busy = tree_.GetRecord(tree_.FindCatalogItemByPath(task, "b.zif")).get();
  ASSERT_EQ(Send(UM_TASK_STARTING, busy, kRunRestore), 1);
  const std::string busyText = "The file '" + platform::ToPosixPath(busy->m_strCatalogPath) + "' cannot be removed because it";

  prompter_->AnswerMessageBox(platform::IDOK, busyText);
  EXPECT_EQ(tree_.RemoveTaskCatalogs(task, true), 1);
  EXPECT_EQ(Texts(task), std::vector<std::string>{"b.zif"});
  EXPECT_FALSE(Exists("Sets/Docs/a.zif"));
  EXPECT_TRUE(Exists("Sets/Docs/b.zif"));
  EXPECT_FALSE(Exists("Sets/Docs/c.zif"));
  EXPECT_EQ(prompter_->Asked().size(), 1u);

  prompter_->AnswerMessageBox(platform::IDOK, busyText);
  EXPECT_EQ(tree_.RemoveTaskCatalogs(task, false), 1);
  EXPECT_TRUE(tree_.Nodes().Exists(task));
  EXPECT_TRUE(Exists("Sets/Docs/b.zif"));
  EXPECT_TRUE(Exists("Scripts/" + fs::path(platform::ToPosixPath(MakeTaskScriptPath("Docs"))).filename().string()));
  EXPECT_EQ(TrayEntry("Docs"), MakeTaskScriptPath("Docs"));

  ASSERT_NE(Send(UM_TASK_FINISHED, busy, 0), 0);
  EXPECT_EQ(tree_.RemoveTaskCatalogs(task, false), 1);
  EXPECT_FALSE(tree_.Nodes().Exists(task));
  EXPECT_FALSE(Exists("Sets/Docs"));
  EXPECT_FALSE(fs::exists(platform::ToPosixPath(MakeTaskScriptPath("Docs"))));
  EXPECT_EQ(TrayEntry("Docs"), "");
  EXPECT_EQ(emptied_, 1);  // it was the only task
  EXPECT_EQ(prompter_->Asked().size(), 2u);
}

// A run writing the task's first catalog registers its own record, no node yet: the task counts
// as busy all the same, so reset and delete are greyed and refused and nothing is removed.
TEST_F(TaskTreeRemovalTest, ARunWritingANewCatalogKeepsItsTaskBusy) {
  WriteTask("Docs", {});
  const HTREEITEM other = LoadTask("Mail", {"m.zif"});
  const HTREEITEM task = tree_.FindTaskItem("Docs");
  CCatalogItem run;
  run.Reset();
  run.m_strCatalogPath = MakeBackupSetFilePath("Docs", "Docs.zif");
  ASSERT_EQ(Send(UM_TASK_STARTING, &run, kRunBackup), 1);

  tree_.SetCurrentItem(task);
  EXPECT_FALSE(tree_.IsCommandEnabled(ID_RESET_TASK));
  EXPECT_FALSE(tree_.IsCommandEnabled(ID_DELETE_TASK));
  tree_.SetCurrentItem(other);
  EXPECT_TRUE(tree_.IsCommandEnabled(ID_DELETE_TASK));

  const std::string busyText = "The file '" + platform::ToPosixPath(run.m_strCatalogPath) + "' cannot be removed because it";
  prompter_->AnswerMessageBox(platform::IDOK, busyText);
  EXPECT_EQ(tree_.DeleteTask(task, false), 0);
  prompter_->AnswerMessageBox(platform::IDOK, busyText);
  EXPECT_EQ(tree_.RemoveTaskCatalogs(task, false), 1);
  EXPECT_TRUE(tree_.Nodes().Exists(task));
  EXPECT_TRUE(fs::exists(platform::ToPosixPath(MakeTaskScriptPath("Docs"))));
  EXPECT_EQ(prompter_->Asked().size(), 2u);

  ASSERT_EQ(Send(UM_TASK_FINISHED, &run, 0), 0);
  tree_.SetCurrentItem(task);
  EXPECT_TRUE(tree_.IsCommandEnabled(ID_RESET_TASK));
  EXPECT_EQ(tree_.DeleteTask(task, false), 1);
  EXPECT_FALSE(tree_.Nodes().Exists(task));
}

TEST_F(TaskTreeRemovalTest, DeletingOneTaskLeavesTheOthersAndTheFileList) {
  LoadTask("Mail", {"m.zif"});
  const HTREEITEM docs = LoadTask("Docs", {"a.zif"});
  tree_.SelectItem(tree_.Nodes().Children(docs).front());
  EXPECT_EQ(tree_.RemoveTaskCatalogs(docs, false), 1);
  EXPECT_EQ(Texts(0), std::vector<std::string>{"Mail"});
  EXPECT_EQ(tree_.GetSelectedItem(), tree_.FindTaskItem("Mail"));
  EXPECT_TRUE(Exists("Sets/Mail/m.zif"));
  EXPECT_EQ(TrayEntry("Mail"), MakeTaskScriptPath("Mail"));
  EXPECT_EQ(emptied_, 0);
  EXPECT_TRUE(prompter_->Asked().empty());
}

// A catalog node naming a file outside the task's folder (a damaged job file, a run's record)
// is refused and kept, and so is the task; a plain copy's archive goes only from the task's own
// folder.
TEST_F(TaskTreeRemovalTest, NothingOutsideTheTasksOwnFolderIsDeleted) {
  LoadTask("Mail", {"m.zif"});
  const HTREEITEM docs = LoadTask("Docs", {});
  const HTREEITEM mail = tree_.FindTaskItem("Mail");
  hgtest::WriteFile(posixFolder_ + "/Sets/Docs/copy.zip", "inside");
  hgtest::WriteFile(posixFolder_ + "/Sets/Mail/other.zif", "another task's");
  hgtest::WriteFile(posixFolder_ + "/elsewhere.zip", "outside");
  const struct {
    const char* what;
    std::string catalogPath;
    std::string archivePath;
    bool removed;
  } cases[] = {
      {"another task's file", MakeBackupSetFilePath("Mail", "other.zif"), "", false},
      {"climbing out", Windows("Sets\\Docs\\..\\Mail\\other.zif"), "", false},
      {"plain copy inside", MakeBackupSetFilePath("Docs", "copy.zif"), Windows("Sets\\Docs\\copy.zip"), true},
      {"plain copy elsewhere", MakeBackupSetFilePath("Docs", "far.zif"), Windows("elsewhere.zip"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto listing = MakeListing(c.catalogPath, {{"a.txt"}});
    listing->archiveType = 12;
    listing->archivePath = c.archivePath;
    const HTREEITEM catalog = tree_.AddCatalogItems(*listing, docs);
    ASSERT_NE(catalog, 0u);
    if (!c.removed) prompter_->AnswerMessageBox(platform::IDOK, "could not be removed");
    tree_.RemoveTaskCatalogs(docs, true);
    EXPECT_EQ(tree_.Nodes().Exists(catalog), !c.removed);
    tree_.DeleteTreeItem(catalog);
  }
  EXPECT_TRUE(Exists("Sets/Mail/other.zif"));
  EXPECT_FALSE(Exists("Sets/Docs/copy.zip"));
  EXPECT_TRUE(Exists("elsewhere.zip"));
  EXPECT_TRUE(tree_.Nodes().Exists(mail));
  EXPECT_EQ(tree_.Nodes().Children(mail).size(), 1u);
}

// A task whose name is no single folder of the Backup Set Path deletes no folder at all.
TEST_F(TaskTreeRemovalTest, TaskNamedNoSingleFolderIsRefused) {
  LoadTask("Mail", {"m.zif"});
  for (const char* name : {"..", "Nested\\Deep"}) {
    SCOPED_TRACE(name);
    const HTREEITEM task = tree_.AddTaskItem(name, 0);
    prompter_->AnswerMessageBox(platform::IDOK, "could not be removed");
    EXPECT_EQ(tree_.RemoveTaskCatalogs(task, false), 1);
    EXPECT_TRUE(tree_.Nodes().Exists(task));
  }
  EXPECT_TRUE(Exists("Sets/Mail/m.zif"));
  EXPECT_TRUE(Exists("Scripts"));
}

}  // namespace harrowg9
