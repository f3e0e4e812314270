#include "platform/base/find.h"

#include "platform/base/file_attributes.h"
#include "platform/base/file_status.h"
#include "platform/base/file_time.h"
#include "platform/base/find_listing.h"
#include "platform/base/find_read_ahead.h"
#include "platform/base/last_error.h"
#include "platform/base/open_failure.h"
#include "platform/base/path_map.h"

#include <algorithm>
#include <memory>
#include <cctype>
#include <cerrno>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {

struct FindSearch {
  FindSearch() = default;
  FindSearch(const FindSearch&) = delete;
  FindSearch& operator=(const FindSearch&) = delete;
  ~FindSearch() {
    if (listing != nullptr) closedir(listing);
    if (!readAhead) return;
    if (opensWalk) {
      readAhead->Stop();
    } else {
      readAhead->Closed(folder);
    }
  }

  std::string folder;  // POSIX, ending in '/'
  // Kept open while the search lasts: its descriptor is the one the entries are looked at
  // relative to, so a folder costs one open and one close. None for a listing read ahead.
  DIR* listing = nullptr;
  int folderFd = -1;
  std::vector<FoundEntry> entries;
  std::size_t next = 0;
  bool archiveBit = true;
  bool dotsUnlooked = false;
  std::shared_ptr<FindReadAhead> readAhead;
  bool opensWalk = false;  // the search whose end ends the read-ahead
};

namespace {

// Windows gives no "." and ".." in a drive root or a share root.
bool IsDriveOrShareRoot(std::string_view folder) {
  if (folder.starts_with("\\\\?\\")) folder.remove_prefix(4);
  while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.remove_suffix(1);
  if (folder.size() == 2 && folder[1] == ':') return true;
  if (!folder.starts_with("\\\\")) return false;
  // "\\server\share": one separator after the server name.
  const std::string_view rest = folder.substr(2);
  return std::count(rest.begin(), rest.end(), '\\') <= 1;
}

// Fills the record of the search's next entry that still exists; false at the end.
bool FillNext(FindSearch& search, WIN32_FIND_DATA& data) {
  while (search.next < search.entries.size()) {
    const FoundEntry& entry = search.entries[search.next++];
    if (search.dotsUnlooked && (entry.name == "." || entry.name == "..")) {
      data = WIN32_FIND_DATA{};
      data.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
      data.cFileName = entry.windowsName;
      return true;
    }
    FileStatus lookedNow;
    if (entry.lookedAhead ? !entry.exists : !QueryFileStatusAt(search.folderFd, entry.name, lookedNow)) continue;
    const FileStatus& status = entry.lookedAhead ? entry.status : lookedNow;
    const std::string path = search.archiveBit ? search.folder + entry.name : std::string();
    data.dwFileAttributes = AttributesFromStatus(entry.name, path, status, search.archiveBit);
    data.ftCreationTime = FileTimeFromTimespec(status.creation);
    data.ftLastAccessTime = FileTimeFromTimespec(status.access);
    data.ftLastWriteTime = FileTimeFromTimespec(status.write);
    const ULONGLONG size = status.IsFolder() ? 0 : status.size;
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(size);
    data.cFileName = entry.windowsName;
    data.cAlternateFileName = entry.shortName;
    data.device = makedev(static_cast<unsigned>(status.device >> 32), static_cast<unsigned>(status.device));
    data.inode = status.inode;
    return true;
  }
  return false;
}

}  // namespace

FindHandle FindFirstFile(std::string_view pattern, WIN32_FIND_DATA* data) {
  return FindFirstFileEx(pattern, FindExInfoStandard, data, 0);
}

FindHandle FindFirstFileEx(std::string_view pattern, FINDEX_INFO_LEVELS level, WIN32_FIND_DATA* data, DWORD flags) {
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_FIND_HANDLE;
  }
  const auto separator = pattern.find_last_of("\\/");
  const std::string_view windowsFolder = separator == std::string_view::npos ? std::string_view() : pattern.substr(0, separator + 1);
  const std::string_view namePattern = separator == std::string_view::npos ? pattern : pattern.substr(separator + 1);
  if (namePattern.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_FIND_HANDLE;
  }
  std::string folder = windowsFolder.empty() ? std::string(".") : ToPosixPath(windowsFolder);
  if (folder.empty()) return INVALID_FIND_HANDLE;
  if (folder.back() != '/') folder += '/';

  auto search = std::make_unique<FindSearch>();
  search->folder = folder;
  search->archiveBit = (flags & FIND_FIRST_EX_NO_ARCHIVE_BIT) == 0;
  search->dotsUnlooked = (flags & FIND_FIRST_EX_DOTS_UNLOOKED) != 0;
  const bool readAhead = (flags & FIND_FIRST_EX_READ_AHEAD) != 0;
  if (readAhead) search->readAhead = FindReadAhead::Joined(folder, namePattern, level, flags);
  if (!search->readAhead || !search->readAhead->Take(folder, search->entries)) {
    search->listing = opendir(folder.c_str());
    if (!search->listing) {
      SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
      return INVALID_FIND_HANDLE;
    }
    search->folderFd = dirfd(search->listing);
    const bool withDots = !IsDriveOrShareRoot(windowsFolder) && folder != "/";
    search->entries = ListFoundEntries(search->listing, withDots, namePattern, level);
    const bool hasSubfolder = std::any_of(search->entries.begin(), search->entries.end(),
                                          [](const FoundEntry& entry) { return entry.subfolder; });
    if (readAhead && !search->readAhead && hasSubfolder) {
      search->readAhead = FindReadAhead::Start(folder, namePattern, level, flags);
      search->opensWalk = search->readAhead != nullptr;
    }
    if (search->readAhead) search->readAhead->QueueSubfolders(folder, search->entries);
  }

  if (!FillNext(*search, *data)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_FIND_HANDLE;
  }
  SetLastError(ERROR_SUCCESS);
  return search.release();
}

BOOL FindNextFile(FindHandle search, WIN32_FIND_DATA* data) {
  if (!search || !data) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!FillNext(*search, *data)) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  return TRUE;
}

BOOL FindClose(FindHandle search) {
  if (!search) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  delete search;
  return TRUE;
}

BOOL CanReadFoundFile(FindHandle search) {
  if (!search || search->next == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const FoundEntry& entry = search->entries[search->next - 1];
  const std::string posixPath = search->folder + entry.name;
  if (const int failure = OpenFailureForTests(posixPath); failure != 0) {
    SetLastErrorForPath(failure, posixPath);
    return FALSE;
  }
  // The effective ids, as open(2) checks them; a listing read ahead has asked already.
  int readError = entry.readError;
  if (readError == FoundEntry::kNotAsked) {
    const bool readable = search->listing != nullptr
                           ? faccessat(search->folderFd, entry.name.c_str(), R_OK, AT_EACCESS) == 0
                           : faccessat(AT_FDCWD, posixPath.c_str(), R_OK, AT_EACCESS) == 0;
    readError = readable ? 0 : errno;
  }
  if (readError != 0) {
    SetLastErrorForPath(readError, posixPath);
    return FALSE;
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

}  // namespace platform
