/*
 * Runs copy, move, rename and delete operations on real files in a fresh temporary folder and
 * checks the return code, the abort flag and what is left on disk. Each test goes through Run,
 * which builds the operation from path lists and keeps it for inspection afterwards. A scripted
 * prompter answers the questions, and one that was not expected fails the test. Two tests break
 * copies off, one by injected write errors and one by killing the copying process, to show that a
 * target is complete or untouched.
 */
#include "platform/process/shell_file_operation.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

#include "hgtest/test_root.h"
#include "platform/base/atomic_file.h"
#include "platform/base/last_error.h"
#include "platform/base/path_map.h"
#include "platform/process/shell_path_list.h"
#include "platform/process/shell_trash.h"
#include "platform/ui/scripted_prompter.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// The temporaries of copies (finished or not) in a folder.
std::vector<std::string> CopyTemporaries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().starts_with(".hg-copy-")) names.push_back(entry.path().filename());
  return names;
}

// Without the i / 251 term the bytes would repeat every 256 positions, and a piece written at a
// wrong offset could still compare equal. With seed 7, index 251 gives (1757 + 1) & 0xFF = 222.
std::string Pattern(std::size_t size, int seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * seed + i / 251) & 0xFF);
  return bytes;
}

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
    // Starts from an empty structure so that the abort flag of an earlier run cannot be mistaken
    // for this one's. It is a member because tests read that flag after the call.
    op_ = SHFILEOPSTRUCT{};
    op_.wFunc = function;
    op_.pFrom = JoinPathList(from);
    // No target is passed as an empty string instead of a joined empty list, which is how deletes
    // and the copy without a target are requested.
    op_.pTo = to.empty() ? std::string() : JoinPathList(to);
    op_.fFlags = flags;
    return SHFileOperation(op_);
  }

  // With these flags no question or error box is expected, so a box that appears anyway fails the
  // test through the prompter's callback.
  static constexpr WORD kQuiet = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_NOCONFIRMMKDIR;
  std::string dir_;
  std::shared_ptr<ScriptedPrompter> prompter_;
  // Declared after prompter_, so it is destroyed before it.
  std::unique_ptr<ScopedPrompter> scope_;
  SHFILEOPSTRUCT op_;
};

TEST_F(ShellFileOperationTest, CopiesFilesAndFoldersIntoAFolderKeepingTimes) {
  hgtest::WriteFile(Posix("src/a.txt"), "a");
  hgtest::WriteFile(Posix("src/sub/b.txt"), "b");
  // Two days back, so that a copy stamped with the current time cannot match by chance.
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

// The failing device cuts the copy at every byte of a small file and around the pieces of a
// large one, to a new name and over an old file: the error comes back, the new name stays free,
// the old file keeps its content and no temporary is left.
TEST_F(ShellFileOperationTest, ACopyFailingAtAnyByteLeavesNoPartialTargetAndNoTemporary) {
  struct Failure {
    int error;
    DWORD expected;
  };
  const Failure failures[] = {{ENOSPC, ERROR_DISK_FULL}, {EIO, ERROR_WRITE_FAULT}};
  const std::size_t piece = 1 << 20;
  struct Source {
    std::string bytes;
    std::vector<std::size_t> cuts;
  };
  std::vector<Source> sources(2);
  sources[0].bytes = Pattern(700, 7);
  // Cuts run from 0 to 699. A cut at 700, the full size, is left out because the whole file would
  // have been written by then.
  for (std::size_t cut = 0; cut < sources[0].bytes.size(); ++cut) sources[0].cuts.push_back(cut);
  sources[1].bytes = Pattern(2 * piece + 123, 11);
  // The cuts sit just before, on and just after a piece boundary; the last, 2 * piece + 122, is
  // one byte short of the whole file.
  sources[1].cuts = {0, piece - 1, piece, piece + 1, 2 * piece, 2 * piece + 122};
  hgtest::WriteFile(Posix("dst/old.bin"), "old content");
  for (const Source& source : sources) {
    hgtest::WriteFile(Posix("src/data.bin"), source.bytes);
    for (const std::size_t cut : source.cuts) {
      for (const char* target : {"dst/new.bin", "dst/old.bin"}) {
        // Even cuts fail with a full disk and odd ones with an I/O error, so both error mappings
        // are covered without doubling the runs.
        const Failure& failure = failures[cut % 2];
        SCOPED_TRACE(std::string(target) + " cut at " + std::to_string(cut) + " of " +
                     std::to_string(source.bytes.size()));
        SetWriteFailureForTests(cut, failure.error);
        const int result = Run(FO_COPY, {Win("src/data.bin")}, {Win(target)}, kQuiet);
        // Cleared before the assertions, since a fatal one leaves the test at once and would keep
        // the failure armed for later writes.
        ClearWriteFailureForTests();
        ASSERT_EQ(result, int(failure.expected));
        ASSERT_FALSE(fs::exists(Posix("dst/new.bin")));
        ASSERT_EQ(hgtest::ReadFile(Posix("dst/old.bin")), "old content");
        ASSERT_EQ(CopyTemporaries(Posix("dst")), std::vector<std::string>{});
      }
    }
    // The same copy without the injected failure succeeds, which shows that nothing else made the
    // earlier ones fail.
    ASSERT_EQ(Run(FO_COPY, {Win("src/data.bin")}, {Win("dst/new.bin")}, kQuiet), 0);
    EXPECT_EQ(hgtest::ReadFile(Posix("dst/new.bin")), source.bytes);
    // Removed because the rounds for the next source assert that this name does not exist.
    fs::remove(Posix("dst/new.bin"));
  }
}

// A child copies two versions over one target in turn and is killed (SIGKILL) as soon as a
// temporary shows a copy under way. The target is then one of the two complete versions, and
// the next copy to it leaves no temporary of the dead copier behind.
TEST_F(ShellFileOperationTest, ACopyKilledHalfWayLeavesNoTemporaryAfterTheNextCopy) {
  constexpr int kTrials = 30;
  // The versions differ in size as well as content, 3 MiB and 2 MiB, so a mixture of them equals
  // neither.
  const std::string versions[2] = {Pattern(3 << 20, 3), Pattern(2 << 20, 5)};
  hgtest::WriteFile(Posix("src/v0"), versions[0]);
  hgtest::WriteFile(Posix("src/v1"), versions[1]);
  hgtest::WriteFile(Posix("dst/data.bin"), versions[0]);
  int leftBehind = 0;
  for (int trial = 0; trial < kTrials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child loops until it is killed, switching versions with the xor. It leaves by _exit(1)
    // if a copy fails, so it never returns into the test framework or runs the parent's cleanup a
    // second time.
    if (child == 0) {
      for (int version = trial % 2;; version ^= 1)
        if (Run(FO_COPY, {Win("src/v" + std::to_string(version))}, {Win("dst/data.bin")}, kQuiet) != 0) _exit(1);
    }
    const bool underWay = hgtest::WaitUntil([&] { return !CopyTemporaries(Posix("dst")).empty(); });
    // Killed and reaped before the result of the wait is asserted; otherwise a failed assertion
    // would leave a child that copies forever.
    kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ASSERT_TRUE(underWay);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the copier stopped on its own";
    const std::string stored = hgtest::ReadFile(Posix("dst/data.bin"));
    ASSERT_TRUE(stored == versions[0] || stored == versions[1]) << "a torn target of " << stored.size() << " bytes";
    // A kill may also land just after a copy has finished, so a leftover is counted instead of
    // demanded in every trial. The check after the loop needs at least one, or the cleanup would
    // not have been tested.
    if (!CopyTemporaries(Posix("dst")).empty()) ++leftBehind;

    ASSERT_EQ(Run(FO_COPY, {Win("src/v0")}, {Win("dst/data.bin")}, kQuiet), 0);
    EXPECT_EQ(CopyTemporaries(Posix("dst")), std::vector<std::string>{});
    EXPECT_EQ(hgtest::ReadFile(Posix("dst/data.bin")), versions[0]);
  }
  EXPECT_GT(leftBehind, 0) << "no kill landed inside a copy";
}

TEST_F(ShellFileOperationTest, WildcardsAndPairedTargets) {
  hgtest::WriteFile(Posix("src/one.LOG"), "1");
  hgtest::WriteFile(Posix("src/two.log"), "2");
  hgtest::WriteFile(Posix("src/noext"), "3");
  fs::create_directories(Posix("src/folder"));

  ASSERT_EQ(Run(FO_COPY, {Win("src") + "\\*.log"}, {Win("logs")}, kQuiet), 0);
  EXPECT_TRUE(fs::exists(Posix("logs/one.LOG"))) << "wildcards ignore case";
  EXPECT_TRUE(fs::exists(Posix("logs/two.log")));
  EXPECT_FALSE(fs::exists(Posix("logs/noext")));

  ASSERT_EQ(Run(FO_COPY, {Win("src") + "\\*.*"}, {Win("files")}, kQuiet | FOF_FILESONLY), 0);
  EXPECT_TRUE(fs::exists(Posix("files/noext"))) << "*.* also matches names without a dot";
  EXPECT_FALSE(fs::exists(Posix("files/folder")));

  // With FOF_MULTIDESTFILES the first source goes to the first target and the second to the
  // second; the folders p and q do not exist beforehand and are created.
  ASSERT_EQ(Run(FO_COPY, {Win("src/one.LOG"), Win("src/noext")}, {Win("p/x.log"), Win("q/y")},
                kQuiet | FOF_MULTIDESTFILES),
            0);
  EXPECT_EQ(hgtest::ReadFile(Posix("p/x.log")), "1");
  EXPECT_EQ(hgtest::ReadFile(Posix("q/y")), "3");
  // Two sources with a single target cannot be paired, so the call is refused.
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
  // A rename does not replace an existing file even with confirmations switched off; the content
  // check below proves the target was left alone.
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
  // With FOF_ALLOWUNDO the file is moved, not removed, and keeps its name and content below the
  // trash's "files" folder.
  EXPECT_EQ(hgtest::ReadFile(HomeTrashFolder() + "/files/keep-me.doc"), "doc");
}

TEST_F(ShellFileOperationTest, ConfirmationsGoThroughThePrompter) {
  hgtest::WriteFile(Posix("a"), "a");
  hgtest::WriteFile(Posix("b"), "b");
  // One question covers both items. Answering No is not an error: the call returns 0 and only the
  // abort flag tells that nothing was deleted.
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
  // The cancel answers the first question, about "a", and the return value is again 0; callers
  // have to look at the flag.
  ASSERT_EQ(Run(FO_MOVE, {Win("a"), Win("b")}, {Win("dst")}, FOF_SILENT), 0);
  EXPECT_TRUE(op_.fAnyOperationsAborted);
  EXPECT_TRUE(fs::exists(Posix("a")));

  // Without FOF_NOERRORUI a failure is shown.
  prompter_->AnswerMessageBox(IDOK, "Cannot delete \"missing\"");
  // The error is returned as well as shown. FOF_NOCONFIRMATION drops the question about deleting
  // but not the error box.
  EXPECT_EQ(Run(FO_DELETE, {Win("missing")}, {}, FOF_NOCONFIRMATION), int(ERROR_FILE_NOT_FOUND));
  // No answer is left over, so each box queued in this test did appear.
  EXPECT_EQ(prompter_->PendingAnswers(), 0u);
}

// The protected folders are refused even with the quiet flags, under which no question would stop
// the deletion.
TEST_F(ShellFileOperationTest, RefusesToRemoveRootsHomesAndCopyIntoItself) {
  EXPECT_EQ(Run(FO_DELETE, {"C:\\"}, {}, kQuiet), int(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Run(FO_DELETE, {ToWindowsPath(std::getenv("HOME"))}, {}, kQuiet), int(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Run(FO_DELETE, {ToWindowsPath(hgtest::Root())}, {}, kQuiet), int(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(fs::is_directory(std::getenv("HOME")));

  hgtest::WriteFile(Posix("loop/f"), "f");
  // Copying a folder below itself would keep finding its own output; it is refused before the
  // inner folder is created.
  EXPECT_EQ(Run(FO_COPY, {Win("loop")}, {Win("loop/inner")}, kQuiet), int(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(fs::exists(Posix("loop/inner")));
  EXPECT_EQ(Run(FO_COPY, {Win("loop")}, {}, kQuiet), int(ERROR_INVALID_PARAMETER));
}

}  // namespace
}  // namespace platform
