/*
 * Reads one object's mode, size, times and identity through statx and turns failures into Windows
 * error codes. The path and folder-relative queries share StatusAt, which looks at the name itself
 * first and then through a link; the descriptor query has no name to look at, so isLink stays
 * false there. Each query writes the caller's status only after statx has succeeded.
 */
#include "platform/base/file_status.h"

#include "platform/base/last_error.h"
#include "platform/base/path_map.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

namespace platform {

namespace {

timespec FromStatx(const struct statx_timestamp& time) {
  timespec out{};
  out.tv_sec = static_cast<time_t>(time.tv_sec);
  out.tv_nsec = static_cast<long>(time.tv_nsec);
  return out;
}

void Fill(const struct statx& info, FileStatus& status) {
  status.mode = info.stx_mode;
  status.size = info.stx_size;
  status.access = FromStatx(info.stx_atime);
  status.write = FromStatx(info.stx_mtime);
  status.change = FromStatx(info.stx_ctime);
  // The returned mask tells whether a birth time was supplied; without that bit stx_btime must not
  // be used.
  status.creation = (info.stx_mask & STATX_BTIME) ? FromStatx(info.stx_btime) : status.change;
  // Major number in the high half, minor in the low: device 8:1 gives 0x800000001. stat(2) packs
  // st_dev differently, so compare this only with values built the same way.
  status.device = (static_cast<std::uint64_t>(info.stx_dev_major) << 32) | info.stx_dev_minor;
  status.inode = info.stx_ino;
}

constexpr unsigned kWanted = STATX_BASIC_STATS | STATX_BTIME;

// Trailing slashes go first, so "/a/b//" gives "/a"; "/name" gives "/" and a bare "name" gives
// ".".
std::string ParentOf(const std::string& posixPath) {
  std::string path = posixPath;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

bool FileStatus::IsFolder() const { return S_ISDIR(mode); }

bool FileStatus::IsRegularFile() const { return S_ISREG(mode); }

namespace {

// 0 or the errno of the failure.
int StatusAt(int folderFd, const char* path, FileStatus& status) {
  struct statx info{};
  if (statx(folderFd, path, AT_SYMLINK_NOFOLLOW, kWanted, &info) != 0) return errno;
  status = FileStatus{};
  status.isLink = S_ISLNK(info.stx_mode);
  if (status.isLink) {
    struct statx target{};
    // If the target cannot be read, info keeps the link's own data, so a dangling link still
    // counts as success.
    if (statx(folderFd, path, 0, kWanted, &target) == 0) info = target;
  }
  Fill(info, status);
  return 0;
}

}  // namespace

bool QueryFileStatus(const std::string& posixPath, FileStatus& status) {
  if (const int error = StatusAt(AT_FDCWD, posixPath.c_str(), status); error != 0) {
    SetLastErrorForPath(error, posixPath);
    return false;
  }
  return true;
}

bool QueryFileStatusAt(int folderFd, const std::string& name, FileStatus& status) {
  if (const int error = StatusAt(folderFd, name.c_str(), status); error != 0) {
    SetLastErrorFromErrno(error);
    return false;
  }
  return true;
}

bool QueryFileStatus(int fd, FileStatus& status) {
  struct statx info{};
  if (statx(fd, "", AT_EMPTY_PATH, kWanted, &info) != 0) {
    SetLastErrorFromErrno(errno);
    return false;
  }
  status = FileStatus{};
  Fill(info, status);
  return true;
}

bool MapFilePath(std::string_view path, std::string& posixPath) {
  if (path.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  posixPath = ToPosixPath(path);
  return !posixPath.empty();
}

DWORD SetLastErrorForPath(int errnoValue, const std::string& posixPath) {
  if (errnoValue == ENOENT) {
    // ENOENT does not say which part of the path is missing, so the parent is looked at to choose
    // between 2 and 3.
    struct stat parent{};
    const bool folderThere = stat(ParentOf(posixPath).c_str(), &parent) == 0 && S_ISDIR(parent.st_mode);
    SetLastError(folderThere ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
    return GetLastError();
  }
  return SetLastErrorFromErrno(errnoValue);
}

}  // namespace platform
