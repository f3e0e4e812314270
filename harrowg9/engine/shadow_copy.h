#pragma once
// Copies of the run's files taken before the zip or copy stage reads them, so that files other
// programs hold open are read as they were: the open-file copy library ("hgmvss.so" beside the
// program) copies each file of the scan's list to its shadow name below the run's working
// folder ("Vss").
#include <string>
#include <vector>

namespace harrowg9 {

class CTaskJob;

// The library's two lists (hgmvss/hgmvss.h): a group per run of adjacent files on one drive.
struct ShadowCopyLists {
  std::string volumes;  // "C:" NUL per group, then an empty text
  std::string items;
};

// False when a path is no drive path with a '\' ("\\server\share\x", "C:x").
bool BuildShadowCopyLists(const std::vector<std::string>& paths, const std::vector<std::string>& shadowNames,
                          ShadowCopyLists& lists);

// Nonzero when every file was copied; 0 after saying why not (a box unless the run is silent,
// and the run log's closing line "Failed to create shadow copy. ").
int TakeShadowCopy(CTaskJob& job);
// The same through the library at that path (tests load one of their own).
int TakeShadowCopyWithLibrary(CTaskJob& job, const std::string& libraryPath);

}  // namespace harrowg9
