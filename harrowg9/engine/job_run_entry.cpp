/*
 * Builds the summary of a finished run from its history record, listing and file paths, and
 * appends it to the job. It also moves the job's last volume number on, so it must be called once
 * per run.
 */
#include "harrowg9/engine/job_run_entry.h"

#include <cstdio>

#include "common/path_helpers.h"
#include "harrowg9/engine/run_listing_totals.h"
#include "harrowg9/tasks/task_job.h"
#include "platform/base/times.h"
#include "records/archive_listing.h"
#include "records/history_record.h"
#include "records/job_record.h"

namespace harrowg9 {

void AddJobRunEntry(CTaskJob& job) {
  const TaskRunState& run = job.m_run;
  const HistoryRecord& history = *run.history;
  ArchiveListing* listing = run.listing;
  JobRunEntry entry;
  if (job.m_bArchiveMade && listing != nullptr) {
    std::snprintf(entry.catalogName.data(), entry.catalogName.size(), "%s", GetFileNamePart(listing->catalogPath).c_str());
  }
  entry.startTime = platform::FileTimeToU64(history.startTime);
  entry.endTime = platform::FileTimeToU64(history.endTime);
  entry.addOn = listing != nullptr ? static_cast<std::uint32_t>(listing->addOn) : 0;
  // Any other status leaves the entry's totals at their defaults.
  if (history.status == kHistoryStatusDone) {
    entry.totalBytes = SumFileSizes(job);
    entry.fileCount = static_cast<std::uint32_t>(run.filePaths.size());
  }
  if (job.m_bArchiveMade) {
    const std::uint32_t last = job.m_nLastVolume;
    const std::uint32_t count = run.volumeCount;
    // With last 4, one volume gives 5 to 5 and three give 5 to 7. A count of 0 gives 4 to 4, where
    // last + 1 would put the first volume after the last.
    entry.firstVolume = count <= 1 ? last + count : last + 1;
    entry.lastVolume = last + count;
    job.m_nLastVolume = entry.lastVolume;
    if (listing != nullptr) {
      listing->runCounter1 = static_cast<std::int32_t>(entry.firstVolume);
      listing->runCounter2 = static_cast<std::int32_t>(entry.lastVolume);
    }
  }
  entry.status = static_cast<std::uint32_t>(history.status);
  entry.scheduleOn = static_cast<std::uint32_t>(job.m_bScheduleOn);
  entry.runInUserSession = static_cast<std::uint32_t>(job.m_bRunInUserSession);
  job.m_runEntries.push_back(entry);
}

}  // namespace harrowg9
