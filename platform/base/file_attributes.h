#pragma once
// File attributes in the Windows manner, worked out from what this platform keeps: read-only is
// the owner's write bit clear, hidden is a name beginning with '.', the archive bit is emulated
// (file_archive_bit.h).
#include "platform/base/file_status.h"
#include "platform/base/win_types.h"

#include <string>
#include <string_view>

namespace platform {

enum : DWORD {
  FILE_ATTRIBUTE_READONLY = 0x1,
  FILE_ATTRIBUTE_HIDDEN = 0x2,
  FILE_ATTRIBUTE_SYSTEM = 0x4,
  FILE_ATTRIBUTE_DIRECTORY = 0x10,
  FILE_ATTRIBUTE_ARCHIVE = 0x20,
  FILE_ATTRIBUTE_NORMAL = 0x80,
  FILE_ATTRIBUTE_TEMPORARY = 0x100,
  FILE_ATTRIBUTE_REPARSE_POINT = 0x400,
};

inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

struct WIN32_FILE_ATTRIBUTE_DATA {
  DWORD dwFileAttributes = 0;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh = 0;
  DWORD nFileSizeLow = 0;
};

enum GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard = 0 };

// INVALID_FILE_ATTRIBUTES and the last error (2, 3, 5) when the path cannot be read.
DWORD GetFileAttributes(std::string_view path);
BOOL GetFileAttributesEx(std::string_view path, GET_FILEEX_INFO_LEVELS level,
                         WIN32_FILE_ATTRIBUTE_DATA* data);

// Applies read-only and the archive bit; hidden follows the name and the rest is not kept,
// so other bits are accepted and ignored.
BOOL SetFileAttributes(std::string_view path, DWORD attributes);

// The attributes of an object already looked at; `name` is its last path component and
// `posixPath` where it is (for the archive bit). Other symbolic links than to folders are
// reported as what they point to; a link to a folder also carries the reparse-point bit, so
// tree walkers can keep out of loops. Without `archiveBit` the archive bit, which costs a look
// at the file's record, is left clear.
DWORD AttributesFromStatus(std::string_view name, const std::string& posixPath, const FileStatus& status,
                           bool archiveBit = true);
// GetFileAttributesEx's answer for an object already looked at.
void FillAttributeData(const std::string& posixPath, const FileStatus& status, WIN32_FILE_ATTRIBUTE_DATA* data);

}  // namespace platform
