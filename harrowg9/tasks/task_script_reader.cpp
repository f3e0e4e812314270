/*
 * Loads task scripts of old and current layouts and spreads their contents over a job and its
 * option pages. ReadTaskMember is the common entry: it unpacks the container, parses the member
 * and, if asked, reports a failure. LoadTaskScript then lets TakeRecord fill the job, with helpers
 * translating what differs between layouts. The job must already have its Compress, Advanced and
 * CD pages, because their pointers are used without a check.
 */
#include "harrowg9/tasks/task_script_reader.h"

#include "common/path_helpers.h"
#include "harrowg9/tasks/remote_site_block.h"
#include "harrowg9/tasks/schedule_times.h"
#include "harrowg9/tasks/task_container.h"
#include "harrowg9/tasks/task_job.h"
#include "harrowg9/tasks/task_read_failure.h"
#include "harrowg9/tasks/task_record_settings.h"

namespace harrowg9 {

namespace {

bool IsCurrentLayout(TaskRecordLayout layout) {
  return layout == TaskRecordLayout::AB60 || layout == TaskRecordLayout::AB61;
}

// Records without a versions count store the old type numbering: {type, versions}.
void TakeBackupType(std::uint32_t stored, CTaskJob& job) {
  // The high half is the version count plus one, so 0 is free to mark the old numbering:
  // 0x00040001 gives type 1 with 3 versions.
  const std::uint32_t versionsPlusOne = stored >> 16;
  if (versionsPlusOne != 0) {
    job.m_nBackupType = static_cast<int>(stored & 0xFFFF);
    job.m_nVersions = static_cast<int>(versionsPlusOne - 1);
    return;
  }
  // Indexed by the old type: 3 becomes type 4 with 1 version, and 0 stays 0 with no versions. A
  // value past the table, such as 9, becomes type 0 with 1 version.
  static constexpr int kOldTypes[] = {0, 0, 1, 4, 2, 3};
  const std::uint32_t oldType = stored & 0xFFFF;
  job.m_nBackupType = oldType < std::size(kOldTypes) ? kOldTypes[oldType] : 0;
  job.m_nVersions = oldType == 0 ? 0 : 1;
}

void TakeSchedule(const TaskRecord& record, CTaskJob& job) {
  job.m_bScheduleOn = static_cast<int>(record.scheduleOn);
  // Kept apart from m_bScheduleOn so that the state found in the script survives later changes
  // such as those of ApplyScheduleToJob.
  job.m_bScheduleOnAsLoaded = job.m_bScheduleOn;
  // With the schedule off the remaining schedule members keep what the job had, including its key.
  if (!job.m_bScheduleOn) return;
  job.m_strScheduleKey = RecordText(record.scheduleKey);
  job.m_tScheduleStartTime = TimeFromDosWords(record.scheduleDate, record.scheduleTime);
  job.m_tScheduleStartDate = TimeFromDosWords(record.scheduleDate, 0);
  job.m_bEndDate = static_cast<int>(record.endDateFlag);
  // Without an end date the time is a plain 0, and the stored word is not converted.
  job.m_tScheduleEndDate = record.endDateFlag ? TimeFromDosWords(record.endDate, 0) : 0;
  job.m_tScheduleFourthDate = TimeFromDosWords(record.fourthDate, 0);
  job.m_nScheduleKind = static_cast<int>(record.scheduleKind);
  job.m_schedulePattern = record.schedulePattern;
}

void TakeRecord(const LoadedTaskMember& loaded, CTaskJob& job) {
  const TaskMember& member = loaded.parsed;
  const TaskRecord& record = member.record;
  job.m_nSourceKind = static_cast<int>(record.sourceKind);
  job.m_bBatchBackup = static_cast<int>(record.batchBackup);
  TakeBackupType(record.typeAndVersions, job);
  job.m_strVolumeLabel = RecordText(record.volumeLabel);
  if (job.m_strVolumeLabel.empty()) job.m_strVolumeLabel = kDefaultVolumeLabel;
  job.m_bEmailNotification = static_cast<int>(record.emailNotification);
  job.m_bLocateByVolumeLabel = static_cast<int>(record.locateByVolumeLabel);
  job.m_bIncludeSubfolders = static_cast<int>(record.includeSubfolders);
  job.m_bRemovableTarget = static_cast<int>(record.removableTarget);
  job.m_nArchiveFormat = static_cast<int>(record.archiveFormat);
  job.m_bDiscTarget = static_cast<int>(record.discTarget);
  job.m_bRunInUserSession = static_cast<int>(record.runInUserSession);
  job.m_bPromptBeforeRun = static_cast<int>(record.promptBeforeRun);
  job.m_nRecorderIndex = static_cast<int>(record.recorderIndex);
  TakeSchedule(record, job);

  // Must come before the lines below: they derive page members from others on the same pages, such
  // as m_nBurnMethod, and need any value the bindings assign to be in place.
  TakePageSettings(record, member.layout, job);
  CConfigAdvancedPage& advanced = *job.m_pAdvanced;
  advanced.m_bArchiveBitOnly = static_cast<int>(record.archiveFilesOnly);
  advanced.m_bNotify = record.notifyDays != 0 ? 1 : 0;
  // Zero days means no notice, yet the page still gets 7 as its number; a stored 3 turns the
  // notice on with 3 days.
  advanced.m_nNotifyDays = record.notifyDays != 0 ? static_cast<int>(record.notifyDays) : 7;
  // The current layouts keep no progress choice: it follows the silent one, as OK on the page does.
  advanced.m_bNoProgress = record.noProgress ? static_cast<int>(*record.noProgress) : advanced.m_bSilent;
  CConfigCD& cd = *job.m_pCD;
  cd.m_bUdf = 0;
  // Both flags follow from the burn method: 2 means multi-session, 1 means erase, and anything
  // else sets neither.
  cd.m_bMultiSession = cd.m_nBurnMethod == 2 ? 1 : 0;
  cd.m_bEraseDisc = cd.m_nBurnMethod == 1 ? 1 : 0;

  // Presence decides, not content: a code that is present but empty still turns encryption on. The
  // comment below works the same way.
  job.m_bEncrypt = member.code ? 1 : 0;
  job.m_strCode = member.code.value_or("");
  job.m_bComment = member.comment ? 1 : 0;
  job.m_strComment = member.comment.value_or("");
  if (IsCurrentLayout(member.layout)) {
    job.m_nRemoteKind = static_cast<int>(record.remoteKind);
    // A block that does not parse costs the job only its remote kind, which falls back to 0, and
    // the load goes on. With a size of 0 there is nothing to parse and the stored kind stays.
    if (record.remoteBlockSize != 0 && !ParseRemoteSiteBlock(job, member.remoteBlock)) job.m_nRemoteKind = 0;
  }
  if (member.layout == TaskRecordLayout::AB31 || member.layout == TaskRecordLayout::AB4) job.m_nMd5Word1 = 0;
  job.m_strSources = member.sources;
}

}  // namespace

// An unreadable container and a member that does not parse end the same way, so callers cannot
// tell them apart. On success the result holds both the raw bytes, needed for patching, and the
// parsed values.
std::optional<LoadedTaskMember> ReadTaskMember(const std::string& scriptPath, bool report,
                                               ZipCallbackContext* context) {
  LoadedTaskMember loaded;
  std::optional<TaskMember> parsed;
  if (ReadTaskContainer(scriptPath, loaded.bytes, context)) parsed = ParseTaskMember(loaded.bytes);
  if (!parsed) {
    if (report) ReportInvalidTaskScript();
    return std::nullopt;
  }
  loaded.parsed = std::move(*parsed);
  return loaded;
}

// A failed load is reported here and returns 0 with targetPath untouched, but the two job members
// set first keep their new values.
int LoadTaskScript(const std::string& scriptPath, std::string& targetPath, CTaskJob& job,
                   ZipCallbackContext* context) {
  job.m_pCompress->m_bUnlimitedSize = 1;
  job.m_bScheduleOn = 0;
  const std::optional<LoadedTaskMember> loaded = ReadTaskMember(scriptPath, true, context);
  if (!loaded) return 0;
  TakeRecord(*loaded, job);
  targetPath = RecordText(loaded->parsed.record.targetPath);
  std::string fileName = GetFileNamePart(scriptPath);
  // Only the last extension goes: "nightly.v2.hgs" gives the log name "\nightly.v2.log".
  if (const std::size_t dot = fileName.rfind('.'); dot != std::string::npos) fileName.resize(dot);
  job.m_strLogFileName = "\\" + fileName + ".log";
  // Taken last, once the Advanced page has all its loaded values, so that the snapshot reflects
  // the script and not the page's earlier state.
  job.m_pAdvanced->SnapshotValues();
  return 1;
}

// Only reads: the stored source list replaces what the string held, and the script is not changed.
// On failure the error is reported and the string stays as it was.
int AddFilesToTaskScript(const std::string& scriptPath, std::string& sources) {
  const std::optional<LoadedTaskMember> loaded = ReadTaskMember(scriptPath, true);
  if (!loaded) return 0;
  sources = loaded->parsed.sources;
  return 1;
}

}  // namespace harrowg9
