/*
 * Finds out what lies on disk in three ways: a status query gives kind, size and time, a folder
 * search shows emptiness, and opening a file gives its length or first bytes. The kind functions
 * rely on QueryPath and the folder emptiness tests on SearchFindsNothing. Failures are folded into
 * the ordinary answers: a path whose status cannot be read counts as missing, and a folder whose
 * search cannot start counts as empty.
 */
#include "common/path_queries.h"

#include <cctype>
#include <string>

#include <fcntl.h>

#include "platform/base/file_attributes.h"
#include "platform/base/file_status.h"
#include "platform/base/file_time.h"
#include "platform/base/files.h"

namespace {

bool IsDriveRoot(std::string_view path) {
  return (path.size() == 2 || (path.size() == 3 && (path[2] == '\\' || path[2] == '/'))) &&
         std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
platform::ULONGLONG JoinSize(platform::DWORD high, platform::DWORD low) { return (platform::ULONGLONG{high} << 32) | low; }

// The status alone: the attributes (an archive bit's record, a missing name's folder) are not
// looked up, which costs calls for every copy of a backup.
int QueryPath(std::string_view path, platform::ULONGLONG* size, platform::FILETIME* lastWrite) {
  std::string posixPath;
  platform::FileStatus status;
  if (!platform::MapFilePath(path, posixPath) || !platform::QueryFileStatusAt(AT_FDCWD, posixPath, status)) {
    return PATH_MISSING;
  }
  // Set before the folder test so that folders get their time too. The size is written for files
  // alone, so it keeps the caller's value for a folder or a missing path.
  if (lastWrite != nullptr) *lastWrite = platform::FileTimeFromTimespec(status.write);
  if (status.IsFolder()) return PATH_FOLDER;
  if (size != nullptr) *size = status.size;
  return PATH_FILE;
}

// True when a search of the pattern finds no entry other than "." and "..".
bool SearchFindsNothing(const std::string& pattern) {
  platform::WIN32_FIND_DATA data;
  platform::FindHandle search = platform::FindFirstFile(pattern, &data);
  if (search == platform::INVALID_FIND_HANDLE) return true;
  bool found = false;
  do {
    // FindFirstFile has already filled data, so the first entry is tested before FindNextFile is
    // called. The first entry that is not a dot entry ends the search.
    found = !IsDotEntry(data.cFileName);
  } while (!found && platform::FindNextFile(search, &data));
  platform::FindClose(search);
  return !found;
}

}  // namespace

bool IsDotEntry(std::string_view name) { return name == "." || name == ".."; }

int GetPathKind(std::string_view path) {
  // A root counts as a folder even when its drive cannot be read. GetPathKindAndSize64 and
  // GetPathKindSizeAndTime do ask the disk about roots.
  if (IsDriveRoot(path)) return PATH_FOLDER;
  return QueryPath(path, nullptr, nullptr);
}

int GetPathKindAndSize(std::string_view path, platform::DWORD* size) {
  if (IsDriveRoot(path)) return PATH_FOLDER;
  platform::ULONGLONG fullSize = 0;
  const int kind = QueryPath(path, &fullSize, nullptr);
  // The cast drops the high half: a file of 5368709120 bytes reports 1073741824. Callers that may
  // meet 4 GB or more need GetPathKindAndSize64.
  if (kind == PATH_FILE && size != nullptr) *size = static_cast<platform::DWORD>(fullSize);
  return kind;
}

int GetPathKindAndSize64(std::string_view path, platform::ULONGLONG* size) { return QueryPath(path, size, nullptr); }

int GetPathKindSizeAndTime(std::string_view path, platform::ULONGLONG* size, platform::FILETIME* lastWrite) {
  return QueryPath(path, size, lastWrite);
}

platform::FindHandle FindFirstFileLongPath(std::string_view path, platform::WIN32_FIND_DATA* data) {
  return platform::FindFirstFile(path, data);
}

bool IsFolderEmptyOrMissing(std::string_view folder) {
  std::string pattern(folder);
  if (pattern.empty() || (pattern.back() != '\\' && pattern.back() != '/')) pattern += '\\';
  return SearchFindsNothing(pattern + "*.*");
}

bool IsDriveRootEmpty(std::string_view path) {
  if (path.empty()) return true;
  // Only the first character is used, so "D:\Backup" searches "D:\*.*".
  return SearchFindsNothing(std::string(1, path[0]) + ":\\*.*");
}

bool IsFileEmpty(std::string_view path) {
  const platform::FileHandle file = platform::CreateFile(
      path, platform::GENERIC_READ, platform::FILE_SHARE_READ | platform::FILE_SHARE_WRITE,
      platform::OPEN_EXISTING, 0);
  // False thus covers a file that cannot be opened as well as one with content.
  if (file == platform::INVALID_FILE_HANDLE) return false;
  platform::LONGLONG size = -1;
  const bool empty = platform::GetFileSizeEx(file, &size) && size == 0;
  platform::CloseHandle(file);
  return empty;
}

bool IsBinaryFile(std::string_view path) {
  const platform::FileHandle file =
      platform::CreateFile(path, platform::GENERIC_READ, platform::FILE_SHARE_READ, platform::OPEN_EXISTING, 0);
  if (file == platform::INVALID_FILE_HANDLE) return true;
  unsigned char buffer[512];
  platform::DWORD read = 0;
  const platform::BOOL done = platform::ReadFile(file, buffer, sizeof buffer, &read);
  platform::CloseHandle(file);
  if (!done) return true;
  unsigned binaryBytes = 0;
  unsigned textBytes = 0;
  for (platform::DWORD i = 0; i < read; ++i) {
    if (buffer[i] == 0 || (buffer[i] & 0x80)) {
      ++binaryBytes;
    } else {
      ++textBytes;
    }
    // Tested after each byte, so order matters: a first byte of 0xEF, as in a UTF-8 byte order
    // mark, makes the file binary at once. Equal counts still pass as text.
    if (binaryBytes > textBytes) return true;
  }
  return false;
}

bool ExceedsZipFileSizeLimit(const platform::WIN32_FIND_DATA& data, bool largeFilesAllowed) {
  // A non-zero high half means at least 2^32 bytes. Without large files, 2147483648 bytes still
  // pass and 2147483649 exceed the limit.
  if (largeFilesAllowed) return data.nFileSizeHigh != 0;
  return JoinSize(data.nFileSizeHigh, data.nFileSizeLow) > (platform::ULONGLONG{1} << 31);
}
