// One instance per desktop: the shell's open command, a second instance that finds no first
// one, and two real processes handing command texts over.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "harrowg9/core/process_mode.h"
#include "harrowg9/core/tests/process_state_fixture.h"
#include "harrowg9/shell/dde_command.h"
#include "harrowg9/shell/single_instance.h"
#include "platform/base/path_map.h"
#include "platform/kernel/endpoint.h"
#include "platform/process/process.h"
#include "platform/registry/app_profile.h"

namespace harrowg9 {
namespace {

bool WaitUntil(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace

TEST(DdeCommandTest, CommandAndArgument) {
  struct Case {
    const char* text;
    const char* command;
    const char* argument;
  };
  const Case cases[] = {
      {"[open(\"C:\\T\\a b.hgs\")]", "open", "C:\\T\\a b.hgs"},
      {"[OPEN(C:\\T\\a.hgz)]", "OPEN", "C:\\T\\a.hgz"},
      {"junk[print(\"C:\\x\" extra)]junk", "print", "C:\\x"},
      {"[open]", "open", ""},
  };
  for (const Case& c : cases) {
    const DdeCommand parsed = ParseDdeCommand(c.text);
    EXPECT_EQ(parsed.command, c.command) << c.text;
    EXPECT_EQ(parsed.argument, c.argument) << c.text;
  }
  EXPECT_EQ(ParseDdeCommand(MakeShellOpenCommand("C:\\T\\x.hgs")).argument, "C:\\T\\x.hgs");
}

using SecondInstanceTest = ProcessStateTest;

TEST_F(SecondInstanceTest, NoFirstInstanceLogsTheDroppedTextAndFails) {
  platform::SetRegistryKey("Brindlecot");
  platform::SetProfileName("Harrowgleam\\9.00");
  platform::WriteProfileString("Configuration", "Log Folder Path", platform::ToWindowsPath(folder_ + "/logs").c_str());
  const StartupCommandLine line = ParseStartupCommandLine("Harrowg9 /B \"C:\\T\\a.hgs\"");
  EXPECT_EQ(ForwardToFirstInstance(line, 0), 1);
  EXPECT_NE(LogText().find("command text dropped: Harrowg9 /B \"C:\\T\\a.hgs\""), std::string::npos);
}

class TwoProcessesTest : public testing::Test {
 protected:
  void SetUp() override {
    // Both processes run headless, whatever display the tests have.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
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
  // Runs a second instance to its end; its exit code.
  static platform::DWORD RunSecond(const std::string& arguments) {
    std::unique_ptr<platform::Process> second = Start(hgtest::BinPath("Harrowg9"), arguments);
    if (!second || second->Wait(30000) != platform::WAIT_OBJECT_0) return 999;
    return second->ExitCode();
  }
  bool LogHas(const std::string& text) const {
    return WaitUntil([&] { return hgtest::ReadFile(logPath_).find(text) != std::string::npos; });
  }

  std::unique_ptr<platform::Process> first_;
  std::unique_ptr<platform::Process> serviceChild_;
  std::string logPath_;
  std::string scriptsFolder_;
};

TEST_F(TwoProcessesTest, SecondHandsItsTextToTheFirstAndEnds) {
  first_ = Start(hgtest::BinPath("Harrowg9"));
  ASSERT_TRUE(first_);
  ASSERT_TRUE(WaitUntil([] { return platform::FindWindow(kMainWindowClass) != 0; }));

  const std::string script = scriptsFolder_ + "\\Daily.hgs";
  hgtest::WriteFile(platform::ToPosixPath(script), "task");
  EXPECT_EQ(RunSecond("/B \"" + script + "\""), 0u);
  EXPECT_TRUE(LogHas("task runner (runs are not available yet): " + script));

  // A file alone, as the desktop opens it: the shell's open command runs the script too.
  const std::string opened = scriptsFolder_ + "\\Opened.hgs";
  hgtest::WriteFile(platform::ToPosixPath(opened), "task");
  EXPECT_EQ(RunSecond("\"" + opened + "\""), 0u);
  EXPECT_TRUE(LogHas("Harrowgleam started by scheduler"));
  EXPECT_TRUE(LogHas("task runner (runs are not available yet): " + opened));

  EXPECT_EQ(RunSecond("/Quit"), 0u);
  ASSERT_EQ(first_->Wait(30000), platform::WAIT_OBJECT_0);
  EXPECT_EQ(first_->ExitCode(), 0u);
}

TEST_F(TwoProcessesTest, UsersOwnStartRunsBesideAServiceChild) {
  serviceChild_ = Start(hgtest::BinPath("Harrowg9"), "/S tester");
  ASSERT_TRUE(serviceChild_);
  ASSERT_TRUE(WaitUntil([] { return platform::FindWindow(kServiceMainWindowClass) != 0; }));

  first_ = Start(hgtest::BinPath("Harrowg9"));
  ASSERT_TRUE(first_);
  EXPECT_TRUE(WaitUntil([] { return platform::FindWindow(kMainWindowClass) != 0; }));
  EXPECT_EQ(RunSecond("/Quit"), 0u);
  ASSERT_EQ(first_->Wait(30000), platform::WAIT_OBJECT_0);

  const std::string quit = "/Quit";
  platform::COPYDATASTRUCT record;
  record.cbData = static_cast<platform::DWORD>(quit.size() + 1);
  record.lpData = quit.c_str();
  EXPECT_EQ(platform::SendCopyData(platform::FindWindow(kServiceMainWindowClass), 0, record, 30000), 1);
  EXPECT_EQ(serviceChild_->Wait(30000), platform::WAIT_OBJECT_0);
}

}  // namespace harrowg9
