#pragma once
// File searches in the Windows manner: a folder and a name pattern (find_pattern.h), entries in
// name order with "." and ".." first in folders other than a drive root, each with attributes,
// times, size and 8.3 alternate name.
#include "platform/base/win_types.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct WIN32_FIND_DATA {
  DWORD dwFileAttributes = 0;
  FILETIME ftCreationTime;  // birth time where the file system keeps one, else change time
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh = 0;
  DWORD nFileSizeLow = 0;
  std::string cFileName;
  std::string cAlternateFileName;  // empty when the name is already 8.3
  // Ours: the device (st_dev, as stat(2) reports it) and inode of what the entry names (a link's
  // target), which tell a later reader whether the path still names the object found.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  // Ours: the same of the folder the search lists, so that a reader can tell a path that leads
  // into that very folder from one through a link or another folder put on the way since.
  std::uint64_t folderDevice = 0;
  std::uint64_t folderInode = 0;
};

struct FindSearch;
using FindHandle = FindSearch*;
inline constexpr FindHandle INVALID_FIND_HANDLE = nullptr;

// `pattern` is a Windows-form path whose last component may hold wildcards. Fails with 2 when
// nothing matches, 3 when the folder is missing, 5 when it cannot be read.
FindHandle FindFirstFile(std::string_view pattern, WIN32_FIND_DATA* data);

// What FindFirstFileEx fills: everything, or all but the 8.3 alternate name.
enum FINDEX_INFO_LEVELS { FindExInfoStandard = 0, FindExInfoBasic = 1 };
// Ours beside the system's flags: the archive bit, which costs a look at each file's record
// here, is not read and reads as clear. For walks that do not select by it.
inline constexpr DWORD FIND_FIRST_EX_NO_ARCHIVE_BIT = 0x80000000;
// Ours too: "." and ".." are listed as plain folders, not looked at (no times, size or ids), for
// walks that pass over them; a folder's every other entry is looked at as before.
inline constexpr DWORD FIND_FIRST_EX_DOTS_UNLOOKED = 0x40000000;
// Ours too, for depth-first walks of whole trees that search each subfolder with the same pattern,
// level and flags: the subfolders are listed and looked at ahead of the walk on other cores
// (find_read_ahead.h). The records are the same; an entry gone meanwhile may still be listed.
inline constexpr DWORD FIND_FIRST_EX_READ_AHEAD = 0x20000000;
// Ours too, with FIND_FIRST_EX_READ_AHEAD: the pool also asks whether each file can be read, so
// that CanReadFoundFile need not. For walks that ask it of most files; a walk that selects a few
// (by date, by the archive bit) would have the pool ask for every file it passes over.
inline constexpr DWORD FIND_FIRST_EX_READABLE_AHEAD = 0x10000000;

// FindFirstFile with a level and flags; FindNextFile continues with the same.
FindHandle FindFirstFileEx(std::string_view pattern, FINDEX_INFO_LEVELS level, WIN32_FIND_DATA* data, DWORD flags);
// Ours, for walks that descend: searches the subfolder that `parent` gave last, with a name
// pattern, level and flags as FindFirstFileEx. The subfolder is opened from the parent's open
// folder, never through a link, and searched only while it is the very folder the parent listed:
// one renamed away and replaced since (by a link, a file or another folder) fails with
// ERROR_FILE_INVALID, so that a walk never lists what was put in its place. An entry that is
// no folder fails with ERROR_DIRECTORY.
FindHandle FindFirstFileInSubfolder(FindHandle parent, std::string_view namePattern, FINDEX_INFO_LEVELS level,
                                    WIN32_FIND_DATA* data, DWORD flags);
// FALSE with 18 after the last entry.
BOOL FindNextFile(FindHandle search, WIN32_FIND_DATA* data);
BOOL FindClose(FindHandle search);

// Whether the file the search gave last may be opened for reading: a scan asks it of every file
// it lists, so the permission is asked of the search's open folder, without opening the file or
// looking its path up again. FALSE with the last error CreateFile would set (2, 3, 5).
BOOL CanReadFoundFile(FindHandle search);

}  // namespace platform
