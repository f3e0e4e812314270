/*
 * Carries out the Windows handle calls on plain file descriptors, the handle value being the
 * descriptor itself. CreateFile looks at the path first to apply the Windows rules that open(2)
 * lacks, then opens it; the other handle calls begin by checking the handle with Valid and turn
 * errno into the thread's last error. Reads and writes loop over partial transfers, and both
 * pointer calls share Seek. Nothing is kept beside the descriptor, so position and access mode
 * live in the system.
 */
#include "platform/base/files.h"

#include "platform/base/file_attributes.h"
#include "platform/base/file_status.h"
#include "platform/base/file_time.h"
#include "platform/base/last_error.h"
#include "platform/base/open_failure.h"
#include "platform/base/regular_file_open.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

int Descriptor(FileHandle file) { return static_cast<int>(file); }

// Catches only negative values such as INVALID_FILE_HANDLE; a closed descriptor number passes here
// and is left for the system call to refuse.
bool Valid(FileHandle file) {
  if (static_cast<std::intptr_t>(file) >= 0) return true;
  SetLastError(ERROR_INVALID_HANDLE);
  return false;
}

bool WantsWrite(DWORD access) {
  return access & (GENERIC_WRITE | GENERIC_ALL);
}

// The open(2) flags for a creation disposition; false for an unknown one.
bool CreationFlags(DWORD disposition, int& flags) {
  switch (disposition) {
    case CREATE_NEW: flags = O_CREAT | O_EXCL; return true;
    case CREATE_ALWAYS: flags = O_CREAT | O_TRUNC; return true;
    case OPEN_EXISTING: flags = 0; return true;
    case OPEN_ALWAYS: flags = O_CREAT; return true;
    case TRUNCATE_EXISTING: flags = O_TRUNC; return true;
    default: return false;
  }
}

FileHandle Fail(DWORD error) {
  SetLastError(error);
  return INVALID_FILE_HANDLE;
}

FileHandle OpenFolder(const std::string& posixPath) {
  // Read-only whatever access was asked for, since open(2) refuses a folder for writing;
  // O_DIRECTORY makes the open fail if something else has taken the name since the look.
  const int fd = open(posixPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    SetLastErrorForPath(errno, posixPath);
    return INVALID_FILE_HANDLE;
  }
  SetLastError(ERROR_SUCCESS);
  return FileHandle(fd);
}

bool Seek(int fd, LONGLONG distance, DWORD moveMethod, LONGLONG& position) {
  int whence;
  switch (moveMethod) {
    case FILE_BEGIN: whence = SEEK_SET; break;
    case FILE_CURRENT: whence = SEEK_CUR; break;
    case FILE_END: whence = SEEK_END; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return false;
  }
  const off_t result = lseek(fd, static_cast<off_t>(distance), whence);
  if (result < 0) {
    // A position before the start is refused by the system as an invalid argument.
    SetLastErrorFromErrno(errno);
    return false;
  }
  // Written only on success, so callers may pass on the position only after a true result.
  position = result;
  return true;
}

// UTIME_OMIT tells futimens to leave that time as it is, which is how a null argument keeps the
// file's present value.
timespec TimeOrOmit(const FILETIME* time) {
  if (time) return TimespecFromFileTime(*time);
  timespec omit{};
  omit.tv_nsec = UTIME_OMIT;
  return omit;
}

}  // namespace

FileHandle CreateFile(std::string_view path, DWORD desiredAccess, DWORD /*shareMode*/,
                      DWORD creationDisposition, DWORD flagsAndAttributes) {
  int creation = 0;
  if (!CreationFlags(creationDisposition, creation)) return Fail(ERROR_INVALID_PARAMETER);
  std::string posixPath;
  if (!MapFilePath(path, posixPath)) return INVALID_FILE_HANDLE;
  const bool write = WantsWrite(desiredAccess);
  // CREATE_ALWAYS and TRUNCATE_EXISTING both carry O_TRUNC, so without write access they are
  // refused before the file is touched.
  if ((creation & O_TRUNC) && !write) return Fail(ERROR_INVALID_PARAMETER);

  FileStatus existing;
  const bool existed = QueryFileStatus(posixPath, existing);
  if (existed) {
    // A dangling link also counts as existing here, because the query then answers with the link
    // itself.
    if (creationDisposition == CREATE_NEW) return Fail(ERROR_FILE_EXISTS);
    if (existing.IsFolder()) {
      if (flagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS) return OpenFolder(posixPath);
      return Fail(ERROR_ACCESS_DENIED);
    }
    if (!existing.IsRegularFile()) return Fail(ERROR_ACCESS_DENIED);
    // Windows keeps read-only files from being written even by administrators.
    if ((write || (creation & O_TRUNC)) && !(existing.mode & S_IWUSR)) return Fail(ERROR_ACCESS_DENIED);
  } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
    // Anything but a missing file, such as a missing folder (3), ends the call even for
    // dispositions that create; the query's last error stands.
    return INVALID_FILE_HANDLE;
  } else if (!(creation & O_CREAT)) {
    // The file is missing and may not be created, so error 2 from the query stands.
    return INVALID_FILE_HANDLE;
  }

  const int access = write ? ((desiredAccess & GENERIC_READ) || (desiredAccess & GENERIC_ALL) ? O_RDWR : O_WRONLY)
                           : O_RDONLY;
  // The umask still applies to these bits. A read-only file for its owner alone gets 0444 & 0600 =
  // 0400.
  mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  if (flagsAndAttributes & FILE_FLAG_OWNER_ONLY) mode &= 0600;
  const int fd = OpenRegularFile(posixPath, access | creation, mode);
  if (fd < 0) {
    // With CREATE_NEW, a file that appeared after the look above is still caught by O_EXCL and
    // gives the same 80.
    if (errno == EEXIST) return Fail(ERROR_FILE_EXISTS);
    return INVALID_FILE_HANDLE;
  }
  const bool reportsExisting = creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS;
  // Set last, because the query for a new file has left error 2 behind; callers tell a created
  // file from an existing one by this value.
  SetLastError(existed && reportsExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return FileHandle(fd);
}

BOOL CanOpenForReading(std::string_view path) {
  std::string posixPath;
  if (!MapFilePath(path, posixPath)) return FALSE;
  // Non-blocking, so the open makes no change of flags; the descriptor is never read.
  const int fd = OpenRegularFile(posixPath, O_RDONLY | O_NONBLOCK);
  if (fd < 0) return FALSE;
  close(fd);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL ReadFile(FileHandle file, void* buffer, DWORD toRead, DWORD* bytesRead) {
  // Cleared before the handle check, so the caller sees 0 on a bad handle too.
  if (bytesRead) *bytesRead = 0;
  if (!Valid(file)) return FALSE;
  auto* out = static_cast<char*>(buffer);
  DWORD total = 0;
  while (total < toRead) {
    // read may return less than asked, so each round continues behind what has arrived: 100 wanted
    // and 60 received leaves 40 for the next call.
    const ssize_t got = read(Descriptor(file), out + total, toRead - total);
    if (got < 0) {
      if (errno == EINTR) continue;
      // Reading a folder handle is reported like a bad descriptor rather than with the error for
      // EISDIR.
      SetLastErrorFromErrno(errno == EISDIR ? EBADF : errno);
      // Bytes read before the failure are still reported, and the file position has moved past
      // them.
      if (bytesRead) *bytesRead = total;
      return FALSE;
    }
    if (got == 0) break;
    total += static_cast<DWORD>(got);
  }
  if (bytesRead) *bytesRead = total;
  return TRUE;
}

BOOL ReadWholeFile(std::string_view path, std::string& bytes) {
  bytes.clear();
  const FileHandle file =
      CreateFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN);
  if (file == INVALID_FILE_HANDLE) return FALSE;
  LONGLONG size = 0;
  // The bound keeps the size within the DWORD that ReadFile takes.
  bool complete = GetFileSizeEx(file, &size) && size < 0x7FFFFFFF;
  if (complete) {
    bytes.assign(static_cast<std::size_t>(size), '\0');
    DWORD read = 0;
    // A file cut after its size was taken gives fewer bytes and fails here; bytes added since then
    // are not read.
    complete = ReadFile(file, bytes.data(), static_cast<DWORD>(size), &read) && read == size;
  }
  CloseHandle(file);
  if (!complete) bytes.clear();
  return complete ? TRUE : FALSE;
}

BOOL WriteFile(FileHandle file, const void* buffer, DWORD toWrite, DWORD* bytesWritten) {
  if (bytesWritten) *bytesWritten = 0;
  if (!Valid(file)) return FALSE;
  const auto* in = static_cast<const char*>(buffer);
  DWORD total = 0;
  while (total < toWrite) {
    // A short write is continued from where it stopped, so success means that all bytes were
    // handed to the system.
    const ssize_t put = write(Descriptor(file), in + total, toWrite - total);
    if (put < 0) {
      if (errno == EINTR) continue;
      SetLastErrorFromErrno(errno);
      if (bytesWritten) *bytesWritten = total;
      return FALSE;
    }
    total += static_cast<DWORD>(put);
  }
  if (bytesWritten) *bytesWritten = total;
  return TRUE;
}

DWORD SetFilePointer(FileHandle file, LONG distanceLow, LONG* distanceHigh, DWORD moveMethod) {
  if (!Valid(file)) return INVALID_SET_FILE_POINTER;
  // The low half goes through DWORD so that its sign does not spread into the high half: high 0
  // and low -1 give 4294967295, not -1. Without distanceHigh, a low of -1 stays -1.
  const LONGLONG distance =
      distanceHigh ? static_cast<LONGLONG>((static_cast<ULONGLONG>(static_cast<DWORD>(*distanceHigh)) << 32) |
                                           static_cast<DWORD>(distanceLow))
                   : distanceLow;
  LONGLONG position = 0;
  if (!Seek(Descriptor(file), distance, moveMethod, position)) return INVALID_SET_FILE_POINTER;
  if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<ULONGLONG>(position) >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(position);
}

BOOL SetFilePointerEx(FileHandle file, LONGLONG distance, LONGLONG* newPosition, DWORD moveMethod) {
  if (!Valid(file)) return FALSE;
  LONGLONG position = 0;
  if (!Seek(Descriptor(file), distance, moveMethod, position)) return FALSE;
  if (newPosition) *newPosition = position;
  return TRUE;
}

DWORD GetFileSize(FileHandle file, DWORD* sizeHigh) {
  LONGLONG size = 0;
  if (!GetFileSizeEx(file, &size)) return INVALID_FILE_SIZE;
  if (sizeHigh) *sizeHigh = static_cast<DWORD>(static_cast<ULONGLONG>(size) >> 32);
  // A size whose low half is 0xFFFFFFFF looks like INVALID_FILE_SIZE, so callers need this 0 to
  // tell it from a failure.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size);
}

BOOL GetFileSizeEx(FileHandle file, LONGLONG* size) {
  if (!Valid(file)) return FALSE;
  struct stat info{};
  if (fstat(Descriptor(file), &info) != 0) {
    SetLastErrorFromErrno(errno);
    return FALSE;
  }
  // st_size of a folder depends on the file system, so a folder handle reports 0.
  if (size) *size = S_ISDIR(info.st_mode) ? 0 : info.st_size;
  return TRUE;
}

BOOL SetEndOfFile(FileHandle file) {
  if (!Valid(file)) return FALSE;
  const off_t position = lseek(Descriptor(file), 0, SEEK_CUR);
  if (position < 0 || ftruncate(Descriptor(file), position) != 0) {
    // ftruncate answers EINVAL for a descriptor not open for writing, which is reported as access
    // denied.
    SetLastErrorFromErrno(errno == EINVAL ? EACCES : errno);
    return FALSE;
  }
  return TRUE;
}

BOOL FlushFileBuffers(FileHandle file) {
  if (!Valid(file)) return FALSE;
  // EINVAL means the object does not support syncing, so there is nothing to flush and the call
  // succeeds.
  if (fsync(Descriptor(file)) != 0 && errno != EINVAL) {
    SetLastErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

BOOL CloseHandle(FileHandle file) {
  if (!Valid(file)) return FALSE;
  // Linux has released the descriptor even when close reports EINTR; a retry could close a file
  // another thread has just opened under the same number.
  if (close(Descriptor(file)) != 0 && errno != EINTR) {
    SetLastErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

BOOL GetFileTime(FileHandle file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) {
  if (!Valid(file)) return FALSE;
  FileStatus status;
  if (!QueryFileStatus(Descriptor(file), status)) return FALSE;
  if (creation) *creation = FileTimeFromTimespec(status.creation);
  if (lastAccess) *lastAccess = FileTimeFromTimespec(status.access);
  if (lastWrite) *lastWrite = FileTimeFromTimespec(status.write);
  return TRUE;
}

BOOL SetFileTime(FileHandle file, const FILETIME* /*creation*/, const FILETIME* lastAccess,
                 const FILETIME* lastWrite) {
  if (!Valid(file)) return FALSE;
  // futimens expects the access time first, then the write time.
  const timespec times[2] = {TimeOrOmit(lastAccess), TimeOrOmit(lastWrite)};
  if (futimens(Descriptor(file), times) != 0) {
    SetLastErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

}  // namespace platform
