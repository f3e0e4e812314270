#pragma once
// The entry a finished backup run leaves in its task's job file: its catalog, times, totals,
// status and the volume numbers of its set that it wrote.
namespace harrowg9 {

class CTaskJob;

// Appends the run's entry to the job's entries (the journal record must exist). With an archive
// made, the run's volumes follow the set's last volume number, which moves on, and the run's
// listing records them. Without one, the entry names no catalog and counts no files or volumes.
void AddJobRunEntry(CTaskJob& job);

}  // namespace harrowg9
