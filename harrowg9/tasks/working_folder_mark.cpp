#include "harrowg9/tasks/working_folder_mark.h"

#include <utility>

#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/shell_file_helpers.h"
#include "platform/base/file_lock.h"
#include "platform/base/file_operations.h"
#include "platform/base/find.h"

namespace harrowg9 {
namespace {

// Opens and locks the mark; the invalid handle when another holds its lock or it cannot be had.
platform::FileHandle LockMark(const std::string& path, platform::DWORD disposition) {
  const platform::FileHandle handle =
      platform::CreateFile(path, platform::GENERIC_READ | platform::GENERIC_WRITE,
                           platform::FILE_SHARE_READ | platform::FILE_SHARE_WRITE | platform::FILE_SHARE_DELETE,
                           disposition, 0);
  if (handle == platform::INVALID_FILE_HANDLE) return handle;
  if (!platform::TryLockWholeFile(handle, true)) {
    platform::CloseHandle(handle);
    return platform::INVALID_FILE_HANDLE;
  }
  return handle;
}

}  // namespace

WorkingFolderMark::WorkingFolderMark(WorkingFolderMark&& other) noexcept
    : path_(std::move(other.path_)), handle_(std::exchange(other.handle_, platform::INVALID_FILE_HANDLE)) {}

WorkingFolderMark& WorkingFolderMark::operator=(WorkingFolderMark&& other) noexcept {
  if (this != &other) {
    Release();
    path_ = std::move(other.path_);
    handle_ = std::exchange(other.handle_, platform::INVALID_FILE_HANDLE);
  }
  return *this;
}

bool WorkingFolderMark::Take(const std::string& folder) {
  Release();
  // Made and locked under another name first: a mark is never seen by a sweep before it is held.
  const std::string path = JoinPath(folder, kWorkingFolderMarkName);
  const std::string pending = path + ".new";
  const platform::FileHandle handle = LockMark(pending, platform::CREATE_ALWAYS);
  if (handle == platform::INVALID_FILE_HANDLE) return false;
  if (!platform::MoveFileEx(pending, path, platform::MOVEFILE_REPLACE_EXISTING)) {
    platform::CloseHandle(handle);
    platform::DeleteFile(pending);
    return false;
  }
  path_ = path;
  handle_ = handle;
  return true;
}

void WorkingFolderMark::Release() {
  if (handle_ == platform::INVALID_FILE_HANDLE) return;
  // Removed while still held, so that no sweep finds it free in between.
  platform::DeleteFile(path_);
  platform::CloseHandle(handle_);
  handle_ = platform::INVALID_FILE_HANDLE;
  path_.clear();
}

unsigned RemoveAbandonedWorkingFolders(const std::string& tempFolder) {
  if (tempFolder.empty()) return 0;
  std::vector<std::string> abandoned;
  platform::WIN32_FIND_DATA data;
  const platform::FindHandle search = platform::FindFirstFile(JoinPath(tempFolder, "*"), &data);
  if (search == platform::INVALID_FIND_HANDLE) return 0;
  do {
    if ((data.dwFileAttributes & platform::FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        (data.dwFileAttributes & platform::FILE_ATTRIBUTE_REPARSE_POINT) != 0 || data.cFileName == "." ||
        data.cFileName == "..") {
      continue;
    }
    const std::string folder = JoinPath(tempFolder, data.cFileName);
    const std::string mark = JoinPath(folder, kWorkingFolderMarkName);
    const platform::FileHandle handle = LockMark(mark, platform::OPEN_EXISTING);
    if (handle == platform::INVALID_FILE_HANDLE) continue;
    // A run that ended meanwhile removed its mark before it let go of it: its folder is its own.
    if (GetPathKind(mark) == PATH_FILE) abandoned.push_back(folder);
    platform::CloseHandle(handle);
  } while (platform::FindNextFile(search, &data));
  platform::FindClose(search);
  unsigned removed = 0;
  for (const std::string& folder : abandoned) removed += DeleteFolderTree(folder) != 0 ? 1 : 0;
  return removed;
}

}  // namespace harrowg9
