#pragma once
// The catalog of a backup that is one file (a system-state backup after its upload): a listing
// of one entry, the file as it lies at the job's target path.
#include <string>

struct HistoryRecord;

namespace harrowg9 {

class CDoubleProgress;
class CTaskJob;

// Fills the run's listing with the file's entry (its archive path the remote
// folder joined with the file's name), puts the totals in the run's history record, marks the
// run finished and the archive made, and, unless the run is silent, says so. A missing file
// leaves the listing empty. `progress` may be null. Returns 1.
int CatalogSingleFileBackup(CTaskJob& job, HistoryRecord& history, const std::string& remoteFolder,
                            CDoubleProgress* progress);

}  // namespace harrowg9
