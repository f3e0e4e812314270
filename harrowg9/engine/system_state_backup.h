#pragma once
// A backup of the system state (source kind 8): the system's own backup program writes one
// ".bkf" file at the task's target, its log becomes the task log, and the file gets a catalog of
// one entry. Here that program does not exist (platform::ResolveProgram finds no "ntbackup.exe"),
// so a run ends with "Cannot find ntbackup.exe.  Backup is canceled." as a failed run.
#include <string>

namespace harrowg9 {

class CTaskJob;

// The program's command line: `osClass` 3 names no target file; "Turn off Archive Bit" makes
// a normal backup instead of a copy; the task's log level picks the program's.
std::string SystemStateCommandLine(const std::string& program, const CTaskJob& job, int osClass);

// The stage on the run thread. The run always ends through UM_BACKUP_DONE, or through the
// upload stage for a remote target.
int BackupSystemState(CTaskJob& job);

// 1 when both name folders, or both name files of one size and the same bytes (files of at
// most 255 bytes compared byte by byte, larger ones by their MD5 digests); else 0.
int CompareFiles(const std::string& first, const std::string& second);

}  // namespace harrowg9
