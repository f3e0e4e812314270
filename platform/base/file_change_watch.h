#pragma once
// Tells, without a file-system call, whether one file may have changed since the last look: a
// kernel watch on its folder queues every change made by any process as it is made.
#include <string>

namespace platform {

class FileChangeWatch {
 public:
  FileChangeWatch() = default;
  ~FileChangeWatch();
  FileChangeWatch(const FileChangeWatch&) = delete;
  FileChangeWatch& operator=(const FileChangeWatch&) = delete;

  // True when the file at `path` may differ from when this was last asked about it: on the
  // first look, for another path, after any change, and whenever the watch is unavailable.
  // Arm before reading the file, so a change made during the read is seen next time.
  bool MayHaveChanged(const std::string& path);

 private:
  bool Arm(const std::string& path);
  bool DrainEvents();

  int fd_ = -1;
  bool armed_ = false;
  // A forked child shares the parent's queue: it arms its own before trusting it.
  unsigned forkGeneration_ = 0;
  std::string path_;
  std::string name_;
};

}  // namespace platform
