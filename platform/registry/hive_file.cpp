#include "platform/registry/hive_file.h"

#include <cerrno>
#include <mutex>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/damaged_file.h"
#include "platform/base/last_error.h"
#include "platform/base/state_root.h"
#include "platform/registry/stored_file.h"
#include "platform/registry/file_lock.h"
#include "platform/registry/hive_text.h"
#include "platform/registry/registry.h"

namespace platform {
namespace {

std::mutex setAsideMutex;
std::vector<SetAsideHive> setAsideHives;

}  // namespace

std::vector<SetAsideHive> TakeSetAsideHives() {
  const std::lock_guard<std::mutex> hold(setAsideMutex);
  return std::exchange(setAsideHives, {});
}

}  // namespace platform

namespace platform::registry_detail {

namespace {

long long Nanoseconds(const timespec& time) {
  return static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_nsec;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace

HiveFile::Signature HiveFile::SignatureOf(const struct stat& info) {
  return Signature{true, info.st_dev, info.st_ino, info.st_size, Nanoseconds(info.st_mtim),
                   Nanoseconds(info.st_ctim)};
}

HiveFile::HiveFile(std::string path, unsigned fileMode, unsigned folderMode)
    : path_(std::move(path)), fileMode_(fileMode), folderMode_(folderMode) {}

HiveFile::~HiveFile() {
  if (heldFd_ >= 0) close(heldFd_);
}

DWORD HiveFile::Read(HiveKey*& root, std::uint64_t batch) {
  if (batch != 0 && batch == checkedInBatch_ && loaded_) {
    root = &root_;
    return ERROR_SUCCESS;
  }
  DWORD error = Refresh();
  checkedInBatch_ = error == ERROR_SUCCESS ? batch : 0;
  // Set aside by the first reader that meets the damage: every later one reads a whole hive.
  // Once only for a version whose setting aside failed, so reads do not try again and again.
  if (error == ERROR_SUCCESS && damagedLines_ > 0 && failedSignature_ != signature_) {
    error = Modify([this](HiveKey&, bool& changed) -> DWORD {
      changed = damagedLines_ > 0;
      return ERROR_SUCCESS;
    });
    if (error != ERROR_SUCCESS) {
      failedSignature_ = signature_;
      error = ERROR_SUCCESS;
    }
  }
  root = &root_;
  return error;
}

DWORD HiveFile::Refresh() {
  struct stat info{};
  if (stat(path_.c_str(), &info) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) return ErrorFromErrno(errno);
    if (heldFd_ >= 0) close(heldFd_);
    heldFd_ = -1;
    signature_ = Signature{};
    root_ = HiveKey{};
    damagedLines_ = 0;
    noHiveFile_ = false;
    loaded_ = true;
    return ERROR_SUCCESS;
  }
  if (loaded_ && SignatureOf(info) == signature_) return ERROR_SUCCESS;
  DWORD error = ERROR_SUCCESS;
  const int fd = OpenStoredFile(path_, error);
  if (fd >= 0) return LoadOpenFile(fd);
  if (error != ERROR_INVALID_DATA) return error;
  // Something that is no hive file (a folder, a FIFO, a device, a file far too large for one) is
  // a hive damaged whole: nothing of it is read, and it is set aside like any other.
  if (heldFd_ >= 0) close(heldFd_);
  heldFd_ = -1;
  signature_ = SignatureOf(info);
  root_ = HiveKey{};
  damagedLines_ = 1;
  noHiveFile_ = true;
  loaded_ = true;
  return ERROR_SUCCESS;
}

DWORD HiveFile::LoadOpenFile(int fd) {
  struct stat info{};
  std::string text;
  DWORD error = fstat(fd, &info) == 0 ? ReadToEnd(fd, text) : ErrorFromErrno(errno);
  if (error != ERROR_SUCCESS) {
    close(fd);
    return error == ERROR_INVALID_DATA ? DWORD{ERROR_REGISTRY_CORRUPT} : error;
  }
  if (heldFd_ >= 0) close(heldFd_);
  heldFd_ = fd;
  signature_ = SignatureOf(info);
  root_ = ParseHiveText(text, damagedLines_);
  // Every hive written here begins with its header: an empty file is one cut short.
  if (text.empty()) damagedLines_ = 1;
  noHiveFile_ = false;
  loaded_ = true;
  return ERROR_SUCCESS;
}

DWORD HiveFile::Modify(const Change& change) {
  if (!EnsureFolder(FolderOf(path_), folderMode_)) return ERROR_PATH_NOT_FOUND;
  FileLock lock;
  if (const DWORD error = lock.Acquire(path_)) return error;
  RemoveLeftoverTemporary(path_);
  if (const DWORD error = Refresh()) return error;
  HiveKey updated = root_;
  bool changed = false;
  if (const DWORD result = change(updated, changed); result != ERROR_SUCCESS || !changed)
    return result;
  if (damagedLines_ > 0) {
    if (const DWORD error = SetAsideDamagedFile()) return error;
  }
  if (const DWORD error = ReplaceFileAtomically(path_, FormatHiveText(updated), fileMode_))
    return error;
  // Remember the version just written, without parsing it again.
  DWORD reopened = ERROR_SUCCESS;
  const int fd = OpenStoredFile(path_, reopened);
  struct stat info{};
  if (fd < 0 || fstat(fd, &info) != 0) {
    if (fd >= 0) close(fd);
    loaded_ = false;
    return ERROR_SUCCESS;
  }
  if (heldFd_ >= 0) close(heldFd_);
  heldFd_ = fd;
  signature_ = SignatureOf(info);
  root_ = std::move(updated);
  damagedLines_ = 0;
  noHiveFile_ = false;
  return ERROR_SUCCESS;
}

// Lines of a damaged hive that could not be read would be gone after the next write; the
// damaged file is kept as it is, and the hive is then replaced whole by what could be read.
// What is no file at all is moved out of the way: the new hive could not replace it.
DWORD HiveFile::SetAsideDamagedFile() const {
  std::string aside = noHiveFile_ ? MoveDamagedPosixFileAside(path_) : LinkDamagedPosixFileAside(path_);
  if (aside.empty()) return GetLastError() != ERROR_SUCCESS ? GetLastError() : DWORD{ERROR_REGISTRY_CORRUPT};
  const std::lock_guard<std::mutex> hold(setAsideMutex);
  setAsideHives.push_back(SetAsideHive{path_, std::move(aside)});
  return ERROR_SUCCESS;
}

}  // namespace platform::registry_detail
