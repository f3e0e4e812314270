#include "platform/base/state_root.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <system_error>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/path_trust.h"

namespace platform {

namespace {

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::string(value) : fallback;
}

std::string Below(const std::string& folder) { return StateRoot() + "/" + folder; }

// The runtime folder the login manager makes for a logged-in user.
std::string LoginRuntimeFolder(uid_t uid) { return "/run/user/" + std::to_string(uid); }

std::string HostName() {
  char name[256] = {};
  return gethostname(name, sizeof name - 1) == 0 && *name ? std::string(name) : std::string("localhost");
}

// A folder an absolute XDG base variable names, else the default below the home.
std::string XdgBaseFolder(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value && *value == '/' ? std::string(value) : fallback;
}

RuntimeDirPlaces PlacesOfThisProcess() {
  RuntimeDirPlaces places;
  places.uid = geteuid();
  places.machineOwner = MachineOwner();
  places.hostName = HostName();
  if (places.uid == places.machineOwner) places.machineRuntimeDir = MachineRuntimeDir();
  if (IsUnderTestRoot()) {
    // A state root has no sessions: its owner plays root, another user keeps their runtime
    // folder in their own part of the root, or, with none, in "run", which plays /tmp.
    if (places.uid == places.machineOwner) return places;
    if (UserStateRoot() != StateRoot()) {
      places.ownStateDir = UserStateRoot();
    } else {
      places.sharedTempDir = Below("run");
      EnsureFolder(places.sharedTempDir, 01777);
    }
    return places;
  }
  places.xdgRuntimeDir = EnvOr("XDG_RUNTIME_DIR", "");
  // Started outside the login session (cron, the system scheduler) while the user is logged in:
  // the session's folder, so that its programs meet the desktop's.
  if (std::string why; IsPrivateFolder(LoginRuntimeFolder(places.uid), places.uid, why))
    places.loginRuntimeDir = LoginRuntimeFolder(places.uid);
  places.ownStateDir = XdgBaseFolder("XDG_STATE_HOME", UserHomeFolder() + "/.local/state") + "/harrowgleam";
  return places;
}

struct RuntimeFolder {
  std::string path;
  std::string refusal;
};

RuntimeFolder ResolveSessionRuntimeDir() {
  const RuntimeDirPlaces places = PlacesOfThisProcess();
  const std::string dir = ChooseSessionRuntimeDir(places);
  RuntimeFolder folder;
  if (dir.empty()) {
    folder.refusal = "No runtime folder of uid " + std::to_string(places.uid) +
                     " can be used: there is no place of its own for one. Set XDG_RUNTIME_DIR to a private folder.";
    return folder;
  }
  // The user's state folder may not exist yet; the session folders and /run/harrowgleam do.
  if (!places.ownStateDir.empty() && dir.starts_with(places.ownStateDir + "/")) EnsureFolder(places.ownStateDir, 0700);
  std::string why;
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    why = dir + " cannot be made: " + std::strerror(errno);
  } else if (IsPrivateFolder(dir, places.uid, why)) {
    folder.path = dir;
    return folder;
  }
  folder.refusal = "The runtime folder " + dir + " cannot be used (" + why +
                   "); it must be a folder of uid " + std::to_string(places.uid) +
                   " that nobody else may write. Remove it, or set XDG_RUNTIME_DIR to a private folder.";
  return folder;
}

}  // namespace

std::string StateRoot() { return EnvOr("HARROWGLEAM_ROOT", ""); }

bool IsUnderTestRoot() { return !StateRoot().empty(); }

uid_t MachineOwner() {
  if (!IsUnderTestRoot()) return 0;
  struct stat info {};
  return stat(StateRoot().c_str(), &info) == 0 ? info.st_uid : geteuid();
}

std::string UserStateRoot() {
  if (!IsUnderTestRoot()) return {};
  const uid_t uid = geteuid();
  if (uid == MachineOwner()) return StateRoot();
  const std::string own = Below("users/" + std::to_string(uid));
  std::error_code error;
  return std::filesystem::is_directory(own, error) ? own : StateRoot();
}

std::string UserConfigDir() {
  if (IsUnderTestRoot()) return UserStateRoot() + "/config";
  return EnvOr("XDG_CONFIG_HOME", UserHomeFolder() + "/.config") + "/harrowgleam";
}

std::string UserDataDir() {
  if (IsUnderTestRoot()) return UserStateRoot() + "/data";
  return EnvOr("XDG_DATA_HOME", UserHomeFolder() + "/.local/share") + "/harrowgleam";
}

std::string MachineStateDir() {
  if (IsUnderTestRoot()) return Below("machine");
  return "/var/lib/harrowgleam";
}

std::string ChooseSessionRuntimeDir(const RuntimeDirPlaces& places) {
  if (!places.xdgRuntimeDir.empty()) return places.xdgRuntimeDir + "/harrowgleam";
  if (!places.loginRuntimeDir.empty()) return places.loginRuntimeDir + "/harrowgleam";
  // Root's services have no session at all: root's own folder in the machine's runtime folder,
  // where nobody else may add a name.
  if (places.uid == places.machineOwner) {
    return places.machineRuntimeDir.empty() ? std::string() : places.machineRuntimeDir + "/root";
  }
  // Per host: a home shared between machines must not share sockets and locks.
  if (!places.ownStateDir.empty()) return places.ownStateDir + "/run-" + places.hostName;
  if (!places.sharedTempDir.empty()) return places.sharedTempDir + "/harrowgleam-" + std::to_string(places.uid);
  return {};
}

std::string UserHomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  passwd entry{};
  passwd* found = nullptr;
  char buffer[4096];
  if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir) return found->pw_dir;
  return "/";
}

std::string SessionRuntimeDir() { return ResolveSessionRuntimeDir().path; }

std::string SessionRuntimeDirRefusal() { return ResolveSessionRuntimeDir().refusal; }

std::string MachineRuntimeDir() {
  const std::string dir = IsUnderTestRoot() ? Below("machine-run") : std::string("/run/harrowgleam");
  const uid_t owner = MachineOwner();
  if (geteuid() == owner && EnsureFolder(dir, 0755)) {
    // Only the owner's own folder is mended (an older one was writable by all).
    struct stat info {};
    if (lstat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == owner) chmod(dir.c_str(), 0755);
  }
  const uid_t owners[] = {0, owner};
  std::string why;
  return JudgePath(dir, owners, why) == PathTrust::kTrusted ? dir : std::string();
}

std::string MachineLockDir() {
  const std::string machine = MachineRuntimeDir();
  if (machine.empty()) return {};
  const std::string dir = machine + "/locks";
  const uid_t owner = MachineOwner();
  if (geteuid() == owner) EnsureFolder(dir, 01777);
  struct stat info {};
  const bool usable = lstat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == owner &&
                      (info.st_mode & S_ISVTX) != 0;
  return usable ? dir : std::string();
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
