// Folders of the state root: made on demand, but never below a test root that was removed; the
// runtime folders used only while nobody else could have made or changed them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "hgtest/test_root.h"
#include "platform/base/state_root.h"

namespace platform {
namespace {

// The process's state root for the life of one object.
class StateRootOverride {
 public:
  explicit StateRootOverride(const std::string& root) : saved_(StateRoot()) { setenv("HARROWGLEAM_ROOT", root.c_str(), 1); }
  ~StateRootOverride() { setenv("HARROWGLEAM_ROOT", saved_.c_str(), 1); }
  StateRootOverride(const StateRootOverride&) = delete;
  StateRootOverride& operator=(const StateRootOverride&) = delete;

 private:
  std::string saved_;
};

TEST(StateRootTest, FoldersAreMadeBelowTheRootButNotBelowARemovedOne) {
  const std::string root = hgtest::MakeTempDir("inner-root");
  const StateRootOverride inner(root);
  EXPECT_TRUE(EnsureFolder(root + "/config/deeper", 0700));
  EXPECT_TRUE(std::filesystem::is_directory(root + "/config/deeper"));

  std::filesystem::remove_all(root);
  EXPECT_FALSE(EnsureFolder(root + "/config", 0700));
  EXPECT_FALSE(std::filesystem::exists(root)) << "the removed root came back";
}

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The root's owner plays root: its runtime folder lies in the machine's, where nobody else may
// add a name; what another user made in "run" (/tmp's stand-in) does not stop it.
TEST(StateRootTest, TheRuntimeFolderIsUsedOnlyWhileItIsTheUsersAlone) {
  const std::string root = hgtest::MakeTempDir("runtime-root");
  const StateRootOverride inner(root);
  const std::string squattable = root + "/run/harrowgleam-" + std::to_string(geteuid());
  std::filesystem::create_directories(squattable);
  std::filesystem::permissions(squattable, std::filesystem::perms::all);
  const std::string expected = root + "/machine-run/root";
  EXPECT_EQ(SessionRuntimeDir(), expected);
  EXPECT_EQ(SessionRuntimeDirRefusal(), "");
  EXPECT_EQ(ModeOf(expected), 0700u);
  EXPECT_EQ(MachineRuntimeDir(), root + "/machine-run");
  EXPECT_EQ(ModeOf(root + "/machine-run"), 0755u);
  EXPECT_EQ(MachineLockDir(), root + "/machine-run/locks");
  EXPECT_EQ(ModeOf(root + "/machine-run/locks"), 01777u);
  EXPECT_EQ(UserStateRoot(), root);

  // Opened up, a link, or another user's: refused, and said why.
  const bool asRoot = geteuid() == 0;
  const struct {
    const char* name;
    std::function<void()> make;
    const char* because;
  } cases[] = {
      {"open to all",
       [&] {
         std::filesystem::create_directory(expected);
         std::filesystem::permissions(expected, std::filesystem::perms::all);
       },
       "may be written by others"},
      {"a link", [&] { std::filesystem::create_directory_symlink(root + "/elsewhere", expected); }, "is not a folder"},
      {"another user's",
       [&] {
         std::filesystem::create_directory(expected);
         EXPECT_EQ(chown(expected.c_str(), 65534, 65534), 0);
       },
       "belongs to uid 65534"},
  };
  std::filesystem::create_directory(root + "/elsewhere");
  for (const auto& c : cases) {
    if (std::string(c.name) == "another user's" && !asRoot) continue;
    std::filesystem::remove(expected);
    c.make();
    EXPECT_EQ(SessionRuntimeDir(), "") << c.name;
    const std::string refusal = SessionRuntimeDirRefusal();
    EXPECT_NE(refusal.find(expected), std::string::npos) << c.name << ": " << refusal;
    EXPECT_NE(refusal.find(c.because), std::string::npos) << c.name << ": " << refusal;
  }
}

// Where a session's runtime folder lies: never a fixed name in a folder every user may add to,
// unless a state root has nothing else for a user it gave no folder of their own.
TEST(StateRootTest, TheRuntimeFolderIsNeverAFixedNameOthersCouldTakeFirst) {
  const struct {
    const char* name;
    RuntimeDirPlaces places;
    const char* folder;
  } cases[] = {
      {"the session's", {.uid = 1000, .xdgRuntimeDir = "/run/user/1000", .ownStateDir = "/home/ann/.local/state/hg"},
       "/run/user/1000/harrowgleam"},
      {"the logged-in user's, started by cron", {.uid = 1000, .loginRuntimeDir = "/run/user/1000"},
       "/run/user/1000/harrowgleam"},
      {"a user without a session",
       {.uid = 1000, .ownStateDir = "/home/ann/.local/state/harrowgleam", .hostName = "box"},
       "/home/ann/.local/state/harrowgleam/run-box"},
      {"root without a session",
       {.uid = 0, .machineRuntimeDir = "/run/harrowgleam", .ownStateDir = "/root/.local/state/harrowgleam"},
       "/run/harrowgleam/root"},
      {"root whose machine folder cannot be used", {.uid = 0, .ownStateDir = "/root/.local/state/harrowgleam"}, ""},
      {"root in a session", {.uid = 0, .xdgRuntimeDir = "/run/user/0"}, "/run/user/0/harrowgleam"},
      {"a state root's owner", {.uid = 1000, .machineOwner = 1000, .machineRuntimeDir = "/r/machine-run"},
       "/r/machine-run/root"},
      {"another user with a folder in the state root",
       {.uid = 65534, .machineOwner = 1000, .ownStateDir = "/r/users/65534", .hostName = "box"},
       "/r/users/65534/run-box"},
      {"another user without one", {.uid = 65534, .machineOwner = 1000, .sharedTempDir = "/r/run"},
       "/r/run/harrowgleam-65534"},
      {"no place at all", {.uid = 1000}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ChooseSessionRuntimeDir(c.places), c.folder) << c.name;
}

}  // namespace
}  // namespace platform
