#pragma once
// A cross-process lock for one stored file: flock on "<file>.lock" beside it. Writers of a file
// hold it from reading the current content to renaming the new one into place, so two
// processes never lose each other's changes. Readers need no lock: files are only ever
// replaced whole.
#include <string>

#include "platform/base/win_types.h"

namespace platform::registry_detail {

class FileLock {
 public:
  FileLock() = default;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  // Waits until this process holds the lock of the file; returns a Windows error code.
  DWORD Acquire(const std::string& filePath);

 private:
  std::string lockPath_;
  int fd_ = -1;
};

}  // namespace platform::registry_detail
