// Several processes on one hive or INI file: no write is lost, and a writer that dies between
// writing its temporary file and renaming it leaves the old file, never a torn one.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/base/state_root.h"
#include "platform/registry/stored_file.h"
#include "platform/registry/ini_profile.h"
#include "platform/registry/registry.h"

namespace platform {
namespace {

std::string ReadText(HKEY root, const char* path, const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(root, path, KEY_READ, &key) != ERROR_SUCCESS) return "<no key>";
  char buffer[64] = {};
  DWORD size = sizeof buffer;
  const LONG result = RegQueryValueEx(key, name, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  return result == ERROR_SUCCESS ? std::string(buffer) : "<no value>";
}

bool WriteText(HKEY root, const char* path, const char* name, const std::string& text) {
  HKEY key = nullptr;
  if (RegCreateKeyEx(root, path, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return false;
  const LONG result = RegSetValueEx(key, name, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                    static_cast<DWORD>(text.size() + 1));
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

int WaitForExit(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs `child` (given its number) in `count` processes that wait on a pipe until all are
// started, so their calls overlap; their exit statuses, in order.
std::vector<int> RunTogether(int count, const std::function<int(int)>& child) {
  int start[2];
  if (pipe(start) != 0) return {};
  std::vector<pid_t> children;
  for (int p = 0; p < count; ++p) {
    const pid_t pid = fork();
    if (pid == 0) {
      close(start[1]);
      char ignored;
      while (read(start[0], &ignored, 1) > 0) {
      }
      _exit(child(p));
    }
    if (pid > 0) children.push_back(pid);
  }
  close(start[0]);
  close(start[1]);
  std::vector<int> statuses;
  for (const pid_t pid : children) statuses.push_back(WaitForExit(pid));
  return statuses;
}

TEST(RegistryProcesses, ConcurrentWritersLoseNoValue) {
  constexpr int kProcesses = 4;
  constexpr int kValuesEach = 25;
  const std::string ini = hgtest::MakeTempDir("ini") + "/shared.ini";
  const std::string iniName = ToWindowsPath(ini);
  const std::vector<int> statuses = RunTogether(kProcesses, [&](int p) {
    bool ok = true;
    for (int i = 0; i < kValuesEach; ++i) {
      const std::string name = "p" + std::to_string(p) + "v" + std::to_string(i);
      ok = WriteText(HKEY_CURRENT_USER, "Software\\Concurrent", name.c_str(), std::to_string(i)) && ok;
      ok = WritePrivateProfileString("Section", name.c_str(), std::to_string(i).c_str(), iniName.c_str()) && ok;
    }
    return ok ? 0 : 1;
  });
  EXPECT_EQ(statuses, std::vector<int>(kProcesses, 0));

  for (int p = 0; p < kProcesses; ++p) {
    for (int i = 0; i < kValuesEach; ++i) {
      const std::string name = "p" + std::to_string(p) + "v" + std::to_string(i);
      EXPECT_EQ(ReadText(HKEY_CURRENT_USER, "Software\\Concurrent", name.c_str()),
                std::to_string(i))
          << name;
      EXPECT_EQ(GetPrivateProfileInt("Section", name.c_str(), -1, iniName.c_str()),
                static_cast<UINT>(i))
          << name;
    }
  }
  // No lock file is left behind beside the stored files.
  EXPECT_FALSE(std::filesystem::exists(ini + ".lock"));
}

// Processes that start at once on a damaged hive: one of them sets it aside, once, and every one
// reads what could be read.
TEST(RegistryProcesses, ADamagedHiveIsSetAsideOnceByProcessesStartingTogether) {
  constexpr int kProcesses = 4;
  ASSERT_TRUE(WriteText(HKEY_LOCAL_MACHINE, "Software\\Damaged", "Kept", "yes"));
  const std::string hivePath = MachineStateDir() + "/HKEY_LOCAL_MACHINE.hive";
  const std::string damaged = hgtest::ReadFile(hivePath) + "\x01junk\xff\n";
  hgtest::WriteFile(hivePath, damaged);
  // Each: 10 + the hives it set aside; 1 when it could not read the value.
  const std::vector<int> statuses = RunTogether(kProcesses, [](int) {
    if (ReadText(HKEY_LOCAL_MACHINE, "Software\\Damaged", "Kept") != "yes") return 1;
    return 10 + static_cast<int>(TakeSetAsideHives().size());
  });
  ASSERT_EQ(statuses.size(), static_cast<std::size_t>(kProcesses));
  int setAside = 0;
  for (const int status : statuses) {
    ASSERT_GE(status, 10);
    setAside += status - 10;
  }
  EXPECT_EQ(setAside, 1);
  EXPECT_EQ(hgtest::ReadFile(hivePath + ".bad"), damaged);
  EXPECT_FALSE(std::filesystem::exists(hivePath + ".bad2"));
  EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, "Software\\Damaged", "Kept"), "yes");
  EXPECT_EQ(hgtest::ReadFile(hivePath).find("junk"), std::string::npos);
  // The set-aside copy is this test's own: the tests after it in the process start without one.
  std::filesystem::remove(hivePath + ".bad");
}

TEST(RegistryProcesses, AWriterKilledBeforeItsRenameLeavesTheOldHive) {
  const char* path = "Software\\Killed";
  ASSERT_TRUE(WriteText(HKEY_LOCAL_MACHINE, path, "State", "old"));
  const std::string hivePath = MachineStateDir() + "/HKEY_LOCAL_MACHINE.hive";
  const std::string before = hgtest::ReadFile(hivePath);

  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    registry_detail::SetBeforeReplaceHook([](const std::string&) { raise(SIGSTOP); });
    WriteText(HKEY_LOCAL_MACHINE, path, "State", "new");
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
  ASSERT_TRUE(WIFSTOPPED(status));

  // The stopped writer's complete new content sits in a temporary file; the hive is the old one.
  const std::string temporary = hivePath + ".tmp";
  EXPECT_NE(hgtest::ReadFile(temporary).find("\"State\"=sz:\"new\""), std::string::npos);
  EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, path, "State"), "old");
  // Nobody but the writer can open its lock, so no other user can hold the lock after it.
  namespace fs = std::filesystem;
  const fs::perms othersMay = fs::perms::group_all | fs::perms::others_all;
  EXPECT_EQ(fs::status(hivePath + ".lock").permissions() & othersMay, fs::perms::none);

  kill(pid, SIGKILL);
  EXPECT_EQ(WaitForExit(pid), 128 + SIGKILL);
  EXPECT_EQ(hgtest::ReadFile(hivePath), before);
  EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, path, "State"), "old");

  // The dead writer's lock went with it: the next writer goes ahead.
  ASSERT_TRUE(WriteText(HKEY_LOCAL_MACHINE, path, "State", "newer"));
  EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, path, "State"), "newer");
  EXPECT_FALSE(std::filesystem::exists(hivePath + ".bad"));
  EXPECT_FALSE(std::filesystem::exists(temporary));
}

}  // namespace
}  // namespace platform
