#pragma once
// The date stamp a backup that keeps versions puts into its archive's name, its catalog's name
// and its working folder: "(2024-03-05_14-07-09)", local time.
#include <cstdint>
#include <string>

#include "platform/base/win_types.h"

namespace harrowg9 {

class CTaskJob;

// A time in seconds since 1970 as a FILETIME of local time (what stamps show and what the scan's
// date selection compares with).
platform::FILETIME LocalFileTimeOf(std::int64_t time);

// Stamps the path with the time (seconds since 1970): D:\Backup\Docs.zip becomes
// D:\Backup\Docs (2024-03-05_14-07-09).zip. A blank goes before the stamp unless the path is
// empty or ends in a separator. A task of plain copies (format 2) gets the stamp as a folder of
// its own below its target; a job whose final target is set gets the same stamp there too.
void AppendDateStamp(std::string& path, CTaskJob* job, std::int64_t time);

// The second a run's kept version is named by: the run's start, or the first later second whose
// stamped catalog and stamped target are both free. Versions are told apart by their stamp alone,
// so a run that starts within the second of the task's previous one would otherwise replace that
// version's archive and catalog.
std::int64_t FreeVersionTime(const CTaskJob& job, const std::string& target, std::int64_t start);

// Where a backup for a disc or removable medium builds its archive first: the run's working
// folder joined with the final target's file name.
std::string MakeStagingArchivePath(const CTaskJob& job);

}  // namespace harrowg9
