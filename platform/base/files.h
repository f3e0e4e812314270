#pragma once
// Handle-based file functions as the system's code calls them: open with Windows access and
// creation rules, read, write, seek, size, truncate, flush, times, close. Failures set the
// thread's last error to the Windows code (2 missing file, 3 missing folder, 5 denied, 80/183
// already exists, 112 disk full).
//
// Share modes are accepted and not enforced: this platform has no mandatory sharing, and the
// system's own writers replace stored files by rename.
#include "platform/base/win_types.h"

#include <cstdint>
#include <string_view>

namespace platform {

// An open file or folder; a file descriptor underneath.
enum class FileHandle : std::intptr_t {};
inline constexpr FileHandle INVALID_FILE_HANDLE = FileHandle(-1);

enum : DWORD {
  GENERIC_READ = 0x80000000,
  GENERIC_WRITE = 0x40000000,
  GENERIC_ALL = 0x10000000,
  FILE_WRITE_ATTRIBUTES = 0x100,

  FILE_SHARE_READ = 0x1,
  FILE_SHARE_WRITE = 0x2,
  FILE_SHARE_DELETE = 0x4,

  CREATE_NEW = 1,
  CREATE_ALWAYS = 2,
  OPEN_EXISTING = 3,
  OPEN_ALWAYS = 4,
  TRUNCATE_EXISTING = 5,

  // Flags beside the attributes of a new file; the hints are accepted and need nothing here.
  FILE_FLAG_WRITE_THROUGH = 0x80000000,
  FILE_FLAG_RANDOM_ACCESS = 0x10000000,
  FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000,
  FILE_FLAG_BACKUP_SEMANTICS = 0x02000000,  // needed to open a folder
  // Ours: a new file is its owner's alone (0600 whatever the umask), for what holds the user's
  // data (a journal of their backups).
  FILE_FLAG_OWNER_ONLY = 0x00400000,

  FILE_BEGIN = 0,
  FILE_CURRENT = 1,
  FILE_END = 2,
};

inline constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;
inline constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;

// `flagsAndAttributes`: FILE_ATTRIBUTE_READONLY makes a new file read-only. Opening a read-only
// file for writing is refused with 5, as Windows does, whatever the caller's privileges.
// CREATE_ALWAYS and OPEN_ALWAYS over an existing file succeed with the last error 183;
// CREATE_NEW over one fails with 80. Folders open only with FILE_FLAG_BACKUP_SEMANTICS; pipes,
// sockets and devices are refused (5), so a copy never blocks on one.
FileHandle CreateFile(std::string_view path, DWORD desiredAccess, DWORD shareMode,
                      DWORD creationDisposition, DWORD flagsAndAttributes);

// Whether CreateFile would open the file for reading, found by opening and closing it at once:
// no look at the path first, so a walk that listed the file pays one open. FALSE with the last
// error CreateFile would set (2, 3, or 5 for a folder, pipe, socket or device).
BOOL CanOpenForReading(std::string_view path);

// Reads until `toRead` bytes or the end of the file; TRUE with 0 bytes at the end.
BOOL ReadFile(FileHandle file, void* buffer, DWORD toRead, DWORD* bytesRead);
BOOL WriteFile(FileHandle file, const void* buffer, DWORD toWrite, DWORD* bytesWritten);

// The whole content of a file, opened as CreateFile opens it for reading (so no pipe or device);
// FALSE when it cannot be opened or read, or gives fewer bytes than its size (cut meanwhile).
BOOL ReadWholeFile(std::string_view path, std::string& bytes);

// Without `distanceHigh` the distance is a signed 32-bit value; with it, the two form a 64-bit
// distance and it receives the new position's high part. Success sets the last error to 0, so
// a position whose low part is 0xFFFFFFFF can be told from a failure.
DWORD SetFilePointer(FileHandle file, LONG distanceLow, LONG* distanceHigh, DWORD moveMethod);
BOOL SetFilePointerEx(FileHandle file, LONGLONG distance, LONGLONG* newPosition, DWORD moveMethod);

DWORD GetFileSize(FileHandle file, DWORD* sizeHigh);
BOOL GetFileSizeEx(FileHandle file, LONGLONG* size);

// Cuts or extends the file to the current position.
BOOL SetEndOfFile(FileHandle file);
BOOL FlushFileBuffers(FileHandle file);
BOOL CloseHandle(FileHandle file);

// Any time may be null. The creation time is the birth time where the file system keeps one,
// else the change time; it cannot be set here, so SetFileTime ignores it.
BOOL GetFileTime(FileHandle file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite);
BOOL SetFileTime(FileHandle file, const FILETIME* creation, const FILETIME* lastAccess,
                 const FILETIME* lastWrite);

}  // namespace platform
