/*
 * Checks how requests to open, print or run something become commands, and how the commands are
 * started. The fixture swaps in a launcher that records each command and reports success, so its
 * tests start nothing and inspect the argument lists. The last two tests start real processes: a
 * script placed first on PATH as xdg-open, and /bin/sh through the spawning launcher. The
 * launcher, the prompter and PATH are shared by the whole program, so each test puts back what it
 * replaced.
 */
#include "platform/process/shell_execute.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "hgtest/test_root.h"
#include "platform/base/last_error.h"
#include "platform/base/path_map.h"
#include "platform/kernel/tests/shared/queue_serving_wait.h"
#include "platform/process/shell_launcher.h"
#include "platform/ui/scripted_prompter.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class RecordingLauncher : public ShellLauncher {
 public:
  struct Launch {
    std::vector<std::string> argv;
    std::string folder;
  };
  bool Launch(const std::vector<std::string>& argv, const std::string& workingFolder) override {
    launches.push_back({argv, workingFolder});
    return true;
  }
  // The method Launch hides the nested type of the same name, so the type has to be named with the
  // word struct.
  std::vector<struct Launch> launches;
};

class ShellExecuteTest : public testing::Test {
 protected:
  void SetUp() override {
    // The earlier launcher is kept for TearDown; otherwise later tests would go on recording into
    // this one.
    previous_ = SetShellLauncher(launcher_);
    dir_ = hgtest::MakeTempDir("exec");
    hgtest::WriteFile(dir_ + "/report.pdf", "%PDF-1.4");
    hgtest::WriteFile(dir_ + "/tool.sh", "#!/bin/sh\n");
    // Made executable because the script is expected to be started itself, with its arguments, and
    // not handed to xdg-open as a document.
    fs::permissions(dir_ + "/tool.sh", fs::perms::owner_all);
  }
  void TearDown() override { SetShellLauncher(previous_); }

  std::shared_ptr<RecordingLauncher> launcher_ = std::make_shared<RecordingLauncher>();
  std::shared_ptr<ShellLauncher> previous_;
  std::string dir_;
};

TEST_F(ShellExecuteTest, VerbsBecomeTheDesktopsCommands) {
  ASSERT_TRUE(ShellExecute(0, "open", ToWindowsPath(dir_ + "/report.pdf")));
  // An empty verb acts as "open", and the "Print" below shows that verbs ignore case.
  ASSERT_TRUE(ShellExecute(0, "", ToWindowsPath(dir_)));
  ASSERT_TRUE(ShellExecute(0, "Print", ToWindowsPath(dir_ + "/report.pdf")));
  ASSERT_TRUE(ShellExecute(0, "open", ToWindowsPath(dir_ + "/tool.sh"), {"-v", "a b"}, "C:\\tmp"));

  ASSERT_TRUE(ShellExecute(0, "open", "https://www.example.org/a?b=1"));
  ASSERT_TRUE(ShellExecute(0, "", "file://" + dir_ + "/report.pdf#page=2"));

  // Fatal, because the lines below index into the list. The indices follow the order of the calls
  // above, 0 to 5.
  ASSERT_EQ(launcher_->launches.size(), 6u);
  EXPECT_EQ(launcher_->launches[4].argv, (std::vector<std::string>{"xdg-open", "https://www.example.org/a?b=1"}));
  EXPECT_EQ(launcher_->launches[5].argv, (std::vector<std::string>{"xdg-open", "file://" + dir_ + "/report.pdf#page=2"}));
  EXPECT_EQ(launcher_->launches[0].argv, (std::vector<std::string>{"xdg-open", dir_ + "/report.pdf"}));
  // With no folder given, the command runs in the folder of the document.
  EXPECT_EQ(launcher_->launches[0].folder, dir_);
  EXPECT_EQ(launcher_->launches[1].argv, (std::vector<std::string>{"xdg-open", dir_}));
  EXPECT_EQ(launcher_->launches[2].argv, (std::vector<std::string>{"lp", "--", dir_ + "/report.pdf"}));
  EXPECT_EQ(launcher_->launches[3].argv, (std::vector<std::string>{dir_ + "/tool.sh", "-v", "a b"}));
  EXPECT_EQ(launcher_->launches[3].folder, "/tmp");
}

TEST_F(ShellExecuteTest, FailuresStartNothing) {
  EXPECT_FALSE(ShellExecute(0, "open", ToWindowsPath(dir_ + "/missing.pdf")));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(ShellExecute(0, "explore", ToWindowsPath(dir_ + "/report.pdf")));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
  EXPECT_FALSE(ShellExecute(0, "print", ToWindowsPath(dir_)));
  EXPECT_FALSE(ShellExecute(0, "print", "https://www.example.org/"));
  // Each refusal must come before the launcher is reached; the recording launcher would accept
  // whatever it is given.
  EXPECT_TRUE(launcher_->launches.empty());
}

TEST_F(ShellExecuteTest, OpenWithAsksForTheProgram) {
  auto prompter = std::make_shared<ScriptedPrompter>([](const std::string& m) { ADD_FAILURE() << m; });
  ScopedPrompter scope(prompter);
  // Answers are used up in order: the "openas" call gets the chosen program, and the ShellOpenWith
  // call gets the cancel.
  prompter->AnswerFileDialog({"C:\\usr\\bin\\viewer"});
  prompter->CancelFileDialog();

  ASSERT_TRUE(ShellExecute(0, "openas", ToWindowsPath(dir_ + "/report.pdf")));
  EXPECT_FALSE(ShellOpenWith(0, ToWindowsPath(dir_ + "/report.pdf")));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_CANCELLED));

  ASSERT_EQ(launcher_->launches.size(), 1u);
  EXPECT_EQ(launcher_->launches[0].argv, (std::vector<std::string>{"/usr/bin/viewer", dir_ + "/report.pdf"}));
  const auto asked = prompter->Asked();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_FALSE(std::get<FileDialogRequest>(asked[0].request).save);
}

// The desktop's opener answers only by its exit code, after ShellExecute returned: a stand-in on
// PATH that opens nothing (exit 1) brings a box on the thread that asked, from its message loop;
// one that opened (exit 0) brings none.
TEST(DesktopOpenerTest, AnOpenerThatOpensNothingIsToldInABox) {
  const std::string bin = hgtest::MakeTempDir("opener");
  const std::string opened = hgtest::MakeTempDir("opened") + "/ok";
  // The script exits with 1 when its argument contains "fails"; otherwise it creates the marker
  // file, which proves that it ran.
  hgtest::WriteFile(bin + "/xdg-open", "#!/bin/sh\ncase \"$1\" in *fails*) exit 1 ;; esac\ntouch '" + opened + "'\n");
  fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
  // Copied into a string before setenv, which may invalidate the pointer that getenv returned.
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (bin + ":" + path).c_str(), 1);
  const std::shared_ptr<ShellLauncher> previous = SetShellLauncher(nullptr);
  auto prompter = std::make_shared<ScriptedPrompter>([](const std::string& m) { ADD_FAILURE() << m; });
  ScopedPrompter scope(prompter);
  // The answer is queued before the calls and names the text expected in the box. A box without a
  // queued answer fails the test through the callback.
  prompter->AnswerMessageBox(IDOK, "The desktop could not open\n\nhttps://fails.example/\n\nNo browser or program");

  EXPECT_TRUE(ShellExecute(0, "open", "https://ok.example/"));
  EXPECT_TRUE(ShellExecute(0, "open", "https://fails.example/"));
  // The two openers run side by side and may end in either order, so both the box and the marker
  // are waited for while the message queue is served.
  EXPECT_TRUE(hgtest::WaitServingQueue([&] { return prompter->PendingAnswers() == 0 && fs::exists(opened); }));
  // The opener that opened has ended by now, and brings nothing.
  hgtest::WaitServingQueueUpTo([] { return false; }, std::chrono::seconds(1));
  setenv("PATH", path.c_str(), 1);
  SetShellLauncher(previous);
  EXPECT_EQ(prompter->PendingAnswers(), 0u);
  EXPECT_TRUE(fs::exists(opened));
  EXPECT_EQ(prompter->Asked().size(), 1u);
}

TEST(SpawnLauncherTest, StartsAProgramAndReportsAMissingOne) {
  const std::string dir = hgtest::MakeTempDir("spawn");
  const std::string fifo = dir + "/signal";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The reading end is opened first and without blocking: a plain open would wait for a writer,
  // and the child's own open for writing waits for a reader.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);

  SpawnLauncher launcher;
  // The FIFO is named relative to the working folder, so the line arrives only if the child was
  // started in dir.
  ASSERT_TRUE(launcher.Launch({"/bin/sh", "-c", "pwd > signal"}, dir));
  // The launcher does not wait; the child's line arrives through the FIFO (bounded wait).
  pollfd ready{reader, POLLIN, 0};
  ASSERT_EQ(poll(&ready, 1, 10000), 1);
  char line[4096] = {};
  const ssize_t length = read(reader, line, sizeof line - 1);
  close(reader);
  EXPECT_EQ(std::string(line, length > 0 ? length : 0), fs::canonical(dir).string() + "\n");

  EXPECT_FALSE(launcher.Launch({"hg-no-such-program-here"}, dir));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

}  // namespace
}  // namespace platform
