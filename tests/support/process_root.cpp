/*
 * Creates a temporary folder and points the environment at it, so code that looks up its home or
 * state there stays inside. Destruction removes the folder only if this object created it.
 */
#include "hgtest/process_root.h"

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

namespace hgtest {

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
  // The XDG rules require a runtime folder that only its owner can access.
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
}

}  // namespace

ProcessRoot::ProcessRoot() {
  const char* inherited = std::getenv("HARROWGLEAM_ROOT");
  // A root is inherited only when HG_TEST_CHILD is set too; HARROWGLEAM_ROOT alone still gets a
  // fresh one.
  own_ = !(inherited && *inherited && std::getenv("HG_TEST_CHILD"));
  root_ = own_ ? MakeProcessRoot() : std::string(inherited);
  if (own_) PointStateAt(root_);
}

ProcessRoot::~ProcessRoot() {
  if (own_ && !std::getenv("HG_KEEP_TEST_ROOT")) {
    // The error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
}

}  // namespace hgtest
