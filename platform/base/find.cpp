#include "platform/base/find.h"

#include "platform/base/file_attributes.h"
#include "platform/base/file_status.h"
#include "platform/base/file_time.h"
#include "platform/base/find_pattern.h"
#include "platform/base/find_short_name.h"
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
  }

  std::string folder;  // POSIX, ending in '/'
  // Kept open while the search lasts: its descriptor is the one the entries are looked at
  // relative to, so a folder costs one open and one close.
  DIR* listing = nullptr;
  int folderFd = -1;
  struct Entry {
    std::string name;  // as the file system holds it
    std::string windowsName;
    std::string shortName;
  };
  std::vector<Entry> entries;
  std::size_t next = 0;
  bool archiveBit = true;
  bool dotsUnlooked = false;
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

int AsciiUpper(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte;
}

// Name order without regard to case, as Windows lists a folder; ties by the exact text.
bool NameBefore(const std::string& a, const std::string& b) {
  const std::size_t shorter = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < shorter; ++i) {
    const int upperA = AsciiUpper(a[i]);
    const int upperB = AsciiUpper(b[i]);
    if (upperA != upperB) return upperA < upperB;
  }
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// Fills the record of the search's next entry that still exists; false at the end.
bool FillNext(FindSearch& search, WIN32_FIND_DATA& data) {
  while (search.next < search.entries.size()) {
    const FindSearch::Entry& entry = search.entries[search.next++];
    if (search.dotsUnlooked && (entry.name == "." || entry.name == "..")) {
      data = WIN32_FIND_DATA{};
      data.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
      data.cFileName = entry.windowsName;
      return true;
    }
    FileStatus status;
    if (!QueryFileStatusAt(search.folderFd, entry.name, status)) continue;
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
  search->listing = opendir(folder.c_str());
  if (!search->listing) {
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
    return INVALID_FIND_HANDLE;
  }
  search->folderFd = dirfd(search->listing);
  std::vector<std::pair<std::string, std::string>> found;  // Windows form, then POSIX
  while (const dirent* item = readdir(search->listing)) {
    const std::string_view name = item->d_name;
    if (name != "." && name != "..") found.emplace_back(ToWindowsName(name), name);
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return NameBefore(a.first, b.first); });
  std::vector<std::string> names;
  names.reserve(found.size());
  for (const auto& [windowsName, posixName] : found) names.push_back(windowsName);
  const std::vector<std::string> shortNames =
      level == FindExInfoBasic ? std::vector<std::string>(names.size()) : AssignShortNames(names);

  search->folder = folder;
  search->archiveBit = (flags & FIND_FIRST_EX_NO_ARCHIVE_BIT) == 0;
  search->dotsUnlooked = (flags & FIND_FIRST_EX_DOTS_UNLOOKED) != 0;
  if (!IsDriveOrShareRoot(windowsFolder) && folder != "/") {
    for (const char* dots : {".", ".."})
      if (MatchesFindPattern(dots, namePattern)) search->entries.push_back({dots, dots, ""});
  }
  for (std::size_t i = 0; i < names.size(); ++i)
    if (MatchesFindPattern(names[i], namePattern))
      search->entries.push_back({std::move(found[i].second), std::move(names[i]), shortNames[i]});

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
  const FindSearch::Entry& entry = search->entries[search->next - 1];
  const std::string posixPath = search->folder + entry.name;
  if (const int failure = OpenFailureForTests(posixPath); failure != 0) {
    SetLastErrorForPath(failure, posixPath);
    return FALSE;
  }
  // The effective ids, as open(2) checks them.
  if (faccessat(search->folderFd, entry.name.c_str(), R_OK, AT_EACCESS) != 0) {
    SetLastErrorForPath(errno, posixPath);
    return FALSE;
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

}  // namespace platform
