// The main of every test program: gives the process its own state root and home, so nothing a
// test does reaches the real user's files, drives, trash or power.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

std::string MakeProcessRoot() {
  std::string pattern = (std::filesystem::temp_directory_path() / "hgtest-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  return pattern;
}

void PointStateAt(const std::string& root) {
  setenv("HARROWGLEAM_ROOT", root.c_str(), 1);
  const std::string home = root + "/home";
  std::filesystem::create_directories(home);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
  const std::string runtime = root + "/xdg-run";
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
}

}  // namespace

int main(int argc, char** argv) {
  // A child process started by a test inherits the parent's root: keep it.
  const char* inherited = std::getenv("HARROWGLEAM_ROOT");
  const bool own_root = !(inherited && *inherited && std::getenv("HG_TEST_CHILD"));
  const std::string root = own_root ? MakeProcessRoot() : std::string(inherited);
  if (own_root) PointStateAt(root);

  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();

  if (own_root && !std::getenv("HG_KEEP_TEST_ROOT")) {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  return result;
}
