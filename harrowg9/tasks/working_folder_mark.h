#pragma once
// A backup run's working folder below the temp path holds its partial work (an archive being
// built, list files, shadow copies). A run killed outright leaves the folder behind, so a run
// marks its folder with a file it keeps locked while it runs: a later run removes the marked
// folders whose lock nobody holds, and leaves alone every folder without a mark (an archive a
// finished run kept there for the user) or whose mark is held (a run of any process going on).
#include <string>

#include "platform/base/files.h"

namespace harrowg9 {

inline constexpr char kWorkingFolderMarkName[] = "run.lock";

class WorkingFolderMark {
 public:
  WorkingFolderMark() = default;
  ~WorkingFolderMark() { Release(); }
  WorkingFolderMark(WorkingFolderMark&& other) noexcept;
  WorkingFolderMark& operator=(WorkingFolderMark&& other) noexcept;
  WorkingFolderMark(const WorkingFolderMark&) = delete;
  WorkingFolderMark& operator=(const WorkingFolderMark&) = delete;

  // Marks the folder (Windows form) as a running run's. False when the mark cannot be made: the
  // folder is then an unmarked one, which no run removes.
  bool Take(const std::string& folder);
  // The folder is no longer a running run's: the mark goes.
  void Release();

 private:
  std::string path_;
  platform::FileHandle handle_ = platform::INVALID_FILE_HANDLE;
};

// Removes the folders directly below `tempFolder` (Windows form) whose mark nobody holds: the
// work of runs that ended without their end. Returns how many were removed.
unsigned RemoveAbandonedWorkingFolders(const std::string& tempFolder);

}  // namespace harrowg9
