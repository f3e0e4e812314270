#pragma once
// What the task's backup type makes of a run at its start: a full backup that begins a new
// backup set, or one that takes only the files written since the set's last backup (since its
// full backup for a differential backup), added to the set or into the existing archive, or a
// backup of today's files. Sets the job's date selection, append and new-set flags, the job
// file's catalog paths and times, and stamps the archive's name when the task keeps versions.
#include <cstdint>
#include <string>

namespace harrowg9 {

class CTaskJob;

// Backup types (the task wizard's choices).
inline constexpr int kFullBackup = 0;
inline constexpr int kIncrementalBackup = 1;
inline constexpr int kIncrementalNewFilesBackup = 2;
inline constexpr int kDifferentialBackup = 3;
inline constexpr int kDailyBackup = 4;

// `archivePath`: the task's target, stamped here; `now`: the run's time (seconds since 1970), which
// selects files and is recorded; `versionTime`: the second a kept version is named by.
// The job's run-state values of the job file must have been read.
void ApplyBackupTypeRules(CTaskJob& job, std::string& archivePath, std::int64_t now, std::int64_t versionTime);

}  // namespace harrowg9
