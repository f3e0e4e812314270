// Freeing a job: what it held goes, and what outlives it (the working folder) is handed on.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "task_fixture.h"

namespace harrowg9 {
namespace {

using TaskJobTest = TaskTest;

TEST_F(TaskJobTest, FreeingAJobLetsGoOfItsProgressWindowAndHandsOnItsWorkingFolder) {
  // The progress window's type lives above the task model: a stand-in owner shows the release.
  auto progressOwner = std::make_shared<int>(0);
  const std::weak_ptr<int> progressAlive = progressOwner;
  auto job = NewJob();
  job->m_run.progressWindow = std::shared_ptr<CDoubleProgress>(progressOwner, nullptr);
  progressOwner.reset();
  job->m_run.nameMap = std::make_unique<std::unordered_map<std::string, std::string>>();
  job->m_run.workingFolder = Path("Work 1");

  FreeTaskJobListing(std::move(job));

  EXPECT_TRUE(progressAlive.expired());
  const std::vector<std::string> temporary = TemporaryFolders();
  EXPECT_NE(std::find(temporary.begin(), temporary.end(), Path("Work 1")), temporary.end());
}

TEST_F(TaskJobTest, AJobWithoutWorkingFolderLeavesNoTemporaryFolder) {
  const std::size_t before = TemporaryFolders().size();
  FreeTaskJobListing(NewJob());
  FreeTaskJobListing(nullptr);
  EXPECT_EQ(TemporaryFolders().size(), before);
}

}  // namespace
}  // namespace harrowg9
