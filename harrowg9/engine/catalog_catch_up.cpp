/*
 * Brings the last catalog of a set back in step with its archive by listing the archive again.
 * CatchUpSetCatalog first rules out the runs it does not serve, then finds the archive through the
 * old catalog or the job's archive list and compares its size and time. Only when they differ, or
 * the catalog is missing, is the archive read and the catalog written.
 */
#include "harrowg9/engine/catalog_catch_up.h"

#include <memory>
#include <string>

#include "common/drives.h"
#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "harrowg9/engine/run_log.h"
#include "harrowg9/listing/archive_listing_dispatch.h"
#include "harrowg9/tasks/task_job.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "platform/base/display_path.h"
#include "platform/base/times.h"
#include "records/archive_listing.h"
#include "records/task_record.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kCatalogMadeAgainLine = 48660;

using ListingPointer = std::unique_ptr<ArchiveListing, int (*)(ArchiveListing*)>;

// The last entry of a list of entries each ended by '|'.
std::string LastOfList(std::string list) {
  // "a.zip|b.zip|" gives "b.zip". With a single entry rfind finds nothing, and npos + 1 wraps to
  // 0, which takes the whole text. A list without the closing '|' gives an empty text.
  if (list.empty() || list.back() != '|') return {};
  list.pop_back();
  return list.substr(list.rfind('|') + 1);
}

// Both size and time have to match. The catalog keeps the size as a double, so the archive's size
// is converted the same way before the comparison.
bool MadeOf(const ArchiveListing& catalog, platform::ULONGLONG size, const platform::FILETIME& lastWrite) {
  return catalog.carriedValue == static_cast<double>(size) &&
         platform::FileTimeToU64(catalog.listingTime) == platform::FileTimeToU64(lastWrite);
}

// A catalog the job file counts but that is not there: what the job file says of its run.
void DescribeLostRun(const CTaskJob& job, const std::string& catalogPath, ArchiveListing& listing) {
  const std::string name = GetFileNamePart(catalogPath);
  // The loop does not stop at a match, so the last entry with this name wins. Without a match the
  // listing keeps its numbers.
  for (const JobRunEntry& entry : job.m_runEntries) {
    if (RecordText(entry.catalogName) != name) continue;
    listing.addOn = static_cast<std::int32_t>(entry.addOn);
    listing.runCounter1 = static_cast<std::int32_t>(entry.firstVolume);
    listing.runCounter2 = static_cast<std::int32_t>(entry.lastVolume);
  }
  listing.taskScriptPath = job.m_strScriptPath;
  if (job.m_bComment == 1) listing.comment = job.m_strComment;
}

}  // namespace

void CatchUpSetCatalog(CTaskJob& job) {
  TaskRunState& run = job.m_run;
  const std::string& catalogPath = run.setCatalogPath;
  if (catalogPath.empty() || job.m_bNoCatalog || job.m_nArchiveFormat == kPlainCopies) return;
  if (job.m_bDiscTarget || job.m_bRemovableTarget || job.m_nRemoteKind != 0) return;
  if (job.m_nVersions <= 0 && job.m_bNewSet) return;

  const ListingPointer old(LoadZifListing(catalogPath, true, false), DeleteArchiveListing);
  if (!old && GetPathKind(catalogPath) != PATH_MISSING) return;  // damaged: the run start's matter
  // A readable catalog names its own archive; the job's list is used only when the catalog is
  // missing.
  const std::string archivePath = old ? old->archivePath : LastOfList(job.m_strArchiveList);
  platform::ULONGLONG size = 0;
  platform::FILETIME lastWrite{};
  // The drive is checked first, so the file is not queried when the path fails that test.
  if (!IsFixedOrNetworkDrivePath(archivePath) || GetPathKindSizeAndTime(archivePath, &size, &lastWrite) != PATH_FILE)
    return;
  if (old && MadeOf(*old, size, lastWrite)) return;

  const ListingPointer listing(new ArchiveListing, DeleteArchiveListing);
  // Nothing has been written yet, so an archive that cannot be listed leaves the old catalog as it
  // was.
  if (!OpenArchiveListing(archivePath, *listing, 0, true, nullptr, 0, true, nullptr, false, ListedEntryForm::kCompact))
    return;
  listing->archivePath = archivePath;
  listing->catalogPath = catalogPath;
  int written = 0;
  if (old) {
    written = ReplaceZifEntries(catalogPath, *listing, run.log.get());
  } else {
    // Has to come after the archive was read and before the catalog is written, which takes the
    // add-on number from the listing.
    DescribeLostRun(job, catalogPath, *listing);
    written = WriteZif(catalogPath, *listing, listing->addOn, true, run.log.get());
  }
  if (written) {
    LogJobLineColored(job,
                      FormatResourceString(kCatalogMadeAgainLine, platform::ToDisplayPath(catalogPath).c_str(),
                                           platform::ToDisplayPath(archivePath).c_str()),
                      kRunLogBlack);
  }
}

}  // namespace harrowg9
