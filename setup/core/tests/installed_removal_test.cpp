// Removing what scripts/install.sh installed into the test root: the programs, the system
// scheduler's unit, the logon entry, the Run values, the file types, "Installed Path", the menu
// entry, the desktop's launcher and the theme icons go; the parent keys stay; while a program
// stays, nothing goes. A machine-wide install's layout below a prefix goes whole.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "common/app_shortcuts.h"
#include "common/registry_helpers.h"
#include "hgtest/peer_process.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/base/state_root.h"
#include "platform/kernel/endpoint.h"
#include "platform/process/process.h"
#include "platform/process/shell_special_folders.h"
#include "platform/process/shell_user_dirs.h"
#include "setup/core/uninstall_steps.h"

namespace fs = std::filesystem;

namespace setup {
namespace {

std::string FindFolderNamed(const std::string& name) {
  for (const auto& entry : fs::recursive_directory_iterator(hgtest::Root()))
    if (entry.is_directory() && entry.path().filename() == name) return entry.path();
  return {};
}

std::set<std::string> FilesBelow(const std::string& folder) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) files.insert(entry.path());
  return files;
}

// Runs scripts/install.sh of this source tree with the build the tests run from; `environment`
// goes before it ("NAME=value ").
int RunInstallScript(const std::string& environment = {}) {
  const std::string buildFolder = fs::path(hgtest::BinPath("setup")).parent_path().parent_path();
  return hgtest::RunShell(environment + "HG_BUILD_DIR=" + hgtest::ShellQuote(buildFolder) + " bash " +
                          hgtest::ShellQuote(std::string(HG_SOURCE_DIR) + "/scripts/install.sh") + " >/dev/null 2>&1");
}

RemovalOptions OptionsFor(const std::string& programs) {
  RemovalOptions options;
  options.installFolder = ReadRegistryString(platform::HKEY_LOCAL_MACHINE, kProductKey, "Installed Path");
  options.uninstallerPath = programs + "/setup";
  options.roundMilliseconds = 200;
  return options;
}

TEST(InstalledRemoval, WhatTheInstallWroteIsGone) {
  ASSERT_EQ(RunInstallScript(), 0);
  const std::string programs = hgtest::Root() + "/programs";
  const std::string unit = platform::MachineStateDir() + "/hgmservice9.service";
  const std::string autostart = platform::SpecialFolderLocation(platform::CSIDL_STARTUP) + "/harrowgleam-scheduler.desktop";
  ASSERT_TRUE(fs::exists(programs + "/Harrowg9"));
  ASSERT_TRUE(fs::exists(unit));
  ASSERT_TRUE(fs::exists(autostart));
  ASSERT_NE(ReadRegistryString(platform::HKEY_LOCAL_MACHINE, kProductKey, "Installed Path"), "");
  const std::string menuEntry = platform::XdgDataHome() + "/applications/Harrowgleam 9.desktop";
  const std::string icon = platform::XdgDataHome() + "/icons/hicolor/scalable/apps/harrowgleam9.svg";
  ASSERT_TRUE(fs::exists(menuEntry));
  ASSERT_TRUE(fs::exists(icon));
  fs::create_directories(platform::UserDirFolder("DESKTOP"));
  ASSERT_EQ(CreateDesktopShortcut(), 0);

  RemovalOptions options = OptionsFor(programs);
  std::vector<std::string> phases;
  const auto removal = [&] { return RunRemoval(options, [&](const std::string& text) { phases.push_back(text); }); };

  // A main program that does not quit: nothing goes, the scheduler's unit neither.
  {
    auto staying = platform::Endpoint::Open("Harrowgleam9", [](platform::WPARAM, const platform::COPYDATASTRUCT&) {
      return std::optional<platform::LRESULT>(1);
    });
    ASSERT_TRUE(staying);
    options.closeRounds = 2;
    const RemovalResult refused = removal();
    EXPECT_TRUE(refused.refused);
    EXPECT_EQ(refused.failed, std::vector<std::string>{"Harrowg9"});
    EXPECT_NE(refused.message.find("Harrowg9 did not quit"), std::string::npos) << refused.message;
    EXPECT_TRUE(fs::exists(programs + "/Harrowg9"));
    EXPECT_TRUE(fs::exists(unit));
    EXPECT_NE(ReadRegistryString(platform::HKEY_LOCAL_MACHINE, kProductKey, "Installed Path"), "");
  }

  // The real program holding a run answers No to its close question: after every round the
  // message names it and every installed file is still there.
  {
    const std::string scripts = FindFolderNamed("Scripts");
    ASSERT_FALSE(scripts.empty());
    fs::create_directories(hgtest::Root() + "/src");
    ASSERT_EQ(hgtest::RunShell(hgtest::ShellQuote(programs + "/hg-task") + " write " +
                               hgtest::ShellQuote(scripts + "/Daily.hgs") + " source=" +
                               hgtest::ShellQuote(hgtest::Root() + "/src") + " 'target=D:\\Backups\\Daily.zip' >/dev/null"),
              0);
    const std::string holdRuns = hgtest::Root() + "/hold-runs";
    hgtest::WriteFile(holdRuns, "");
    const std::set<std::string> installed = FilesBelow(programs);
    const int holder = hgtest::SpawnPeer({"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY",
                                          programs + "/Harrowg9", "/B", "Daily.hgs"},
                                         hgtest::Root() + "/holder.out");
    ASSERT_GT(holder, 0);
    const std::string log = FindFolderNamed("Logs") + "/Harrowg9.log";
    ASSERT_TRUE(hgtest::WaitUntil([&] {
      return fs::exists(log) && hgtest::ReadFile(log).find("A run is held") != std::string::npos;
    })) << hgtest::ReadFile(log);

    options.closeRounds = 12;
    const RemovalResult refused = removal();
    EXPECT_TRUE(refused.refused);
    EXPECT_NE(refused.message.find("Harrowg9 did not quit"), std::string::npos) << refused.message;
    EXPECT_NE(hgtest::ReadFile(log).find("Do you still want to close Harrowgleam? [No]"), std::string::npos)
        << hgtest::ReadFile(log);
    EXPECT_EQ(FilesBelow(programs), installed);
    EXPECT_TRUE(fs::exists(unit));

    fs::remove(holdRuns);
    int status = -1;
    ASSERT_EQ(waitpid(holder, &status, 0), holder);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << hgtest::ReadFile(log);
  }

  phases.clear();
  const RemovalResult result = removal();
  EXPECT_FALSE(result.refused) << result.message;
  EXPECT_TRUE(result.failed.empty()) << result.message;
  EXPECT_EQ(phases.front(), "Exiting Harrowgleam");

  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(programs)) left.insert(entry.path().filename());
  // setup goes once this process, which stands in for it, has ended.
  EXPECT_EQ(left, (std::set<std::string>{"setup"}));
  EXPECT_FALSE(fs::exists(unit));
  EXPECT_FALSE(fs::exists(autostart));
  EXPECT_EQ(ReadRegistryString(platform::HKEY_LOCAL_MACHINE, kProductKey, "Installed Path"), "");
  EXPECT_EQ(ReadRegistryString(platform::HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                               "Harrowgleam9"),
            "");
  EXPECT_EQ(ReadRegistryString(platform::HKEY_CLASSES_ROOT, ".hgz", ""), "");
  EXPECT_FALSE(fs::exists(menuEntry));
  EXPECT_FALSE(fs::exists(icon));
  EXPECT_FALSE(DesktopShortcutExists());
}

// A root's install, with a prefix in place of /usr/local: the commands' links, the menu entry and
// the icons below the prefix go with the programs; another program's command there stays.
TEST(InstalledRemoval, AMachineWideInstallLeavesNothingBelowItsPrefix) {
  const std::string prefix = hgtest::Root() + "/usr/local";
  fs::create_directories(prefix + "/bin");
  fs::create_symlink("/bin/true", prefix + "/bin/other");
  ASSERT_EQ(RunInstallScript("HG_INSTALL_PREFIX=" + hgtest::ShellQuote(prefix) + " "), 0);
  const std::string programs = prefix + "/lib/harrowgleam";
  const std::string menuEntry = prefix + "/share/applications/Harrowgleam 9.desktop";
  ASSERT_TRUE(fs::exists(menuEntry));
  ASSERT_TRUE(fs::exists(prefix + "/share/icons/hicolor/scalable/apps/harrowgleam9.svg"));
  ASSERT_TRUE(fs::is_symlink(prefix + "/bin/harrowgleam9-uninstall"));

  const RemovalResult result = RunRemoval(OptionsFor(programs), [](const std::string&) {});
  EXPECT_FALSE(result.refused) << result.message;
  EXPECT_TRUE(result.failed.empty()) << result.message;
  EXPECT_EQ(FilesBelow(prefix + "/bin"), std::set<std::string>{prefix + "/bin/other"});
  for (const std::string& left : FilesBelow(prefix + "/share")) EXPECT_TRUE(fs::is_directory(left)) << left;
  EXPECT_EQ(FilesBelow(programs), std::set<std::string>{programs + "/setup"});
}

}  // namespace
}  // namespace setup
