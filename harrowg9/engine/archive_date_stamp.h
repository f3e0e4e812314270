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

// Where a backup for a disc or removable medium builds its archive first: the run's working
// folder joined with the final target's file name.
std::string MakeStagingArchivePath(const CTaskJob& job);

}  // namespace harrowg9
