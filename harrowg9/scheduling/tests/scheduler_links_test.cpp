// The main frame's two scheduler switches with the real programs: the user scheduler started
// and told to quit, with its start at logon written and removed; a scheduler that never comes
// changes nothing; the system scheduler's service installed and removed through HGMService9.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/process_privileges.h"
#include "common/registry_helpers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/setting.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/scheduling/scheduler_links.h"
#include "harrowg9/scheduling/scheduler_request_sender.h"
#include "harrowg9/scheduling/tests/scheduler_test_support.h"
#include "harrowg9/tasks/tests/task_fixture.h"
#include "platform/base/state_root.h"
#include "platform/registry/registry.h"
#include "platform/process/process.h"
#include "platform/process/shell_launcher.h"
#include "platform/process/shell_special_folders.h"
#include "platform/process/user_info.h"

namespace harrowg9 {
namespace {

// Starts nothing, as a scheduler program that never opens its window.
class SilentLauncher : public platform::ShellLauncher {
 public:
  // Answers true as if the program had started, so the caller goes on to its wait for a window;
  // the recorded arguments let the test check how it was called.
  bool Launch(const std::vector<std::string>& argv, const std::string&) override {
    launched.push_back(argv);
    return true;
  }
  std::vector<std::vector<std::string>> launched;
};

// Runs the switches against the scheduler program of this build and the current user's name. Flags
// and wait are set anew before each test, so a test may change them without putting them back.
class SchedulerLinksTest : public TaskTest {
 protected:
  void SetUp() override {
    TaskTest::SetUp();
    // GetSchedulerProgramPath joins this folder with the program's name, so it has to be the
    // folder holding the built hgmSche, in Windows form.
    ProgramFolder = platform::ToWindowsPath(std::filesystem::path(hgtest::BinPath("hgmSche")).parent_path().string());
    std::string user;
    platform::GetUserName(user);
    AssignUserName(user);
    AdministratorFlag = 1;
    SetSchedulerSwitchWaitMilliseconds(10000);
  }
  void TearDown() override {
    // The scheduler is a process of its own and would go on running after a failed ASSERT ended
    // the test body, so it is told to quit here and not in the tests.
    test::QuitUserScheduler();
    TaskTest::TearDown();
  }

  static std::string RunValue() {
    return ReadRegistryString(platform::HKEY_CURRENT_USER, kSchedulerRunKey, kSchedulerRunValueName);
  }
  static std::string AutostartEntry() {
    std::string folder;
    // The folder comes back as a Windows path; std::filesystem and ReadFile need the POSIX form.
    platform::SHGetSpecialFolderPath(0, folder, platform::CSIDL_STARTUP, platform::FALSE);
    return platform::ToPosixPath(folder) + "/" + kSchedulerAutostartFile;
  }
};

TEST_F(SchedulerLinksTest, TheUserSchedulerIsSwitchedOnAndOffWithItsStartAtLogon) {
  // The second round starts from what the first one's switch-off left, so it also shows that
  // switching on works again after an off.
  for (const int administrator : {1, 0}) {
    SCOPED_TRACE(administrator);
    AdministratorFlag = administrator;
    ToggleUserScheduler(0);
    ASSERT_TRUE(IsUserSchedulerRunning());
    // The start at logon is kept twice: a registry value with the quoted Windows path, and a file
    // in the startup folder with the POSIX path of hgmSche. Both must pass -s.
    EXPECT_EQ(RunValue(), "\"" + GetSchedulerProgramPath() + "\" -s");
    EXPECT_NE(hgtest::ReadFile(AutostartEntry()).find("/hgmSche\" -s\n"), std::string::npos);
    EXPECT_EQ(ReadSetting(settings::kAutoScheduler), 1);
    EXPECT_EQ(ReadSetting(settings::kTrayIcon), 1);

    ToggleUserScheduler(0);
    // Looked at straight after the call, without a wait: the switch may return only when the
    // scheduler is gone.
    EXPECT_FALSE(IsUserSchedulerRunning());
    EXPECT_EQ(RunValue(), "");
    EXPECT_FALSE(std::filesystem::exists(AutostartEntry()));
    EXPECT_EQ(ReadSetting(settings::kAutoScheduler), 0);
    EXPECT_EQ(ReadSetting(settings::kTrayIcon), 0);
  }
}

TEST_F(SchedulerLinksTest, ASchedulerThatNeverComesChangesNothing) {
  AdministratorFlag = 0;
  // No window will ever open here, so the wait runs to its end; 300 ms replaces the 10 s of SetUp
  // to keep the test short.
  SetSchedulerSwitchWaitMilliseconds(300);
  auto launcher = std::make_shared<SilentLauncher>();
  const auto previous = platform::SetShellLauncher(launcher);
  // The box opens inside ToggleUserScheduler, so its answer has to be queued before the call.
  prompter_->AnswerMessageBox(platform::IDOK, "Failed to turn on User Scheduler");
  ToggleUserScheduler(0);
  // Put back before the first ASSERT, which would leave the body on failure and keep the silent
  // launcher in place for later tests.
  platform::SetShellLauncher(previous);
  ASSERT_EQ(launcher->launched.size(), 1u);
  EXPECT_EQ(launcher->launched[0].back(), "-s");
  EXPECT_EQ(RunValue(), "");
  EXPECT_FALSE(std::filesystem::exists(AutostartEntry()));
  EXPECT_EQ(ReadSetting(settings::kAutoScheduler), 0);
  // A switch-off would leave 0 here, as the test above shows; a failed switch-on leaves the
  // setting at 1.
  EXPECT_EQ(ReadSetting(settings::kTrayIcon), 1);
}

TEST_F(SchedulerLinksTest, TheSystemSchedulerSwitchInstallsAndRemovesTheService) {
  // The user's machine key, as an installation leaves it.
  platform::HKEY key = nullptr;
  ASSERT_EQ(platform::RegCreateKeyEx(platform::HKEY_LOCAL_MACHINE, (std::string(kProductKey) + "\\" + UserName).c_str(),
                                     platform::KEY_ALL_ACCESS, &key),
            platform::ERROR_SUCCESS);
  // Closes only the handle; the key itself stays for the switch to use.
  platform::RegCloseKey(key);
  const std::string unit = SchedulerServiceUnitPath();
  ASSERT_FALSE(IsSchedulerServiceInstalled());
  ToggleSystemScheduler();
  EXPECT_EQ(SystemSchedulerValue(), 1);
  // The value is checked as soon as the call returns, but the unit is polled for, as it may appear
  // later.
  ASSERT_TRUE(hgtest::WaitUntil([] { return IsSchedulerServiceInstalled(); }));
  const std::string bin = std::filesystem::path(hgtest::BinPath("hgmSche")).parent_path().string();
  // The whole unit is compared. Its Environment line carries this test's state root, because a
  // systemd service does not inherit the environment of the process that installed it.
  EXPECT_EQ(hgtest::ReadFile(unit),
            "[Unit]\nDescription=Harrowgleam 9 System Scheduler\n\n[Service]\nEnvironment=\"HARROWGLEAM_ROOT=" +
                platform::StateRoot() + "\"\nExecStart=\"" + bin +
                "/hgmSche\" -v\nUser=root\nRestart=on-failure\n\n[Install]\nWantedBy=multi-user.target\n");

  ToggleSystemScheduler();
  EXPECT_EQ(SystemSchedulerValue(), 0);
  EXPECT_TRUE(hgtest::WaitUntil([] { return !IsSchedulerServiceInstalled(); }));

  // A value the service does not bear out is corrected from the unit, as a new main frame does.
  WriteUserMachineInt(kProductKey, kSystemSchedulerValue, 1);
  // The value says 1 while the unit is gone, so recording has to bring it back to 0.
  RecordSystemSchedulerState();
  EXPECT_EQ(SystemSchedulerValue(), 0);
  // One bare section line is enough to turn the value to 1: the state follows the unit's presence,
  // not its contents.
  hgtest::WriteFile(unit, "[Unit]\n");
  RecordSystemSchedulerState();
  EXPECT_EQ(SystemSchedulerValue(), 1);
}

// Outside a state root only root may install the service; anyone else is told why not.
TEST_F(SchedulerLinksTest, TheServiceProgramRefusesAUserOutsideAStateRoot) {
  if (!hgtest::HaveProgram("runuser")) GTEST_SKIP() << "runuser is not installed";
  platform::DWORD level = 0;
  // A failed query and a lower level both skip the test, since runuser can change to another user
  // only for root.
  if (GetProcessIntegrityLevel(platform::GetCurrentProcessId(), level) != 0 || level != kHighIntegrityLevel)
    GTEST_SKIP() << "only root can run the program as another user";
  // Taking HARROWGLEAM_ROOT out of the environment puts the program outside a state root, and
  // runuser takes root's rights away. The exit status is echoed into the output so that it can be
  // checked along with the message.
  const std::string command = "env -u HARROWGLEAM_ROOT runuser -u nobody -- " +
                              hgtest::ShellQuote(hgtest::BinPath("HGMService9")) + " -i 2>&1; echo \"status $?\"";
  const std::string output = hgtest::ShellOutput(command);
  EXPECT_NE(output.find("needs root to be installed; nothing was done"), std::string::npos) << output;
  EXPECT_NE(output.find("status 1"), std::string::npos) << output;
}

}  // namespace
}  // namespace harrowg9
