/*
 * Checks the file and tree copy helpers on real files in a temporary folder. The fixture keeps
 * that folder in two forms: files are prepared and read back through the POSIX path, while the
 * helpers are given the Windows path. The single-file tests cover read-only targets, progress,
 * failure and cancelling; the tree tests cover which extensions are taken and where the walk has
 * to stop.
 */
#include "common/file_copy_helpers.h"

#include <gtest/gtest.h>

#include "common/path_queries.h"
#include "hgtest/test_root.h"
#include "platform/base/file_attributes.h"
#include "platform/base/path_map.h"
#include "platform/ui/scripted_progress_sink.h"

namespace {

class FileCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    posix_ = hgtest::MakeTempDir("copy");
    folder_ = platform::ToWindowsPath(posix_);
  }
  // Creates the file and returns its Windows path. The relative name is joined unchanged to both
  // forms, so it must be a plain file name; files in sub-folders are written directly through
  // hgtest.
  std::string Write(const std::string& relative, const std::string& bytes) {
    hgtest::WriteFile(posix_ + "/" + relative, bytes);
    return folder_ + "\\" + relative;
  }

  std::string posix_;
  std::string folder_;
};

TEST_F(FileCopyTest, RobustCopyReplacesAReadOnlyTarget) {
  const std::string source = Write("new", "new content");
  const std::string target = Write("old", "old");
  ASSERT_TRUE(platform::SetFileAttributes(target, platform::FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(CopyFileRobust(source, target));
  EXPECT_EQ(hgtest::ReadFile(posix_ + "/old"), "new content");

  // Set again so that the move meets a read-only target too, whatever attributes the copy left
  // behind.
  ASSERT_TRUE(platform::SetFileAttributes(target, platform::FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(MoveFileRobust(source, target));
  EXPECT_EQ(GetPathKind(source), PATH_MISSING);
  EXPECT_FALSE(CopyFileRobust(folder_ + "\\missing", target));
}

TEST_F(FileCopyTest, ItemCopiesReportProgressAndRetry) {
  const std::string source = Write("data.bin", std::string(100000, 'x'));
  platform::ScriptedProgressSink sink;
  CopyContext context;
  context.progress = &sink;
  context.item = 2;
  context.itemCount = 4;
  // The folders a and b don't exist yet; the copy has to create them.
  EXPECT_EQ(CopyItemWithProgress(source, folder_ + "\\a\\b\\data.bin", true, &context), 1);
  EXPECT_EQ(hgtest::ReadFile(posix_ + "/a/b/data.bin").size(), 100000u);
  // The second of four items ends at half of the whole.
  EXPECT_EQ(sink.LastPercent(), 50);

  // For the same missing source, the third argument decides between result 2 and result 0, so
  // callers must not treat every non-zero result as a finished copy.
  EXPECT_EQ(CopyItemWithProgress(folder_ + "\\none", folder_ + "\\t", true, &context), 2);
  EXPECT_EQ(CopyItemWithProgress(folder_ + "\\none", folder_ + "\\t", false, &context), 0);
  // CancelQueries is the number of queries so far, so adding one cancels at the very next query,
  // which falls within the following copy. That copy gives 0 in spite of the true argument, and no
  // partial target remains.
  sink.CancelFromQuery(sink.CancelQueries() + 1);
  EXPECT_EQ(CopyItemWithProgress(source, folder_ + "\\c.bin", true, &context), 0);
  EXPECT_TRUE(context.cancelled);
  EXPECT_EQ(GetPathKind(folder_ + "\\c.bin"), PATH_MISSING);

  // Copying a path onto itself counts as done, even for a folder, and a null context is accepted.
  // A folder given as the source for another target fails.
  EXPECT_EQ(CopyItemWithProgress(folder_ + "\\a", folder_ + "\\a", true, nullptr), 1);
  EXPECT_EQ(CopyItemWithProgress(folder_ + "\\a", source, true, nullptr), 0);
}

TEST_F(FileCopyTest, TreeCopiesTakeTheirExtensionsOnly) {
  Write("catalog.zif", "z");
  // The upper-case extension two folders down shows that the case is ignored and that sub-folders
  // are recreated in the target.
  hgtest::WriteFile(posix_ + "/sub/deeper/other.ZIF", "Z");
  Write("task.hgs", "s");
  Write("task.hgj", "j");
  Write("harrowgleam.his", "h");
  hgtest::WriteFile(posix_ + "/sub/run.log", "l");
  const std::string target = hgtest::MakeTempDir("tree-target");
  const std::string windowsTarget = platform::ToWindowsPath(target);
  EXPECT_EQ(CopyIndexFilesTree(folder_, windowsTarget + "\\index"), 1);
  EXPECT_EQ(hgtest::ReadFile(target + "/index/sub/deeper/other.ZIF"), "Z");
  EXPECT_EQ(GetPathKind(windowsTarget + "\\index\\task.hgs"), PATH_MISSING);
  EXPECT_EQ(CopyTaskScriptFilesTree(folder_, windowsTarget + "\\tasks"), 1);
  EXPECT_EQ(hgtest::ReadFile(target + "/tasks/task.hgj"), "j");
  EXPECT_EQ(CopyJournalAndLogFilesTree(folder_, windowsTarget + "\\logs"), 1);
  EXPECT_EQ(hgtest::ReadFile(target + "/logs/sub/run.log"), "l");
  EXPECT_EQ(GetPathKind(windowsTarget + "\\logs\\catalog.zif"), PATH_MISSING);
}

// Moving a folder into one of its own sub-folders copies what is there once, without descending
// into the copy it is making.
TEST_F(FileCopyTest, TreeCopyIntoItsOwnSubFolderStopsAtTheTarget) {
  Write("run.log", "l");
  hgtest::WriteFile(posix_ + "/sub/old.log", "o");
  // The target ends in a backslash and lies inside the source, so the walk has to recognise it in
  // spite of the different spelling.
  EXPECT_EQ(CopyJournalAndLogFilesTree(folder_, folder_ + "\\Archive\\"), 1);
  EXPECT_EQ(hgtest::ReadFile(posix_ + "/Archive/run.log"), "l");
  EXPECT_EQ(hgtest::ReadFile(posix_ + "/Archive/sub/old.log"), "o");
  EXPECT_EQ(GetPathKind(folder_ + "\\Archive\\Archive"), PATH_MISSING);
}

TEST_F(FileCopyTest, TreeCopyFromAnUnsetFolderCopiesNothing) {
  // An empty source is reported as success, and not even the target folder is created.
  EXPECT_EQ(CopyTaskScriptFilesTree("", folder_ + "\\Scripts"), 1);
  EXPECT_EQ(GetPathKind(folder_ + "\\Scripts"), PATH_MISSING);
}

}  // namespace
