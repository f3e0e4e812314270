#pragma once
// Copying and moving files so that a read-only or awkward target does not stop a backup:
// robust copies and moves, copies with progress and cancel for duplicate-files backups, and
// the tree copies of the program's catalogs, task scripts, journals and logs.
#include <atomic>
#include <string_view>

#include "platform/base/win_types.h"
#include "platform/ui/progress_sink.h"

// What the caller of a series of copies keeps: the progress window, the item (from 1) and the
// item count, and the flag that cancels the copy under way.
struct CopyContext {
  platform::ProgressSink* progress = nullptr;
  unsigned item = 1;
  unsigned itemCount = 1;
  std::atomic<bool> cancelled{false};
};

// Clears a read-only target, copies with overwrite, falls back to the shell's silent copy.
// Nonzero when done.
platform::BOOL CopyFileRobust(std::string_view source, std::string_view target);
// The same chain with move.
platform::BOOL MoveFileRobust(std::string_view source, std::string_view target);

// With a context: a copy that reports the overall progress of the series and stops when the
// user cancels (which also sets the context's flag). Without one: a plain copy with overwrite.
platform::BOOL CopyFileWithProgress(std::string_view source, std::string_view target, CopyContext* context);

// A file: its target's folders are made, then it is copied with progress; 1 done, 0 failed for
// good (cancelled or no retry allowed), 2 failed and the caller may retry. A folder: 1 when the
// target is or becomes a folder, 0 when the target is a file.
int CopyItemWithProgress(std::string_view source, std::string_view target, bool retryAllowed,
                         CopyContext* context);

// The ".zif", the ".hgs" and ".hgj", or the ".his" and ".log" files of a folder tree, copied
// into another folder with the same sub-folders. 1 done, 0 failed.
int CopyIndexFilesTree(std::string_view sourceFolder, std::string_view targetFolder);
int CopyTaskScriptFilesTree(std::string_view sourceFolder, std::string_view targetFolder);
int CopyJournalAndLogFilesTree(std::string_view sourceFolder, std::string_view targetFolder);
