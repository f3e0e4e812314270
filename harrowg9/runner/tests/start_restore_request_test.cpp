// Starting a restore: a busy task refuses, the remote-server browser's request (no task) never
// asks the tree, and the hand-over moves the attached-file block out of the wizard's record.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "harrowg9/runner/extract_wizard_data.h"
#include "harrowg9/runner/start_restore_request.h"
#include "harrowg9/runner/tests/run_starts_fixture.h"

namespace harrowg9 {
namespace {

class StartRestoreRequestTest : public test::RunStartTest {
 protected:
  void SetUp() override {
    RunStartTest::SetUp();
    tree_.SetRunCounter([this](int kind, int delta) { counted_[kind] += delta; });
    data_.Reset();
  }
  int Start(CCatalogItem* task) { return StartRestoreRequest(tree_, 0, &data_, task); }

  ExtractWizardData data_;
  std::map<int, int> counted_;
};

}  // namespace

TEST_F(StartRestoreRequestTest, BusyTaskIsRefusedWithoutAThread) {
  CCatalogItem* task = tree_.GetRecord(tree_.AddTaskItem("Docs", 0)).get();
  data_.taskName = "Docs";
  ASSERT_EQ(Start(task), 1);
  EXPECT_EQ(task->m_nRunKind, kRunRestore);
  EXPECT_EQ(counted_[kRunRestore], 1);

  prompter_->AnswerMessageBox(platform::IDOK, "Task 'Docs' is busy.  Please try later.");
  EXPECT_EQ(Start(task), 0);
  EXPECT_EQ(prompter_->PendingAnswers(), 0u);
  EXPECT_EQ(counted_[kRunRestore], 1);
  EXPECT_EQ(StartedOnce(1).size(), 1u);
}

TEST_F(StartRestoreRequestTest, BrowsersRequestNeverAsksTheTree) {
  data_.restoreKind = 98;
  data_.targetFolder = "C:\\Downloads";
  EXPECT_EQ(StartRestoreRequest(tree_, 0, &data_, nullptr), 1);
  const std::vector<test::StartedRun> runs = StartedOnce(1);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].node, nullptr);
  EXPECT_EQ(runs[0].targetFolder, "C:\\Downloads");
  EXPECT_TRUE(counted_.empty());
  EXPECT_EQ(tree_.BusyList(), "");
}

// The block belongs to the run from the first hand-over on; the next session hands over none.
// A folder map goes along only while dynamic folders are on; the task name only when there is one.
TEST_F(StartRestoreRequestTest, HandOverMovesTheAttachedBlockAndCopiesTheRest) {
  data_.attachedFileBlockSize = 16;
  data_.attachedFileBlock = platform::GlobalAlloc(platform::GHND, 16);
  data_.taskName = "Docs";
  data_.folderMap = std::make_unique<FolderMap>(FolderMap{{"C:\\Old", "C:\\New"}});
  data_.dynamicFolders = 1;
  ASSERT_EQ(Start(nullptr), 1);
  EXPECT_EQ(data_.attachedFileBlockSize, 0);
  EXPECT_EQ(data_.attachedFileBlock, nullptr);

  data_.dynamicFolders = 0;
  data_.taskName.clear();
  ASSERT_EQ(Start(nullptr), 1);
  const std::vector<test::StartedRun> runs = StartedOnce(2);
  ASSERT_EQ(runs.size(), 2u);
  const auto& first = runs[0].attachedFileBlock ? runs[0] : runs[1];
  const auto& second = runs[0].attachedFileBlock ? runs[1] : runs[0];
  EXPECT_EQ(first.attachedFileBlockSize, 16);
  EXPECT_TRUE(first.folderMap);
  EXPECT_EQ(first.taskName, "Docs");
  EXPECT_EQ(second.attachedFileBlockSize, 0);
  EXPECT_FALSE(second.attachedFileBlock);
  EXPECT_FALSE(second.folderMap);
  EXPECT_EQ(second.taskName, "");
}

}  // namespace harrowg9
