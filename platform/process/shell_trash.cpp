#include "platform/process/shell_trash.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/atomic_file.h"
#include "platform/base/last_error.h"
#include "platform/base/state_root.h"
#include "platform/process/gio_library.h"
#include "platform/process/shell_user_dirs.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

bool IsInside(const std::string& path, const std::string& folder) {
  return path == folder || (path.size() > folder.size() && path.starts_with(folder) &&
                            (folder.ends_with("/") || path[folder.size()] == '/'));
}

// Where an item goes: the trash folder and the path its info records (absolute for the home
// trash, relative to the mount's top for a mount's own trash).
struct TrashTarget {
  std::string folder;
  std::string recordedPath;
};

std::optional<dev_t> DeviceOf(std::string path) {
  struct stat info{};
  while (stat(path.c_str(), &info) != 0) {
    if (path == "/" || path.empty()) return std::nullopt;
    path = fs::path(path).parent_path().string();
  }
  return info.st_dev;
}

// The top folder of the mount that holds path (whose device is device).
std::string MountTop(const std::string& path, dev_t device) {
  fs::path top = fs::path(path).parent_path();
  while (top.has_parent_path() && top != top.root_path()) {
    struct stat info{};
    if (stat(top.parent_path().c_str(), &info) != 0 || info.st_dev != device) break;
    top = top.parent_path();
  }
  return top.string();
}

// A folder of our own (not a link), created private when missing.
bool EnsurePrivateFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info{};
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid();
}

std::optional<std::string> MountTrashFolder(const std::string& top) {
  const std::string uid = std::to_string(getuid());
  // A shared .Trash counts only when it is a real folder with the sticky bit, as the layout asks.
  struct stat shared{};
  const std::string sharedTrash = top + "/.Trash";
  if (lstat(sharedTrash.c_str(), &shared) == 0 && S_ISDIR(shared.st_mode) && (shared.st_mode & S_ISVTX) &&
      EnsurePrivateFolder(sharedTrash + "/" + uid))
    return sharedTrash + "/" + uid;
  const std::string ownTrash = top + "/.Trash-" + uid;
  if (EnsurePrivateFolder(ownTrash)) return ownTrash;
  return std::nullopt;
}

std::optional<TrashTarget> ChooseTrash(const std::string& path, dev_t device) {
  const std::string home = HomeTrashFolder();
  const std::optional<dev_t> homeDevice = DeviceOf(home);
  if (homeDevice && *homeDevice == device) return TrashTarget{home, path};

  const std::string top = MountTop(path, device);
  if (IsUnderTestRoot() && !IsInside(top, StateRoot())) return std::nullopt;
  const std::optional<std::string> folder = MountTrashFolder(top);
  if (!folder) return std::nullopt;
  return TrashTarget{*folder, fs::path(path).lexically_relative(top).string()};
}

std::string NowAsDeletionDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

std::string TrashInfoText(const std::string& recordedPath) {
  gchar* escaped = g_uri_escape_string(recordedPath.c_str(), "/", FALSE);
  std::string text = "[Trash Info]\nPath=" + std::string(escaped) + "\nDeletionDate=" + NowAsDeletionDate() + "\n";
  g_free(escaped);
  return text;
}

// "report.txt" -> "report.txt", "report.2.txt", "report.3.txt"...
std::string CandidateName(const std::string& name, int attempt) {
  if (attempt == 1) return name;
  const std::size_t dot = name.rfind('.');
  const bool hasExtension = dot != std::string::npos && dot > 0;
  const std::string stem = hasExtension ? name.substr(0, dot) : name;
  const std::string extension = hasExtension ? name.substr(dot) : "";
  return stem + "." + std::to_string(attempt) + extension;
}

enum class Claim { Taken, Claimed, Failed };

AtomicFile::Options InfoFileOptions() {
  AtomicFile::Options options;
  // One prefix for every info file, so one look at the folder finds all that writers killed
  // half-way left.
  options.temporaryPrefix = ".hg-trashinfo-";
  options.newFileMode = 0600;
  return options;
}

// Puts the info file in place under its final name only if that name is free, so two
// processes trashing the same name never share an info file. The text is complete and on disk
// before the name appears; where the temporary cannot be made or renamed without replacing,
// an exclusive create is used instead.
Claim ClaimInfoName(const std::string& infoPath, const std::string& text) {
  AtomicFile info(infoPath, InfoFileOptions());
  if (info.Open()) {
    if (!info.Write(text)) return Claim::Failed;
    if (info.CommitNoReplace()) return Claim::Claimed;
    if (GetLastError() == ERROR_FILE_EXISTS) return Claim::Taken;
  }
  if (!info.OpenNew(0600)) return GetLastError() == ERROR_ALREADY_EXISTS ? Claim::Taken : Claim::Failed;
  return info.Write(text) && info.Commit() ? Claim::Claimed : Claim::Failed;
}

}  // namespace

std::string HomeTrashFolder() {
  const std::string trash = XdgDataHome() + "/Trash";
  if (IsUnderTestRoot() && !IsInside(trash, StateRoot())) return StateRoot() + "/Trash";
  return trash;
}

std::string RecycleBinDisplayName() { return "Trash"; }

BOOL MoveToTrash(const std::string& posixPath) {
  if (!kGioLibrary.Loaded()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return FALSE;
  }
  std::error_code error;
  fs::path given = fs::absolute(posixPath, error).lexically_normal();
  if (!given.has_filename()) given = given.parent_path();  // a trailing '/'
  const std::string name = given.filename().string();
  if (error || name.empty() || name == "..") {  // the root, or nothing to name
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // The folder is resolved, the item itself not: a link is trashed as a link.
  const fs::path parent = fs::canonical(given.parent_path(), error);
  if (error) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  const std::string path = (parent / name).string();
  // A program kept under a state root only trashes what lies inside it, whatever path a fault
  // hands it.
  if (IsUnderTestRoot() && !IsInside(path, fs::weakly_canonical(StateRoot()).string())) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }

  struct stat info{};
  if (lstat(path.c_str(), &info) != 0) {
    SetLastErrorFromErrno(errno);
    return FALSE;
  }
  // Trashing the trash, or a folder that holds it, would move the trash into itself.
  if (IsInside(HomeTrashFolder(), path) || IsInside(path, HomeTrashFolder())) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  const std::optional<TrashTarget> target = ChooseTrash(path, info.st_dev);
  if (!target) {
    SetLastError(ERROR_NOT_SAME_DEVICE);
    return FALSE;
  }
  if (IsInside(path, target->folder) || IsInside(target->folder, path)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  const std::string files = target->folder + "/files";
  const std::string infos = target->folder + "/info";
  if (!EnsureFolder(target->folder, 0700) || !EnsureFolder(files, 0700) || !EnsureFolder(infos, 0700)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }

  AtomicFile(infos + "/" + name + ".trashinfo", InfoFileOptions()).RemoveStaleTemporaries();
  const std::string text = TrashInfoText(target->recordedPath);
  for (int attempt = 1; attempt < 10000; ++attempt) {
    const std::string candidate = CandidateName(name, attempt);
    const std::string stored = files + "/" + candidate;
    struct stat existing{};
    if (lstat(stored.c_str(), &existing) == 0) continue;  // an item whose info went missing
    const std::string infoPath = infos + "/" + candidate + ".trashinfo";
    const Claim claim = ClaimInfoName(infoPath, text);
    if (claim == Claim::Taken) continue;
    if (claim == Claim::Failed) return FALSE;
    if (rename(path.c_str(), stored.c_str()) == 0) return TRUE;
    const int renameError = errno;
    unlink(infoPath.c_str());
    SetLastErrorFromErrno(renameError);
    return FALSE;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return FALSE;
}

}  // namespace platform
