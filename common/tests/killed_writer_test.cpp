// Writers killed at any moment. For each kind of stored file a child process rewrites the file
// in a loop, alternating between two versions, and reports each completed write on a pipe; the
// test kills it (SIGKILL) after one to three writes, somewhere inside the next one. The file must
// then be one of the two complete versions, and the next write must leave nothing of the dead
// writers behind (temporaries, locks).
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "common/ini_file.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/base/state_root.h"
#include "platform/registry/ini_profile.h"
#include "platform/registry/registry.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTrials = 100;

std::set<std::string> NamesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

struct WriterKind {
  std::string name;
  std::string path;                       // the stored file
  std::function<bool(int version)> write;  // writes version 0 or 1
};

bool WriteHiveValue(int version) {
  const std::string data(16384, version ? 'b' : 'a');
  platform::HKEY key = nullptr;
  if (platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, "Software\\KilledWriter", platform::KEY_ALL_ACCESS,
                               &key) != platform::ERROR_SUCCESS)
    return false;
  const bool written = platform::RegSetValueEx(key, "Data", platform::REG_SZ,
                                               reinterpret_cast<const platform::BYTE*>(data.c_str()),
                                               static_cast<platform::DWORD>(data.size() + 1)) == platform::ERROR_SUCCESS;
  platform::RegCloseKey(key);
  return written;
}

bool WriteProfileSection(const std::string& path, int version) {
  std::vector<std::string> items;
  for (int i = 0; i < 500; ++i) items.push_back("Key" + std::to_string(i) + "=" + std::to_string(version * 1000 + i));
  return platform::WritePrivateProfileSections({{"Data", items}}, platform::ToWindowsPath(path).c_str());
}

bool SaveList(const std::string& path, int version) {
  CIniFile list(platform::TRUE);
  list.SetPath(path);
  for (int i = 0; i < 500; ++i)
    list.AddValue("Files", "C:\\Data\\file" + std::to_string(i) + ".txt", version ? " 3/07/26  9:05" : "12/31/25 23:59");
  const bool saved = list.Save();
  list.DiscardChanges();
  return saved;
}

// Runs one writer until it is killed after `writes` complete writes; false when it stopped
// writing on its own.
bool KillAfterWrites(const WriterKind& kind, int writes) {
  int progress[2];
  if (pipe(progress) != 0) return false;
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    close(progress[0]);
    for (int version = 0;; version ^= 1) {
      if (!kind.write(version) || write(progress[1], "w", 1) != 1) _exit(1);
    }
  }
  close(progress[1]);
  int seen = 0;
  char mark;
  while (seen < writes && read(progress[0], &mark, 1) == 1) ++seen;
  kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  close(progress[0]);
  return seen == writes;
}

TEST(KilledWriter, EveryStoredFileIsAnOldOrNewVersionAndTheNextWriteLeavesNothingBehind) {
  const std::string folder = hgtest::MakeTempDir("killed");
  const WriterKind kinds[] = {
      {"hive", platform::UserConfigDir() + "/HKEY_CURRENT_USER.hive", WriteHiveValue},
      {"INI file", folder + "/profile.ini", [&](int version) { return WriteProfileSection(folder + "/profile.ini", version); }},
      {"list file", folder + "/files.lst", [&](int version) { return SaveList(folder + "/files.lst", version); }},
  };
  for (const WriterKind& kind : kinds) {
    std::string versions[2];
    for (int version : {0, 1}) {
      ASSERT_TRUE(kind.write(version)) << kind.name;
      versions[version] = hgtest::ReadFile(kind.path);
    }
    const std::string storedIn = fs::path(kind.path).parent_path();
    const std::set<std::string> before = NamesIn(storedIn);

    for (int trial = 0; trial < kTrials; ++trial) {
      ASSERT_TRUE(KillAfterWrites(kind, 1 + trial % 3)) << kind.name << " trial " << trial;
      const std::string stored = hgtest::ReadFile(kind.path);
      ASSERT_TRUE(stored == versions[0] || stored == versions[1])
          << kind.name << " trial " << trial << ": a torn file of " << stored.size() << " bytes";
    }

    ASSERT_TRUE(kind.write(0)) << kind.name;
    EXPECT_EQ(hgtest::ReadFile(kind.path), versions[0]) << kind.name;
    EXPECT_EQ(NamesIn(storedIn), before) << kind.name;
  }
}

}  // namespace
