#include "platform/process/shell_file_operation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "hgtest/test_root.h"
#include "platform/base/last_error.h"
#include "platform/base/path_map.h"
#include "platform/process/shell_path_list.h"
#include "platform/process/shell_trash.h"
#include "platform/ui/scripted_prompter.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class ShellFileOperationTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = hgtest::MakeTempDir("fileop");
    prompter_ = std::make_shared<ScriptedPrompter>([](const std::string& m) { ADD_FAILURE() << m; });
    scope_ = std::make_unique<ScopedPrompter>(prompter_);
  }

  std::string Win(const std::string& relative) const { return ToWindowsPath(dir_ + "/" + relative); }
  std::string Posix(const std::string& relative) const { return dir_ + "/" + relative; }

  int Run(UINT function, std::vector<std::string> from, std::vector<std::string> to, WORD flags) {
    op_ = SHFILEOPSTRUCT{};
    op_.wFunc = function;
    op_.pFrom = JoinPathList(from);
    op_.pTo = to.empty() ? std::string() : JoinPathList(to);
    op_.fFlags = flags;
    return SHFileOperation(op_);
  }

  static constexpr WORD kQuiet = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_NOCONFIRMMKDIR;
  std::string dir_;
  std::shared_ptr<ScriptedPrompter> prompter_;
  std::unique_ptr<ScopedPrompter> scope_;
  SHFILEOPSTRUCT op_;
};

TEST_F(ShellFileOperationTest, CopiesFilesAndFoldersIntoAFolderKeepingTimes) {
  hgtest::WriteFile(Posix("src/a.txt"), "a");
  hgtest::WriteFile(Posix("src/sub/b.txt"), "b");
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(48);
  fs::last_write_time(Posix("src/a.txt"), old);

  ASSERT_EQ(Run(FO_COPY, {Win("src/a.txt"), Win("src/sub")}, {Win("dst")}, kQuiet), 0);
  EXPECT_EQ(hgtest::ReadFile(Posix("dst/a.txt")), "a");
  EXPECT_EQ(hgtest::ReadFile(Posix("dst/sub/b.txt")), "b");
  EXPECT_EQ(fs::last_write_time(Posix("dst/a.txt")), old);
  EXPECT_TRUE(fs::exists(Posix("src/a.txt")));
  EXPECT_FALSE(op_.fAnyOperationsAborted);
  // Temporary copies never stay behind.
  for (const auto& entry : fs::recursive_directory_iterator(Posix("dst")))
    EXPECT_EQ(entry.path().filename().string().rfind(".hg-copy-", 0), std::string::npos) << entry.path();
}

TEST_F(ShellFileOperationTest, WildcardsAndPairedTargets) {
  hgtest::WriteFile(Posix("src/one.LOG"), "1");
  hgtest::WriteFile(Posix("src/two.log"), "2");
  hgtest::WriteFile(Posix("src/noext"), "3");
  fs::create_directories(Posix("src/folder"));

  ASSERT_EQ(Run(FO_COPY, {Win("src/*.log")}, {Win("logs")}, kQuiet), 0);
  EXPECT_TRUE(fs::exists(Posix("logs/one.LOG"))) << "wildcards ignore case";
  EXPECT_TRUE(fs::exists(Posix("logs/two.log")));
  EXPECT_FALSE(fs::exists(Posix("logs/noext")));

  ASSERT_EQ(Run(FO_COPY, {Win("src/*.*")}, {Win("files")}, kQuiet | FOF_FILESONLY), 0);
  EXPECT_TRUE(fs::exists(Posix("files/noext"))) << "*.* also matches names without a dot";
  EXPECT_FALSE(fs::exists(Posix("files/folder")));

  ASSERT_EQ(Run(FO_COPY, {Win("src/one.LOG"), Win("src/noext")}, {Win("p/x.log"), Win("q/y")},
                kQuiet | FOF_MULTIDESTFILES),
            0);
  EXPECT_EQ(hgtest::ReadFile(Posix("p/x.log")), "1");
  EXPECT_EQ(hgtest::ReadFile(Posix("q/y")), "3");
  EXPECT_EQ(Run(FO_COPY, {Win("src/one.LOG"), Win("src/noext")}, {Win("p/z")}, kQuiet | FOF_MULTIDESTFILES),
            int(ERROR_INVALID_PARAMETER));
}

TEST_F(ShellFileOperationTest, MoveRenameAndDelete) {
  hgtest::WriteFile(Posix("a.txt"), "a");
  hgtest::WriteFile(Posix("tree/x/y"), "y");
  ASSERT_EQ(Run(FO_MOVE, {Win("a.txt")}, {Win("moved.txt")}, kQuiet), 0);
  EXPECT_FALSE(fs::exists(Posix("a.txt")));
  EXPECT_EQ(hgtest::ReadFile(Posix("moved.txt")), "a");

  ASSERT_EQ(Run(FO_RENAME, {Win("moved.txt")}, {Win("renamed.txt")}, kQuiet), 0);
  EXPECT_TRUE(fs::exists(Posix("renamed.txt")));
  hgtest::WriteFile(Posix("other.txt"), "o");
  EXPECT_EQ(Run(FO_RENAME, {Win("other.txt")}, {Win("renamed.txt")}, kQuiet), int(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(hgtest::ReadFile(Posix("renamed.txt")), "a");

  ASSERT_EQ(Run(FO_DELETE, {Win("tree"), Win("renamed.txt")}, {}, kQuiet), 0);
  EXPECT_FALSE(fs::exists(Posix("tree")));
  EXPECT_FALSE(fs::exists(Posix("renamed.txt")));
  EXPECT_EQ(Run(FO_DELETE, {Win("tree")}, {}, kQuiet), int(ERROR_FILE_NOT_FOUND));
}

TEST_F(ShellFileOperationTest, DeleteWithUndoGoesToTheTrash) {
  hgtest::WriteFile(Posix("keep-me.doc"), "doc");
  ASSERT_EQ(Run(FO_DELETE, {Win("keep-me.doc")}, {}, kQuiet | FOF_ALLOWUNDO), 0);
  EXPECT_FALSE(fs::exists(Posix("keep-me.doc")));
  EXPECT_EQ(hgtest::ReadFile(HomeTrashFolder() + "/files/keep-me.doc"), "doc");
}

TEST_F(ShellFileOperationTest, ConfirmationsGoThroughThePrompter) {
  hgtest::WriteFile(Posix("a"), "a");
  hgtest::WriteFile(Posix("b"), "b");
  prompter_->AnswerMessageBox(IDNO, "permanently delete these 2 items");
  ASSERT_EQ(Run(FO_DELETE, {Win("a"), Win("b")}, {}, FOF_SILENT), 0);
  EXPECT_TRUE(op_.fAnyOperationsAborted);
  EXPECT_TRUE(fs::exists(Posix("a")));

  // Replacing: No skips the one file, Yes replaces the next.
  hgtest::WriteFile(Posix("dst/a"), "old a");
  hgtest::WriteFile(Posix("dst/b"), "old b");
  prompter_->AnswerMessageBox(IDNO, "\"a\" already exists");
  prompter_->AnswerMessageBox(IDYES, "\"b\" already exists");
  ASSERT_EQ(Run(FO_COPY, {Win("a"), Win("b")}, {Win("dst")}, FOF_SILENT), 0);
  EXPECT_EQ(hgtest::ReadFile(Posix("dst/a")), "old a");
  EXPECT_EQ(hgtest::ReadFile(Posix("dst/b")), "b");

  // Cancel stops the operation.
  prompter_->AnswerMessageBox(IDCANCEL);
  ASSERT_EQ(Run(FO_MOVE, {Win("a"), Win("b")}, {Win("dst")}, FOF_SILENT), 0);
  EXPECT_TRUE(op_.fAnyOperationsAborted);
  EXPECT_TRUE(fs::exists(Posix("a")));

  // Without FOF_NOERRORUI a failure is shown.
  prompter_->AnswerMessageBox(IDOK, "Cannot delete \"missing\"");
  EXPECT_EQ(Run(FO_DELETE, {Win("missing")}, {}, FOF_NOCONFIRMATION), int(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(prompter_->PendingAnswers(), 0u);
}

TEST_F(ShellFileOperationTest, RefusesToRemoveRootsHomesAndCopyIntoItself) {
  EXPECT_EQ(Run(FO_DELETE, {"C:\\"}, {}, kQuiet), int(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Run(FO_DELETE, {ToWindowsPath(std::getenv("HOME"))}, {}, kQuiet), int(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Run(FO_DELETE, {ToWindowsPath(hgtest::Root())}, {}, kQuiet), int(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(fs::is_directory(std::getenv("HOME")));

  hgtest::WriteFile(Posix("loop/f"), "f");
  EXPECT_EQ(Run(FO_COPY, {Win("loop")}, {Win("loop/inner")}, kQuiet), int(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(fs::exists(Posix("loop/inner")));
  EXPECT_EQ(Run(FO_COPY, {Win("loop")}, {}, kQuiet), int(ERROR_INVALID_PARAMETER));
}

}  // namespace
}  // namespace platform
