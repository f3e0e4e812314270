#pragma once
// The catalog stage after a successful ZIP engine call. For folder, network and removable
// targets the archive (on a removable medium its last volume) is listed into the run's listing,
// from which the end of the run writes the catalog. The journal record's status (1 done, 5
// catalog incomplete) and totals and the job's archive-made flag tell how it went; unless the
// run is silent the user is told too. Afterwards the archive bits of the stored files are
// cleared when the task asks for it.
#include <cstdint>
#include <string>

struct ArchiveListing;

namespace harrowg9 {

class CTaskJob;
struct ItemNamingContext;

// A catalog without entries that still names the archive.
void EmptyRunListing(ArchiveListing& listing, const std::string& archivePath, const CTaskJob& job);

// A file of that size (of any size for 0) is at the path.
bool IsFileOfSize(const std::string& path, std::uint64_t size);

// For a disc target the archive is burnt, found on the disc and listed from there.
// `archivePath`: the archive's path; for an upload it becomes the archive's path on the server.
// `naming`: the ZIP call's naming context (its list of stored names, the files whose archive
// bits go), or null after an upload. `zipResult` closes the task log.
void CreateBackupCatalog(CTaskJob& job, std::string& archivePath, ItemNamingContext* naming, int zipResult);

}  // namespace harrowg9
