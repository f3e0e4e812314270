// Two real processes on the test's display: a second start hands its text to the first
// instance and ends. The first instance runs as the user starts it, without a command text, so
// it needs a display.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "harrowg9/core/process_mode.h"
#include "hgtest/test_root.h"
#include "platform/base/display_path.h"
#include "platform/base/path_map.h"
#include "platform/kernel/endpoint.h"
#include "platform/process/process.h"
#include "platform/registry/app_profile.h"

namespace harrowg9 {
namespace {

class TwoProcessesTest : public testing::Test {
 protected:
  void SetUp() override {
    std::unique_ptr<platform::Process> install = Start(hgtest::BinPath("hg-install"));
    ASSERT_TRUE(install);
    ASSERT_EQ(install->Wait(30000), platform::WAIT_OBJECT_0);
    ASSERT_EQ(install->ExitCode(), 0u);
    platform::SetRegistryKey("Brindlecot");
    platform::SetProfileName("Harrowgleam\\9.00");
    logPath_ = platform::ToPosixPath(platform::GetProfileString("Configuration", "Log Folder Path", "")) + "/Harrowg9.log";
    scriptsFolder_ = platform::GetProfileString("Configuration", "Script Folder Path", "");
  }
  void TearDown() override {
    for (const auto* process : {&first_, &serviceChild_})
      if (*process && (*process)->Wait(0) == platform::WAIT_TIMEOUT) (*process)->Terminate(1);
  }

  // The program in Windows form, as the system's own starters name it ("/b" of a POSIX
  // "/build/bin" would read as the backup switch).
  static std::unique_ptr<platform::Process> Start(const std::string& program, const std::string& arguments = "") {
    platform::ProcessStartInfo info;
    info.commandLine = "\"" + platform::ToWindowsPath(program) + "\"" + (arguments.empty() ? "" : " " + arguments);
    return platform::Process::Start(info);
  }
  void StartFirst() {
    first_ = Start(hgtest::BinPath("Harrowg9"));
    ASSERT_TRUE(first_);
    ASSERT_TRUE(hgtest::WaitUntil([] { return platform::FindWindow(kMainWindowClass) != 0; }));
  }
  // Runs a second instance to its end; its exit code. A box the first instance showed while
  // handling the text would hold the answer, and the second would not end in time.
  static platform::DWORD RunSecond(const std::string& arguments) {
    std::unique_ptr<platform::Process> second = Start(hgtest::BinPath("Harrowg9"), arguments);
    if (!second || second->Wait(30000) != platform::WAIT_OBJECT_0) return 999;
    return second->ExitCode();
  }
  // A task script and its backup-set folder, as the task wizard leaves them; its path. The task
  // is silent: its run finds nothing to back up and must not wait for an answer.
  std::string WriteTask(const std::string& name) const {
    const std::string script = scriptsFolder_ + "\\" + name + ".hgs";
    const std::string output = hgtest::ShellOutput(hgtest::ShellQuote(hgtest::BinPath("hg-task")) + " write " +
                                                   hgtest::ShellQuote(script) + " 'target=D:\\B.zip' silent=1 2>&1");
    EXPECT_EQ(output, "");
    return script;
  }
  bool LogHas(const std::string& text) const {
    return hgtest::WaitUntil([&] {
      return std::filesystem::exists(logPath_) && hgtest::ReadFile(logPath_).find(text) != std::string::npos;
    });
  }
  void QuitFirst() {
    EXPECT_EQ(RunSecond("/Quit"), 0u);
    ASSERT_EQ(first_->Wait(30000), platform::WAIT_OBJECT_0);
    EXPECT_EQ(first_->ExitCode(), 0u);
  }

  std::unique_ptr<platform::Process> first_;
  std::unique_ptr<platform::Process> serviceChild_;
  std::string logPath_;
  std::string scriptsFolder_;
};

}  // namespace

TEST_F(TwoProcessesTest, SecondHandsItsTextToTheFirstAndEnds) {
  const std::string script = WriteTask("Daily");
  const std::string opened = WriteTask("Opened");
  StartFirst();
  EXPECT_EQ(RunSecond("/B \"" + script + "\""), 0u);
  EXPECT_TRUE(LogHas("Backup - Daily is done."));

  // A file the desktop opens takes the shell's open route, which runs a task script too.
  EXPECT_EQ(RunSecond("/open \"" + opened + "\""), 0u);
  EXPECT_TRUE(LogHas("Backup - Opened is done."));
  QuitFirst();
}

TEST_F(TwoProcessesTest, SchedulersFormLogsAMissingScriptWithoutABox) {
  StartFirst();
  const std::string missing = scriptsFolder_ + "\\Missing.hgs";
  // The run it asked for did not start: the asker learns it from its status.
  EXPECT_EQ(RunSecond("\"" + missing + "\""), 1u);
  EXPECT_TRUE(LogHas("User Harrowgleam - Harrowgleam started by scheduler"));
  EXPECT_TRUE(LogHas("User Harrowgleam - Failed to backup.  Cannot locate task script file " +
                     platform::ToDisplayPath(missing) + "!"));
  QuitFirst();
}

TEST_F(TwoProcessesTest, UsersOwnStartRunsBesideAServiceChild) {
  serviceChild_ = Start(hgtest::BinPath("Harrowg9"), "/S tester");
  ASSERT_TRUE(serviceChild_);
  ASSERT_TRUE(hgtest::WaitUntil([] { return platform::FindWindow(kServiceMainWindowClass) != 0; }));

  StartFirst();
  QuitFirst();

  const std::string quit = "/Quit";
  platform::COPYDATASTRUCT record;
  record.cbData = static_cast<platform::DWORD>(quit.size() + 1);
  record.lpData = quit.c_str();
  EXPECT_EQ(platform::SendCopyData(platform::FindWindow(kServiceMainWindowClass), 0, record, 30000), 1);
  EXPECT_EQ(serviceChild_->Wait(30000), platform::WAIT_OBJECT_0);
}

}  // namespace harrowg9
