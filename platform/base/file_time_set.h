#pragma once
// Times of a file or folder as C times (seconds since 1970, UTC), read and set by path.
// Creation times do not exist on this platform's file systems: callers that pass one have it
// ignored.
#include <cstdint>
#include <string>

#include "platform/base/win_types.h"

namespace platform {

struct PathTimes {
  std::int64_t lastAccess = 0;
  std::int64_t lastWrite = 0;
};

// Reads the access and write times of a Windows-form path (files and folders). FALSE with the
// last error set when the path does not exist.
BOOL GetPathTimes(const std::string& windowsPath, PathTimes& times);

// Sets the access and write times of a Windows-form path (files and folders, without
// following a final symbolic link). FALSE with the last error set on failure.
BOOL SetPathTimes(const std::string& windowsPath, const PathTimes& times);

}  // namespace platform
