// Folders of the state root: made on demand, but never below a test root that was removed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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

}  // namespace
}  // namespace platform
