#pragma once
// The job file (".hgj" beside the task script): what the task's runs left for the backup set
// (catalog paths, volume numbers, four texts) and one entry per finished run. Updates are
// guarded by the run lock keyed by the job file's path.
#include <optional>
#include <string>
#include <vector>

#include "records/job_record.h"

namespace harrowg9 {

class CTaskJob;

// The job file's record; none when it cannot be read. With `report`, a file that is there but
// holds no job record is reported ("Invalid or empty task journal file!").
std::optional<JobRecord> ReadJobFile(const std::string& jobFilePath, bool report = false);

// Empties the job's job-file values, then fills them from the file. 1/0.
int ReadTaskRunState(const std::string& jobFilePath, CTaskJob& job);
// Writes the job's job-file values to its job file. With `archiveMade` the catalog paths,
// words, texts and entries are stored and the write counter grows by one; without it only the
// entries are replaced. A job file that cannot be read, or a folder in its place, is moved aside
// ("<name>.hgj.bad", the next free number when taken; its new path in `setAsidePath`) and a new
// one is written. 1 written.
int UpdateTaskScriptAfterRun(CTaskJob& job, int archiveMade, std::string* setAsidePath = nullptr);

// The write counter; -1 when the file holds no job record.
int ReadJobRunCount(const std::string& jobFilePath);
int ReadTaskScriptTexts(const std::string& jobFilePath, std::string& catalogNames, std::string& archiveList);
int ReadTaskRemoteBlockSize(const std::string& jobFilePath, std::string& catalogNames);
// Replaces text 3 (the archive list), keeping everything else. 1/0.
int SetJobFileText3(const std::string& jobFilePath, const std::string& text);
// The paths of the last run's source list (quoted, each optionally "|" and its expansion),
// without a trailing "\*.*".
int ListTaskScriptSources(const std::string& jobFilePath, std::vector<std::string>& sources);
// The run entries, read under the job file's run lock. 1/0.
int LoadTaskRemoteBlock(const std::string& jobFilePath, std::vector<JobRunEntry>& entries);
// The entry whose catalog name matches (any case): the first, or with `continueSearch` the
// last. With `sumOnly` only the three words of its sums are copied (the 64-bit byte total and the
// file count); the rest of the copy is zero.
std::optional<JobRunEntry> FindJobRunEntry(const std::string& jobFilePath, const std::string& catalogName,
                                           bool sumOnly, bool continueSearch);
std::optional<JobRunEntry> FindLastScheduledRunEntry(const std::string& jobFilePath);

// Deletes the task's job file and tells the main window that the task script changed.
void PostTaskScriptChanged(const std::string& scriptPath);

}  // namespace harrowg9
