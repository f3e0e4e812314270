#pragma once
// The backup's scan: every source of the task is walked, the task's filters and the limits of
// its target applied, and every file (and, when asked, every folder) it takes is appended to the
// job's item lists, which every later stage works from.
#include <string>
#include <string_view>

class CLog;

namespace harrowg9 {

class CTaskJob;

// Fills the job's lists from all sources. 1 when the scan completed; 0 when it was cancelled or
// a source cannot be taken into a shadow copy (a network path).
int BuildBackupItemList(CTaskJob& job, int accessTest, CLog* log);

// Walks one search path (a folder, '\' and a pattern) below the source's root. 1 goes on, 0
// stops the whole scan (cancel, or the access test asked to stop). `accessTest`: every file is
// opened once, and what cannot be read is logged and left out. Linked folders are not
// descended into.
int ScanSourceFolder(const std::string& searchPath, const std::string& sourceRoot, CTaskJob& job, int accessTest,
                     CLog* log);

// Duplicate files: appends where the item goes (the folder that receives it, for disc and remote
// targets). 1, appending nothing, when the name is too long for a disc without UDF.
int ComputeDestinationPath(const std::string& path, const std::string& name, const std::string& sourceRoot,
                           CTaskJob& job);

// Maps the path to its name below the source's root (the bare name for the root itself); the
// name as the map keeps it, empty when the job keeps no map.
std::string_view RecordRelativeName(const std::string& path, const std::string& name, const std::string& sourceRoot,
                                    CTaskJob& job);

}  // namespace harrowg9
