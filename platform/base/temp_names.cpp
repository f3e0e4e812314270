/*
 * Hands out temporary folders and file names in Windows form, while the file system calls work on
 * POSIX paths. Folders come back with a trailing backslash, so a name can be appended directly.
 * MakePrivateTempFolder creates nothing until GetPrivateTempPath has accepted the parent.
 */
#include "platform/base/temp_names.h"

#include "platform/base/file_operations.h"
#include "platform/base/last_error.h"
#include "platform/base/path_map.h"
#include "platform/base/state_root.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// Folder C:\Temp, prefix "setup" and number 0x1A2B give C:\Temp\set1A2B.tmp.
std::string NameFor(std::string_view folder, std::string_view prefix, UINT number) {
  std::string name(folder);
  if (!name.empty() && name.back() != '\\' && name.back() != '/') name += '\\';
  name.append(prefix.substr(0, 3));
  char hex[16];
  std::snprintf(hex, sizeof hex, "%X.tmp", number);
  return name + hex;
}

std::string WithTrailingBackslash(const std::string& posixFolder) {
  std::string windows = ToWindowsPath(posixFolder);
  if (windows.empty() || windows.back() != '\\') windows += '\\';
  return windows;
}

std::string PrivateTempFolder() {
  return IsUnderTestRoot() ? UserStateRoot() + "/tmp" : UserDataDir() + "/tmp";
}

}  // namespace

std::string GetTempPath() {
  std::string folder;
  if (IsUnderTestRoot()) {
    folder = UserStateRoot() + "/tmp";
  } else if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) {
    folder = tmp;
  } else {
    folder = "/tmp";
  }
  EnsureFolder(folder, IsUnderTestRoot() ? 0700 : 01777);
  return WithTrailingBackslash(folder);
}

std::string GetPrivateTempPath() {
  const std::string folder = PrivateTempFolder();
  // EnsureFolder accepts an existing folder whatever its mode, so privacy needs the second check.
  if (!EnsureFolder(folder, 0700) || !EnsurePrivateDirectory(ToWindowsPath(folder))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return {};
  }
  return WithTrailingBackslash(folder);
}

std::string MakePrivateTempFolder(std::string_view prefix) {
  if (GetPrivateTempPath().empty()) return {};
  std::string pattern = PrivateTempFolder() + "/" + std::string(prefix) + "XXXXXX";
  // mkdtemp overwrites the six X's in place, so pattern then holds the real path.
  if (!mkdtemp(pattern.data())) {
    SetLastErrorFromErrno(errno);
    return {};
  }
  return WithTrailingBackslash(pattern);
}

UINT GetTempFileName(std::string_view folder, std::string_view prefix, UINT unique, std::string& tempFileName) {
  if (unique != 0) {
    // Only the low 16 bits reach the name: 0x12345 gives 2345, yet 0x12345 is returned.
    tempFileName = NameFor(folder, prefix, unique & 0xFFFF);
    return unique;
  }
  // Numbers run through 16 bits from a start that differs between calls, as Windows does.
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  const UINT start = static_cast<UINT>((ticks ^ getpid()) & 0xFFFF);
  for (UINT step = 0; step < 0xFFFF; ++step) {
    // Stays within 1 to 0xFFFF, since 0 is the failure result: a start of 0xFFFF begins at 1. The
    // loop tries each number once.
    const UINT number = ((start + step) % 0xFFFF) + 1;
    const std::string name = NameFor(folder, prefix, number);
    const std::string posixPath = ToPosixPath(name);
    if (posixPath.empty()) return 0;
    // O_EXCL tests for a free name and takes it in one step, so two callers cannot both create it.
    const int fd = open(posixPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      close(fd);
      tempFileName = name;
      SetLastError(ERROR_SUCCESS);
      return number;
    }
    // Only a taken name is worth trying another number; other errors end the search.
    if (errno != EEXIST) {
      SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
      return 0;
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

}  // namespace platform
