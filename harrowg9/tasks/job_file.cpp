/*
 * Reads, updates and deletes a task's job file, a JobRecord serialised inside a task container.
 * ReadTaskRunState copies the record into a CTaskJob, and UpdateTaskScriptAfterRun merges the
 * job's values back after a run; the smaller functions fetch or replace single parts. The file is
 * rewritten whole, so a writer starts from the record on disk to keep what it does not change.
 * Writers create a JobFileLock before reading and keep it in scope through the write, so that the
 * two steps form one update.
 */
#include "harrowg9/tasks/job_file.h"

#include <memory>

#include "platform/base/damaged_file.h"
#include "common/path_queries.h"
#include "common/quoted_texts.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "common/text_compare.h"
#include "harrowg9/tasks/run_lock.h"
#include "harrowg9/tasks/task_container.h"
#include "harrowg9/tasks/task_job.h"
#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/tasks/task_read_failure.h"
#include "platform/base/file_operations.h"
#include "platform/kernel/owned_payload.h"
#include "platform/kernel/window_messages.h"
#include "records/task_record.h"

namespace harrowg9 {

namespace {

// Holds the run lock keyed by a job file's path for a scope.
class JobFileLock {
 public:
  explicit JobFileLock(const std::string& jobFilePath) : key_(jobFilePath) {
    // The result is kept so that the destructor releases only a lock this object obtained. Copying
    // is deleted because a copy would release it a second time.
    taken_ = LockTask(key_, 1, 1) != 0;
  }
  ~JobFileLock() {
    if (taken_) UnlockTask(key_, 1);
  }
  JobFileLock(const JobFileLock&) = delete;
  JobFileLock& operator=(const JobFileLock&) = delete;
  bool Taken() const { return taken_; }

 private:
  // An own copy, so the unlock uses the same key as the lock whatever happens to the caller's
  // string.
  std::string key_;
  bool taken_ = false;
};

std::string TextOrEmpty(const std::optional<std::string>& text) { return text.value_or(""); }

// An empty text is stored as absent, and TextOrEmpty turns absent back into empty, so job fields
// never have to tell the two apart.
std::optional<std::string> PresentText(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

bool WriteJobFile(const std::string& jobFilePath, const JobRecord& record) {
  const std::optional<std::vector<std::uint8_t>> bytes = SerializeJobRecord(record);
  // A record that does not serialise stops here, before the container on disk is touched.
  return bytes && WriteTaskContainer(jobFilePath, *bytes);
}

// False when a catalog path does not fit the record.
bool PutJobValues(const CTaskJob& job, JobRecord& record) {
  // The first path may already be in the record when the second does not fit, so a caller must
  // drop the record on false and not write it.
  if (!SetRecordText(record.lastCatalogPath, job.m_strLastCatalogPath) ||
      !SetRecordText(record.fullSetCatalogPath, job.m_strFullSetCatalogPath))
    return false;
  record.wordA = job.m_nJobWordA;
  record.wordB = job.m_nJobWordB;
  record.lastVolume = job.m_nLastVolume;
  // The positions are part of the file format: 0 catalog names, 1 set paths, 2 archive list, 3 set
  // sources. The readers below use the same indexes.
  record.texts = {PresentText(job.m_strCatalogNames), PresentText(job.m_strSetPaths),
                  PresentText(job.m_strArchiveList), PresentText(job.m_strSetSources)};
  return true;
}

}  // namespace

std::optional<JobRecord> ReadJobFile(const std::string& jobFilePath, bool report) {
  std::vector<std::uint8_t> member;
  if (!ReadTaskContainer(jobFilePath, member)) {
    // A job file that does not exist is no error worth a message, so only an existing file that
    // fails to open as a container is reported.
    if (report && GetPathKind(jobFilePath) == PATH_FILE) ReportTaskReadFailure(kInvalidJournalFileText);
    return std::nullopt;
  }
  std::optional<JobRecord> record = ParseJobRecord(member);
  if (!record && report) ReportTaskReadFailure(kInvalidJournalFileText);
  return record;
}

int ReadTaskRunState(const std::string& jobFilePath, CTaskJob& job) {
  // Everything is cleared before the read, so a failure leaves the job empty and not holding
  // values of an earlier read.
  job.m_strLastCatalogPath.clear();
  job.m_strFullSetCatalogPath.clear();
  job.m_nJobWordA = job.m_nJobWordB = job.m_nWriteCounter = job.m_nLastVolume = 0;
  job.m_strCatalogNames.clear();
  job.m_strSetPaths.clear();
  job.m_strArchiveList.clear();
  job.m_strSetSources.clear();
  job.m_runEntries.clear();
  std::optional<JobRecord> record = ReadJobFile(jobFilePath, true);
  if (!record) return 0;
  job.m_strLastCatalogPath = RecordText(record->lastCatalogPath);
  job.m_strFullSetCatalogPath = RecordText(record->fullSetCatalogPath);
  job.m_nJobWordA = record->wordA;
  job.m_nJobWordB = record->wordB;
  job.m_nWriteCounter = record->writeCounter;
  job.m_nLastVolume = record->lastVolume;
  job.m_strCatalogNames = TextOrEmpty(record->texts[0]);
  job.m_strSetPaths = TextOrEmpty(record->texts[1]);
  job.m_strArchiveList = TextOrEmpty(record->texts[2]);
  job.m_strSetSources = TextOrEmpty(record->texts[3]);
  job.m_runEntries = std::move(record->entries);
  return 1;
}

int UpdateTaskScriptAfterRun(CTaskJob& job, int archiveMade, std::string* setAsidePath) {
  const std::string& path = job.m_strJobFilePath;
  JobFileLock lock(path);
  JobRecord record;
  std::optional<JobRecord> existing;
  const int kind = GetPathKind(path);
  // The assignment inside the condition runs only for a file and fills existing when the read
  // succeeds. A path with nothing there skips the block and leaves existing empty, which starts a
  // new record below.
  if (kind == PATH_FOLDER || (kind == PATH_FILE && !(existing = ReadJobFile(path)))) {
    // Kept for a look, never left in the way: every later run would fail on it.
    std::string aside = platform::MoveDamagedFileAside(path);
    // Without the move the old item would still occupy the path, so the update ends before
    // writing.
    if (aside.empty()) return 0;
    if (setAsidePath != nullptr) *setAsidePath = std::move(aside);
  }
  if (existing) {
    record = std::move(*existing);
    // A run that made no archive leaves paths, texts and counter as they were on disk and changes
    // only the run entries.
    if (archiveMade) {
      if (!PutJobValues(job, record)) return 0;
      // The counter goes on from the value on disk, not from job.m_nWriteCounter: 4 becomes 5.
      // PutJobValues leaves it alone for that reason.
      ++record.writeCounter;
    }
  } else if (archiveMade) {
    if (!PutJobValues(job, record)) return 0;
    record.writeCounter = 1;
  }
  // The list is replaced, not extended, so m_runEntries must still hold the earlier entries that
  // are to be kept.
  record.entries = job.m_runEntries;
  return WriteJobFile(path, record) ? 1 : 0;
}

int ReadJobRunCount(const std::string& jobFilePath) {
  std::vector<std::uint8_t> member;
  if (!ReadTaskContainer(jobFilePath, member)) return -1;
  // Parsing the header is enough for the counter. Failure gives -1, which keeps it apart from a
  // stored count of 0.
  const std::optional<JobRecord> header = ParseJobRecordHeader(member);
  return header ? static_cast<int>(header->writeCounter) : -1;
}

int ReadTaskScriptTexts(const std::string& jobFilePath, std::string& catalogNames, std::string& archiveList) {
  const std::optional<JobRecord> record = ReadJobFile(jobFilePath);
  // On failure both output texts keep what the caller had in them.
  if (!record) return 0;
  catalogNames = TextOrEmpty(record->texts[0]);
  archiveList = TextOrEmpty(record->texts[2]);
  return 1;
}

int ReadTaskRemoteBlockSize(const std::string& jobFilePath, std::string& catalogNames) {
  const std::optional<JobRecord> record = ReadJobFile(jobFilePath);
  if (!record) return 0;
  // What the caller receives is text 0, the catalog names, and the return value only says whether
  // the read worked.
  catalogNames = TextOrEmpty(record->texts[0]);
  return 1;
}

int SetJobFileText3(const std::string& jobFilePath, const std::string& text) {
  JobFileLock lock(jobFilePath);
  std::optional<JobRecord> record = ReadJobFile(jobFilePath);
  if (!record) return 0;
  // The third text has index 2, the archive list. The rest of the record goes back as it was read,
  // and the write counter is not raised.
  record->texts[2] = PresentText(text);
  return WriteJobFile(jobFilePath, *record) ? 1 : 0;
}

int ListTaskScriptSources(const std::string& jobFilePath, std::vector<std::string>& sources) {
  const std::optional<JobRecord> record = ReadJobFile(jobFilePath);
  if (!record) return 0;
  for (std::string path : QuotedTexts(TextOrEmpty(record->texts[3]))) {
    // The bar is cut first because the mask test looks at the end of the text: D:\Data\*.*|x
    // becomes D:\Data\*.* and then D:\Data. A narrower mask such as D:\Data\*.txt stays whole.
    if (const std::size_t bar = path.find('|'); bar != std::string::npos) path.resize(bar);
    constexpr std::string_view kAllFiles = "\\*.*";
    if (path.size() >= kAllFiles.size() && path.compare(path.size() - kAllFiles.size(), kAllFiles.size(), kAllFiles) == 0)
      path.resize(path.size() - kAllFiles.size());
    // Results are appended, so entries already in the caller's list remain.
    sources.push_back(std::move(path));
  }
  return 1;
}

int LoadTaskRemoteBlock(const std::string& jobFilePath, std::vector<JobRunEntry>& entries) {
  JobFileLock lock(jobFilePath);
  std::optional<JobRecord> record = ReadJobFile(jobFilePath);
  if (!record) return 0;
  entries = std::move(record->entries);
  return 1;
}

std::optional<JobRunEntry> FindJobRunEntry(const std::string& jobFilePath, const std::string& catalogName,
                                           bool sumOnly, bool continueSearch) {
  const std::optional<JobRecord> record = ReadJobFile(jobFilePath);
  if (!record) return std::nullopt;
  std::optional<JobRunEntry> found;
  for (const JobRunEntry& entry : record->entries) {
    if (!EqualsIgnoringCase(RecordText(entry.catalogName), catalogName)) continue;
    found = entry;
    // With matching entries of 100 and then 250 bytes, the first is returned when continueSearch
    // is false and the second when it is true.
    if (!continueSearch) break;
  }
  if (found && sumOnly) {
    // Starting from a fresh entry leaves every field but the two totals at its default.
    JobRunEntry sums;
    sums.totalBytes = found->totalBytes;
    sums.fileCount = found->fileCount;
    found = sums;
  }
  return found;
}

std::optional<JobRunEntry> FindLastScheduledRunEntry(const std::string& jobFilePath) {
  const std::optional<JobRecord> record = ReadJobFile(jobFilePath);
  if (!record) return std::nullopt;
  std::optional<JobRunEntry> found;
  for (const JobRunEntry& entry : record->entries) {
    // Each hit overwrites the one before, so the last scheduled entry in stored order remains.
    if (entry.scheduleOn != 0) found = entry;
  }
  return found;
}

void PostTaskScriptChanged(const std::string& scriptPath) {
  const std::string jobFilePath = MakeJobFilePath(scriptPath);
  // The job file is deleted before the message is posted, and its counter and run entries go with
  // it. An empty path skips the deletion, but the message is still posted with an empty text.
  if (!jobFilePath.empty()) platform::DeleteFile(jobFilePath);
  platform::PostOwned(MainWindowHandle.load(), UM_TASK_SCRIPT_CHANGED, std::make_unique<std::string>(jobFilePath), 0);
}

}  // namespace harrowg9
