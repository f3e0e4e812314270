/*
 * Presents POSIX file status as Windows attribute data and applies the changeable bits back.
 * Queries by path read one FileStatus and pass it through FillAttributeData to
 * AttributesFromStatus, so they agree with answers for an object already looked at. Setting goes
 * the other way: the mode first, then the archive bit. No state is kept here between calls.
 */
#include "platform/base/file_attributes.h"

#include "platform/base/file_archive_bit.h"
#include "platform/base/file_time.h"
#include "platform/base/last_error.h"

#include <cerrno>

#include <sys/stat.h>

namespace platform {

namespace {

// Trailing slashes are dropped first, so "/a/.b/" gives ".b" and still counts as hidden; the root
// "/" gives an empty name, which does not.
std::string_view LastComponent(std::string_view posixPath) {
  while (posixPath.size() > 1 && posixPath.back() == '/') posixPath.remove_suffix(1);
  const auto slash = posixPath.rfind('/');
  return slash == std::string_view::npos ? posixPath : posixPath.substr(slash + 1);
}

}  // namespace

DWORD AttributesFromStatus(std::string_view name, const std::string& posixPath, const FileStatus& status,
                           bool archiveBit) {
  DWORD attributes = 0;
  if (!(status.mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
  // The length test keeps "." and an empty name from counting as hidden; ".." has to be excluded
  // by name.
  if (name.size() > 1 && name[0] == '.' && name != "..") attributes |= FILE_ATTRIBUTE_HIDDEN;
  // Every symbolic link, as Windows marks its own: walks and copies take the link, not its target.
  if (status.isLink) attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
  if (status.IsFolder()) {
    attributes |= FILE_ATTRIBUTE_DIRECTORY;
  } else if (!status.IsRegularFile() && !status.isLink) {
    // Devices, pipes and sockets: nothing a copy may open and read to an end.
    attributes |= FILE_ATTRIBUTE_SYSTEM;
  } else if (archiveBit && IsArchiveBitSet(posixPath, status)) {
    attributes |= FILE_ATTRIBUTE_ARCHIVE;
  }
  // NORMAL is returned only alone, when no other bit applies, so the result is never zero.
  return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

DWORD GetFileAttributes(std::string_view path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesEx(path, GetFileExInfoStandard, &data)) return INVALID_FILE_ATTRIBUTES;
  return data.dwFileAttributes;
}

BOOL GetFileAttributesEx(std::string_view path, GET_FILEEX_INFO_LEVELS level,
                         WIN32_FILE_ATTRIBUTE_DATA* data) {
  if (level != GetFileExInfoStandard || !data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string posixPath;
  FileStatus status;
  if (!MapFilePath(path, posixPath) || !QueryFileStatus(posixPath, status)) return FALSE;
  FillAttributeData(posixPath, status, data);
  return TRUE;
}

void FillAttributeData(const std::string& posixPath, const FileStatus& status, WIN32_FILE_ATTRIBUTE_DATA* data) {
  data->dwFileAttributes = AttributesFromStatus(LastComponent(posixPath), posixPath, status);
  data->ftCreationTime = FileTimeFromTimespec(status.creation);
  data->ftLastAccessTime = FileTimeFromTimespec(status.access);
  data->ftLastWriteTime = FileTimeFromTimespec(status.write);
  const ULONGLONG size = status.IsFolder() ? 0 : status.size;
  // A size of 0x100000005 splits into high 1 and low 5.
  data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(size);
}

BOOL SetFileAttributes(std::string_view path, DWORD attributes) {
  std::string posixPath;
  FileStatus status;
  if (!MapFilePath(path, posixPath) || !QueryFileStatus(posixPath, status)) return FALSE;
  const mode_t mode = status.mode & 07777;
  // Only the owner's write bit moves: setting read-only turns 0664 into 0464, and clearing it
  // gives 0664 back.
  const mode_t wanted = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~S_IWUSR) : (mode | S_IWUSR);
  // The archive record is taken after the mode change, whose own change-time move it absorbs.
  if (wanted != mode && chmod(posixPath.c_str(), wanted) != 0) {
    SetLastErrorForPath(errno, posixPath);
    return FALSE;
  }
  // Folders stop here with their mode already applied; AttributesFromStatus reports no archive bit
  // for them either.
  if (status.IsFolder()) return TRUE;
  const bool archived = (attributes & FILE_ATTRIBUTE_ARCHIVE) ? SetArchiveBit(posixPath) : ClearArchiveBit(posixPath);
  return archived ? TRUE : FALSE;
}

}  // namespace platform
