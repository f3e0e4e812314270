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

TEST(StateRootTest, TheRuntimeFolderIsUsedOnlyWhileItIsTheUsersAlone) {
  const std::string root = hgtest::MakeTempDir("runtime-root");
  const StateRootOverride inner(root);
  const std::string expected = root + "/run/harrowgleam-" + std::to_string(geteuid());
  EXPECT_EQ(SessionRuntimeDir(), expected);
  EXPECT_EQ(SessionRuntimeDirRefusal(), "");
  EXPECT_EQ(ModeOf(root + "/run"), 01777u);  // the state root's stand-in for /tmp
  EXPECT_EQ(ModeOf(expected), 0700u);
  EXPECT_EQ(MachineRuntimeDir(), root + "/machine-run");
  EXPECT_EQ(ModeOf(root + "/machine-run"), 0755u);
  EXPECT_EQ(MachineLockDir(), root + "/machine-run/locks");
  EXPECT_EQ(ModeOf(root + "/machine-run/locks"), 01777u);
  EXPECT_EQ(UserStateRoot(), root);

  // Made first by someone else, opened up, or a link: refused, and said why.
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

}  // namespace
}  // namespace platform
