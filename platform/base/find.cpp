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
#include <atomic>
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

namespace {

// Searches keep their folders open for the looks at their entries and the opens of their
// subfolders, no more than this many in all: a search begun beyond it looks at its entries at
// once and lets its folder go, so that a walk of any depth holds a bounded number of descriptors.
constexpr unsigned kMostFoldersKept = 128;
std::atomic<unsigned> g_foldersKept{0};

}  // namespace

struct FindSearch {
  FindSearch() = default;
  FindSearch(const FindSearch&) = delete;
  FindSearch& operator=(const FindSearch&) = delete;
  ~FindSearch() {
    if (listing != nullptr) {
      closedir(listing);
      g_foldersKept.fetch_sub(1, std::memory_order_relaxed);
    }
    if (!readAhead) return;
    if (opensWalk) {
      readAhead->Stop();
    } else {
      readAhead->Closed(folder);
    }
  }

  std::string folder;  // POSIX, ending in '/'
  // Kept open while the search lasts: its descriptor is the one the entries are looked at and
  // the subfolders opened relative to, so a folder costs one open and one close. None for a
  // listing read ahead, nor beyond kMostFoldersKept.
  DIR* listing = nullptr;
  int folderFd = -1;
  FolderId listed;  // the folder the entries were read from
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

// A device number of FileStatus's form in stat(2)'s.
std::uint64_t StatDevice(std::uint64_t device) {
  return makedev(static_cast<unsigned>(device >> 32), static_cast<unsigned>(device));
}

// Fills the record of the search's next entry that still exists; false at the end.
bool FillNext(FindSearch& search, WIN32_FIND_DATA& data) {
  while (search.next < search.entries.size()) {
    FoundEntry& entry = search.entries[search.next++];
    if (search.dotsUnlooked && (entry.name == "." || entry.name == "..")) {
      data = WIN32_FIND_DATA{};
      data.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
      data.cFileName = entry.windowsName;
      return true;
    }
    // Looked at now, the status stays with the entry: a search of the subfolder checks it.
    if (entry.lookedAhead ? !entry.exists : !QueryFileStatusAt(search.folderFd, entry.name, entry.status)) continue;
    const FileStatus& status = entry.status;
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
    data.device = StatDevice(status.device);
    data.inode = status.inode;
    data.folderDevice = StatDevice(search.listed.device);
    data.folderInode = search.listed.inode;
    return true;
  }
  return false;
}

FindHandle NoSearch(DWORD error) {
  SetLastError(error);
  return INVALID_FIND_HANDLE;
}

// Lists the search's folder, read ahead or opened by `openFolder` (a descriptor, or -1 with
// errno), and gives its first entry. With `expected`, the folder must be that one.
template <typename OpenFolder>
FindHandle StartSearch(std::unique_ptr<FindSearch> search, std::string_view namePattern, bool withDots,
                       FINDEX_INFO_LEVELS level, DWORD flags, const FolderId* expected, WIN32_FIND_DATA& data,
                       const OpenFolder& openFolder) {
  search->archiveBit = (flags & FIND_FIRST_EX_NO_ARCHIVE_BIT) == 0;
  search->dotsUnlooked = (flags & FIND_FIRST_EX_DOTS_UNLOOKED) != 0;
  const bool readAhead = (flags & FIND_FIRST_EX_READ_AHEAD) != 0;
  if (readAhead) search->readAhead = FindReadAhead::Joined(search->folder, namePattern, level, flags);
  if (search->readAhead && search->readAhead->Take(search->folder, search->entries, search->listed)) {
    if (expected != nullptr && search->listed != *expected) return NoSearch(ERROR_FILE_INVALID);
  } else {
    const int fd = openFolder();
    if (fd < 0) {
      // A link or a file where the listing saw a folder is a change, not a missing folder.
      if (expected != nullptr && (errno == ELOOP || errno == ENOTDIR)) return NoSearch(ERROR_FILE_INVALID);
      return NoSearch(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
    }
    FileStatus status;
    search->listing = QueryFileStatus(fd, status) ? fdopendir(fd) : nullptr;
    if (!search->listing) {
      const int error = errno;
      close(fd);
      return NoSearch(ErrorFromErrno(error));
    }
    search->folderFd = fd;
    search->listed = FolderIdOf(status);
    g_foldersKept.fetch_add(1, std::memory_order_relaxed);
    if (expected != nullptr && search->listed != *expected) return NoSearch(ERROR_FILE_INVALID);
    search->entries = ListFoundEntries(search->listing, withDots, namePattern, level);
    if (g_foldersKept.load(std::memory_order_relaxed) > kMostFoldersKept) {
      LookAtFoundEntries(fd, search->entries, flags);
      closedir(search->listing);
      g_foldersKept.fetch_sub(1, std::memory_order_relaxed);
      search->listing = nullptr;
      search->folderFd = -1;
    }
    const bool hasSubfolder = std::any_of(search->entries.begin(), search->entries.end(),
                                          [](const FoundEntry& entry) { return entry.subfolder; });
    if (readAhead && !search->readAhead && hasSubfolder) {
      search->readAhead = FindReadAhead::Start(search->folder, namePattern, level, flags);
      search->opensWalk = search->readAhead != nullptr;
    }
    if (search->readAhead) search->readAhead->QueueSubfolders(search->folder, search->entries);
  }

  if (!FillNext(*search, data)) return NoSearch(ERROR_FILE_NOT_FOUND);
  SetLastError(ERROR_SUCCESS);
  return search.release();
}

}  // namespace

FindHandle FindFirstFile(std::string_view pattern, WIN32_FIND_DATA* data) {
  return FindFirstFileEx(pattern, FindExInfoStandard, data, 0);
}

FindHandle FindFirstFileEx(std::string_view pattern, FINDEX_INFO_LEVELS level, WIN32_FIND_DATA* data, DWORD flags) {
  if (!data) return NoSearch(ERROR_INVALID_PARAMETER);
  const auto separator = pattern.find_last_of("\\/");
  const std::string_view windowsFolder = separator == std::string_view::npos ? std::string_view() : pattern.substr(0, separator + 1);
  const std::string_view namePattern = separator == std::string_view::npos ? pattern : pattern.substr(separator + 1);
  if (namePattern.empty()) return NoSearch(ERROR_FILE_NOT_FOUND);
  std::string folder = windowsFolder.empty() ? std::string(".") : ToPosixPath(windowsFolder);
  if (folder.empty()) return INVALID_FIND_HANDLE;
  if (folder.back() != '/') folder += '/';

  auto search = std::make_unique<FindSearch>();
  search->folder = folder;
  const bool withDots = !IsDriveOrShareRoot(windowsFolder) && folder != "/";
  // The folder the caller names, links on its way followed, as the caller's path means them.
  const auto openFolder = [&folder] { return open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); };
  return StartSearch(std::move(search), namePattern, withDots, level, flags, nullptr, *data, openFolder);
}

FindHandle FindFirstFileInSubfolder(FindHandle parent, std::string_view namePattern, FINDEX_INFO_LEVELS level,
                                    WIN32_FIND_DATA* data, DWORD flags) {
  if (!data) return NoSearch(ERROR_INVALID_PARAMETER);
  if (!parent || parent->next == 0) return NoSearch(ERROR_INVALID_HANDLE);
  if (namePattern.empty()) return NoSearch(ERROR_FILE_NOT_FOUND);
  const FoundEntry& entry = parent->entries[parent->next - 1];
  const bool dots = entry.name == "." || entry.name == "..";
  if (dots || !entry.status.IsFolder() || entry.status.isLink) return NoSearch(ERROR_DIRECTORY);
  const FolderId expected = FolderIdOf(entry.status);

  auto search = std::make_unique<FindSearch>();
  search->folder = parent->folder + entry.name + '/';
  const auto openFolder = [parent, &entry, path = search->folder.substr(0, search->folder.size() - 1)] {
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    if (parent->folderFd >= 0) return openat(parent->folderFd, entry.name.c_str(), kFlags);
    // The parent's listing was read ahead, or its folder let go: the path, its last name not
    // followed (the check against the listing catches a link further up).
    return open(path.c_str(), kFlags);
  };
  return StartSearch(std::move(search), namePattern, true, level, flags, &expected, *data, openFolder);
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
