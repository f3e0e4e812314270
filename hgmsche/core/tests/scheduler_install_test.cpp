// Installing under a state root: scripts/install.sh leaves the system scheduler's service unit in
// the root's machine folder, the user scheduler's logon entry in the autostart folder and its tray
// icons in the user's icon theme, and the unit's command line starts a system scheduler that
// answers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "hgmsche/core/main_frame.h"
#include "hgmsche/core/tests/scheduler_process.h"
#include "platform/kernel/endpoint.h"
#include "platform/process/shell_special_folders.h"
#include "platform/process/shell_user_dirs.h"

namespace hgmsche {
namespace {

// The value of the first line of the file that begins with the key.
std::string ValueOf(const std::string& file, const std::string& key) {
  std::istringstream lines(file);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with(key)) return line.substr(key.size());
  return {};
}

TEST(SchedulerInstall, TheServiceAndTheLogonEntryStartTheInstalledScheduler) {
  const std::string buildFolder = std::filesystem::path(hgtest::BinPath("hgmSche")).parent_path().parent_path();
  platform::ProcessStartInfo info;
  info.commandLine = "bash " + platform::QuoteArgument(std::string(HG_SOURCE_DIR) + "/scripts/install.sh");
  info.pipeOutput = info.pipeErrors = true;
  setenv("HG_BUILD_DIR", buildFolder.c_str(), 1);
  auto install = platform::Process::Start(info);
  ASSERT_TRUE(install);
  std::string output, errors;
  ASSERT_TRUE(install->Communicate({}, &output, &errors));
  ASSERT_EQ(install->ExitCode(), 0u) << errors;

  const std::string installed = hgtest::Root() + "/programs/hgmSche";
  const std::string unit = ReadIfThere(platform::MachineStateDir() + "/hgmservice9.service");
  const std::string execStart = ValueOf(unit, "ExecStart=");
  EXPECT_EQ(platform::CommandLineToArgv(execStart), (std::vector<std::string>{installed, "-v"})) << unit;
  EXPECT_EQ(ValueOf(unit, "User="), "root");
  EXPECT_EQ(ValueOf(unit, "Restart="), "on-failure");
  EXPECT_EQ(ValueOf(unit, "WantedBy="), "multi-user.target");

  std::string autostart;
  ASSERT_TRUE(platform::SHGetSpecialFolderPath(0, autostart, platform::CSIDL_STARTUP, platform::FALSE));
  const std::string entry = ReadIfThere(platform::ToPosixPath(autostart) + "/harrowgleam-scheduler.desktop");
  EXPECT_EQ(platform::CommandLineToArgv(ValueOf(entry, "Exec=")), (std::vector<std::string>{installed, "-s"})) << entry;

  for (const char* icon : {"harrowgleam-scheduler-128.svg", "harrowgleam-scheduler-707.svg"}) {
    const std::string themed = ReadIfThere(platform::XdgDataHome() + "/icons/hicolor/scalable/apps/" + icon);
    EXPECT_EQ(themed, hgtest::ReadFile(std::string(HG_SOURCE_DIR) + "/hgmsche/resources/icons/" + icon)) << icon;
    EXPECT_FALSE(themed.empty()) << icon;
  }

  platform::ProcessStartInfo service;
  service.commandLine = execStart;
  auto scheduler = platform::Process::Start(service);
  ASSERT_TRUE(scheduler);
  ASSERT_TRUE(WaitUntil([] { return platform::FindWindow(kSystemSchedulerClass) != 0; }));
  const std::string quit = "/Quit";
  platform::COPYDATASTRUCT record;
  record.cbData = static_cast<platform::DWORD>(quit.size());
  record.lpData = quit.data();
  EXPECT_EQ(platform::SendCopyData(platform::FindWindow(kSystemSchedulerClass), 0, record, 30000), 1);
  EXPECT_EQ(scheduler->Wait(30000), platform::WAIT_OBJECT_0);
  EXPECT_EQ(scheduler->ExitCode(), 0u);
}

}  // namespace
}  // namespace hgmsche
