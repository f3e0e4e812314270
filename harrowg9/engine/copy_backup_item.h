#pragma once
// One item of a duplicate-files backup copied as itself: a file over whatever stood at its
// destination, or a folder made for a source folder (an empty one, or one whose mode a copy
// keeps), with its source's permissions as an owner-only copy keeps them. A copy never stands
// under its real name before it is whole. The progress of the copies goes to the run's progress
// window through the context the copying stage keeps in the job.
#include <atomic>
#include <string>
#include <vector>

#include "platform/base/file_operations.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

class CDoubleProgress;
class CTaskJob;

struct CopyProgressContext {
  CDoubleProgress* progress = nullptr;  // null: copies without progress
  unsigned item = 0;                    // the item being copied, from 1
  unsigned itemCount = 0;
  std::atomic<bool> cancel{false};
  // With "Move": the source folders whose folders were made in the target, in the order made.
  std::vector<std::string> madeFolderSources;
  // The folder the last copy went into: the next copy into it need not make it again.
  std::string lastFolder;
};

// Results of CopyBackupItem.
inline constexpr int kCopyFailed = 0;  // failed (logged " [Failed]") or cancelled
inline constexpr int kCopyDone = 1;
inline constexpr int kCopyLocked = 2;  // the source could not be read: logged " [Locked]", skipped
// The source is no longer the file the scan listed: logged " [Changed]", skipped.
inline constexpr int kCopyChanged = 3;
inline constexpr int kCopyFolderMade = 4;

// `listed`, when known (inode not 0): the file the scan listed, the only one copied.
int CopyBackupItem(const std::string& source, const std::string& destination, CTaskJob& job,
                   const platform::ListedSource& listed = {});

// Copies over the destination (its attributes cleared first), keeping no earlier version of it;
// with the job's progress window the copy reports to it and stops when the user cancels.
platform::BOOL CopyFileForBackup(const std::string& source, const std::string& destination, CTaskJob& job);
// The same for a volume the ZIP engine made: the overall bar goes to the end of the item at once.
platform::BOOL CopyVolumeForBackup(const std::string& source, const std::string& destination, CTaskJob& job);

// The copy progress routines: PROGRESS_CANCEL once the progress window was cancelled (the
// context's flag set), else PROGRESS_CONTINUE after showing the item's percentage.
platform::DWORD CopyProgressRoutine(CopyProgressContext* context, platform::ULONGLONG total,
                                    platform::ULONGLONG transferred);
platform::DWORD VolumeCopyProgressRoutine(CopyProgressContext* context, platform::ULONGLONG total,
                                          platform::ULONGLONG transferred);

}  // namespace harrowg9
