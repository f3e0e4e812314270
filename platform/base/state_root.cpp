#include "platform/base/state_root.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::string(value) : fallback;
}

std::string Home() { return EnvOr("HOME", "/tmp"); }

std::string Below(const std::string& folder) { return StateRoot() + "/" + folder; }

}  // namespace

std::string StateRoot() { return EnvOr("HARROWGLEAM_ROOT", ""); }

bool IsUnderTestRoot() { return !StateRoot().empty(); }

std::string UserConfigDir() {
  if (IsUnderTestRoot()) return Below("config");
  return EnvOr("XDG_CONFIG_HOME", Home() + "/.config") + "/harrowgleam";
}

std::string UserDataDir() {
  if (IsUnderTestRoot()) return Below("data");
  return EnvOr("XDG_DATA_HOME", Home() + "/.local/share") + "/harrowgleam";
}

std::string MachineStateDir() {
  if (IsUnderTestRoot()) return Below("machine");
  return "/var/lib/harrowgleam";
}

std::string SessionRuntimeDir() {
  std::string dir;
  if (IsUnderTestRoot()) {
    dir = Below("run");
  } else if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg) {
    dir = std::string(xdg) + "/harrowgleam";
  } else {
    // Services, CI and root often have no XDG_RUNTIME_DIR: a private folder of our own.
    dir = "/tmp/harrowgleam-" + std::to_string(getuid());
  }
  EnsureFolder(dir, 0700);
  return dir;
}

std::string MachineRuntimeDir() {
  const std::string dir = IsUnderTestRoot() ? Below("machine-run") : std::string("/run/harrowgleam");
  EnsureFolder(dir, 01777);
  return dir;
}

std::string StateRootTag() {
  const std::string root = StateRoot();
  if (root.empty()) return "hg";
  const std::size_t hash = std::hash<std::string>{}(root);
  char text[24];
  std::snprintf(text, sizeof text, "hg%012zx", static_cast<std::size_t>(hash & 0xFFFFFFFFFFFFull));
  return text;
}

bool EnsureFolder(const std::string& posixPath, unsigned mode) {
  std::error_code error;
  if (std::filesystem::is_directory(posixPath, error)) return true;
  // A test root that was removed stays removed: a program still running under it (a scheduler a
  // test started) must not bring it back by writing its settings.
  if (IsUnderTestRoot() && !std::filesystem::is_directory(StateRoot(), error)) return false;
  std::filesystem::create_directories(posixPath, error);
  if (!std::filesystem::is_directory(posixPath, error)) return false;
  chmod(posixPath.c_str(), mode);
  return true;
}

}  // namespace platform
