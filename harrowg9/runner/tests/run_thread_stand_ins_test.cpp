// The stand-in runs: a backup registers its task's last catalog (or a record of its own) with
// the tree through the main window, stays while the test root holds runs, and ends as a run
// ends, leaving nothing counted.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "harrowg9/runner/run_task_script.h"
#include "harrowg9/runner/run_thread_stand_ins.h"
#include "harrowg9/runner/tests/run_starts_fixture.h"
#include "harrowg9/runner/tests/shared/progress_scenario.h"
#include "platform/base/state_root.h"

namespace harrowg9 {
namespace {

class StandInRunTest : public test::RunStartTest {
 protected:
  void SetUp() override {
    RunStartTest::SetUp();
    SetRunThreadFactory(MakeRunThreadStandIns());
    // Keeps a running total for each kind and the highest total reached: two starts and two ends
    // leave 0 in `counted_` and 2 in `most_`.
    tree_.SetRunCounter([this](int kind, int delta) {
      counted_[kind] += delta;
      if (counted_[kind] > most_) most_ = counted_[kind];
    });
  }
  void TearDown() override {
    // Releases the runs even when a test stopped at a failed assertion; removing a file that is
    // already gone does no harm.
    std::filesystem::remove(holdFile_);
    RunStartTest::TearDown();
  }
  bool LogHas(const std::string& text) {
    return hgtest::WaitServingQueue([&] { return ProgramLog().find(text) != std::string::npos; });
  }

  const std::string holdFile_ = platform::StateRoot() + "/hold-runs";
  std::map<int, int> counted_;
  int most_ = 0;
};

}  // namespace

TEST_F(StandInRunTest, BackupRegistersItsTaskAndEndsAsARunEnds) {
  WriteScript("Docs");
  WriteScript("Weekly", {2, 0});
  WriteCatalog("Weekly", "Weekly.zif");
  WriteJobFile("Weekly", "Weekly.zif|", MakeBackupSetFilePath("Weekly", "Weekly.zif"));
  std::filesystem::create_directories(posixFolder_ + "/Sets/Docs");
  tree_.LoadAllTasks();
  // Must exist before the first start, or a run could end before the checks on busy items.
  hgtest::WriteFile(holdFile_, "");

  ASSERT_EQ(RunTaskScript(tree_, tree_.GetSafeHwnd(), "Docs.hgs", 0, 0, 0, PendingRunToken()), 1);
  ASSERT_EQ(RunTaskScript(tree_, tree_.GetSafeHwnd(), "Weekly.hgs", 0, 0, 0, PendingRunToken()), 1);
  ASSERT_TRUE(LogHas("Backup - Docs is registered, but backup runs are not available yet"));
  ASSERT_TRUE(LogHas("Backup - Weekly is registered"));
  EXPECT_EQ(counted_[kRunBackup], 2);
  EXPECT_TRUE(tree_.IsCatalogItemBusy(tree_.FindCatalogItemByPath(tree_.FindTaskItem("Weekly"), "Weekly.zif")));
  EXPECT_NE(tree_.BusyList().find(MakeCatalogFilePath("Docs", "Docs")), std::string::npos);

  std::filesystem::remove(holdFile_);
  ASSERT_TRUE(LogHas("Backup - Docs has ended"));
  ASSERT_TRUE(LogHas("Backup - Weekly has ended"));
  // The count has its own wait, so the test does not rely on it having dropped by the time the log
  // line appears.
  ASSERT_TRUE(hgtest::WaitServingQueue([&] { return counted_[kRunBackup] == 0; }));
  EXPECT_EQ(most_, 2);
  EXPECT_EQ(tree_.BusyList(), "");
}

}  // namespace harrowg9
