#pragma once
// The checks and records of the backup's scan for one search or file: searches that find
// nothing, files that cannot be read, shadow-copy names, and the previous run's file list.
#include <string>
#include <string_view>

#include "platform/base/find.h"

class CLog;

namespace harrowg9 {

class CTaskJob;

// The search. When it finds nothing: a pattern without wildcard, or one whose folder is
// missing, is logged with " [File Not Found]" and counted as not found; a folder that cannot be
// listed is logged with " [Failed]" and counted as failed; a folder that is no longer the one
// its parent listed (swapped for a link or another folder meanwhile) is logged with " [Changed]"
// and counted as changed; a pattern that matches no name in its folder is no fault.
// INVALID_FIND_HANDLE when nothing is found.
// Entries carry no 8.3 names, and their archive bits only when the job selects by them.
// `accessTest`: the walk asks CheckFileReadable of the files it selects. `parent`: the search
// whose last entry is the pattern's folder (FindFirstFileInSubfolder), else INVALID_FIND_HANDLE.
platform::FindHandle FindFirstFileChecked(const std::string& pattern, platform::WIN32_FIND_DATA* data, CTaskJob& job,
                                          int accessTest, platform::FindHandle parent = platform::INVALID_FIND_HANDLE);

// Whether the file the search gave last (at `path`) may be opened for reading. A failure is
// logged and counted (not found, locked or failed) and answers 1; success answers 0, logged
// " [Added]" when the log takes every file.
int CheckFileReadable(platform::FindHandle search, const std::string& path, CTaskJob& job, CLog* log,
                      int logEveryFile);

// Appends the name of the file's copy inside the shadow copy: C:\Data\a.txt becomes
// <working folder>\Vss\C_\Data\a.txt.
int AddShadowName(std::string_view path, CTaskJob& job);

// For backups that also take new files: 0 when the file is new to the backup set, whatever its
// date, else 1 (its date decides). Without the set's file list, a run that begins the set finds
// no file new; one that adds to a set whose list is lost finds every file new.
int CheckPreviousFileList(const CTaskJob& job, const std::string& path);

}  // namespace harrowg9
