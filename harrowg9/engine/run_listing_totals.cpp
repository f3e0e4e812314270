/*
 * Fills block C of a run's listing from the job's MD5 list and adds up the run's file sizes.
 */
#include "harrowg9/engine/run_listing_totals.h"

#include <cstring>
#include <numeric>

#include "harrowg9/tasks/task_job.h"
#include "records/archive_listing.h"

namespace harrowg9 {

void CopyMd5ListToListing(CTaskJob& job) {
  if (job.m_run.listing == nullptr) return;
  ArchiveListing& listing = *job.m_run.listing;
  // The old block goes before the settings are checked, so turning MD5 off also clears digests
  // left from earlier.
  delete listing.blockC;
  listing.blockC = nullptr;
  listing.blockCSize = 0;
  if (!job.m_pCD || !job.m_pCD->m_bDiscMd5 || job.m_md5List.empty()) return;
  const std::size_t size = job.m_md5List.size() * sizeof(TZ_MD5);
  listing.blockC = new ListingBlock(size);
  // Entries are copied as raw bytes, so the block follows the memory layout of TZ_MD5.
  std::memcpy(listing.blockC->data(), job.m_md5List.data(), size);
  listing.blockCSize = static_cast<std::uint32_t>(size);
}

std::uint64_t SumFileSizes(const CTaskJob& job) {
  // The 64-bit start value sets the type of the sum; a plain 0 would add in int.
  return std::accumulate(job.m_run.fileSizes.begin(), job.m_run.fileSizes.end(), std::uint64_t{0});
}

}  // namespace harrowg9
