// The progress of plain copies as the copy routine reports it: the item's share of the overall
// bar, the volume copy's jump to the end of its item, and the user's cancel stopping the copy.
#include <gtest/gtest.h>

#include <filesystem>

#include "backup_fixture.h"
#include "harrowg9/engine/copy_backup_item.h"
#include "platform/base/file_operations.h"

namespace harrowg9 {
namespace {

class CopyProgressTest : public BackupTest {
 protected:
  void SetUp() override {
    BackupTest::SetUp();
    copy_.progress = progress_.get();
    copy_.item = 2;
    copy_.itemCount = 4;
  }
  CopyProgressContext copy_;
};

TEST_F(CopyProgressTest, FileCopiesFillTheirShareAndVolumeCopiesJumpToTheItemsEnd) {
  EXPECT_EQ(CopyProgressRoutine(&copy_, 200, 100), platform::PROGRESS_CONTINUE);
  EXPECT_EQ(shown_->fileBars.back(), 50);
  EXPECT_EQ(shown_->totalBars.back(), 37);  // 25 for the first item, half of the second's 25
  EXPECT_EQ(VolumeCopyProgressRoutine(&copy_, 200, 100), platform::PROGRESS_CONTINUE);
  EXPECT_EQ(shown_->totalBars.back(), 50);
  // Sizes past 4 GiB keep their percentage.
  EXPECT_EQ(CopyProgressRoutine(&copy_, 6ull << 30, 3ull << 30), platform::PROGRESS_CONTINUE);
  EXPECT_EQ(shown_->fileBars.back(), 50);
  // No total, no progress window or no context: nothing to show, and the copy goes on.
  const std::size_t shown = shown_->fileBars.size();
  EXPECT_EQ(CopyProgressRoutine(&copy_, 0, 0), platform::PROGRESS_CONTINUE);
  EXPECT_EQ(CopyProgressRoutine(nullptr, 10, 5), platform::PROGRESS_CONTINUE);
  EXPECT_EQ(shown_->fileBars.size(), shown);
}

TEST_F(CopyProgressTest, CancelStopsTheCopyAndLeavesNoPartialFile) {
  const std::string source = MakeFile("big.bin", std::string(3 << 20, 'x'));
  std::filesystem::create_directories(Posix("out"));
  progress_->OnCancel();
  EXPECT_EQ(CopyProgressRoutine(&copy_, 10, 5), platform::PROGRESS_CANCEL);
  EXPECT_TRUE(copy_.cancel);
  copy_.cancel = false;
  job_.m_run.copyProgress = &copy_;
  EXPECT_FALSE(CopyFileForBackup(source, Windows("out\\big.bin"), job_));
  EXPECT_TRUE(copy_.cancel);
  job_.m_run.copyProgress = nullptr;
  EXPECT_TRUE(std::filesystem::is_empty(Posix("out")));
}

}  // namespace
}  // namespace harrowg9
