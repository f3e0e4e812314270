/*
 * Turns a job into the bytes of a task script. FillRecord copies the job's values into the fixed
 * record, WriteTaskScript adds the code, comment, remote block and sources, and
 * SerializeTaskMember packs it all. A refusal by FillRecord or by the packing comes before
 * WriteTaskContainer, so it leaves the file at the path untouched.
 */
#include "harrowg9/tasks/task_script_writer.h"

#include <cstring>

#include "harrowg9/tasks/remote_site_block.h"
#include "harrowg9/tasks/schedule_times.h"
#include "harrowg9/tasks/task_container.h"
#include "harrowg9/tasks/task_job.h"
#include "harrowg9/tasks/task_record_settings.h"

namespace harrowg9 {

namespace {

// False as soon as a text does not fit or PutPageSettings refuses; the record is then half filled
// and must not be used. m_pAdvanced must exist.
bool FillRecord(CTaskJob& job, const std::string& targetPath, TaskRecord& record) {
  record.sourceKind = static_cast<std::uint32_t>(job.m_nSourceKind);
  record.batchBackup = static_cast<std::uint32_t>(job.m_bBatchBackup);
  // Type in the low 16 bits, versions plus one in the high 16: type 3 with 4 versions gives
  // 0x00050003.
  record.typeAndVersions = (static_cast<std::uint32_t>(job.m_nBackupType) & 0xFFFF) |
                           (static_cast<std::uint32_t>(job.m_nVersions + 1) << 16);
  if (job.m_strVolumeLabel.empty()) job.m_strVolumeLabel = kDefaultVolumeLabel;
  if (!SetRecordText(record.targetPath, targetPath) || !SetRecordText(record.volumeLabel, job.m_strVolumeLabel))
    return false;
  record.emailNotification = static_cast<std::uint32_t>(job.m_bEmailNotification);
  record.locateByVolumeLabel = static_cast<std::uint32_t>(job.m_bLocateByVolumeLabel);
  record.includeSubfolders = static_cast<std::uint32_t>(job.m_bIncludeSubfolders);
  record.archiveFilesOnly = static_cast<std::uint32_t>(job.m_pAdvanced->m_bArchiveBitOnly);
  // The record has one word for the notice, so 0 days stands for off.
  record.notifyDays = job.m_pAdvanced->m_bNotify ? static_cast<std::uint32_t>(job.m_pAdvanced->m_nNotifyDays) : 0;
  record.scheduleOn = static_cast<std::uint32_t>(job.m_bScheduleOn);
  // With the schedule off, these fields keep the record's initial values and the job's are not
  // stored.
  if (job.m_bScheduleOn) {
    if (!SetRecordText(record.scheduleKey, job.m_strScheduleKey)) return false;
    record.scheduleTime = DosTimeOf(job.m_tScheduleStartTime);
    record.scheduleDate = DosDateOf(job.m_tScheduleStartDate);
    record.endDateFlag = static_cast<std::uint32_t>(job.m_bEndDate);
    if (job.m_bEndDate) record.endDate = DosDateOf(job.m_tScheduleEndDate);
    record.fourthDate = DosDateOf(job.m_tScheduleFourthDate);
    record.scheduleKind = static_cast<std::uint32_t>(job.m_nScheduleKind);
    record.schedulePattern = job.m_schedulePattern;
  }
  record.remoteKind = static_cast<std::uint32_t>(job.m_nRemoteKind);
  record.removableTarget = static_cast<std::uint32_t>(job.m_bRemovableTarget);
  record.archiveFormat = static_cast<std::uint32_t>(job.m_nArchiveFormat);
  record.discTarget = static_cast<std::uint32_t>(job.m_bDiscTarget);
  record.runInUserSession = static_cast<std::uint32_t>(job.m_bRunInUserSession);
  record.promptBeforeRun = static_cast<std::uint32_t>(job.m_bPromptBeforeRun);
  record.recorderIndex = static_cast<std::uint32_t>(job.m_nRecorderIndex);
  return PutPageSettings(job, record);
}

}  // namespace

int WriteTaskScript(const std::string& scriptPath, CTaskJob& job, const std::string& targetPath) {
  TaskMember member;
  if (!FillRecord(job, targetPath, member.record)) return 0;
  // A code or comment still held by the job is left out when its switch is off.
  if (job.m_bEncrypt) member.code = job.m_strCode;
  if (job.m_bComment) member.comment = job.m_strComment;
  // The four pages are dereferenced here, so they must exist whenever a remote kind is set.
  if (job.m_nRemoteKind != 0) {
    if (auto block = BuildRemoteSiteBlock(job.m_nRemoteKind, *job.m_pFTP1, *job.m_pOnline, *job.m_pFTP3, *job.m_pFTP4))
      member.remoteBlock = std::move(*block);
  }
  member.sources = job.m_strSources;
  const std::optional<std::vector<std::uint8_t>> bytes = SerializeTaskMember(member);
  if (!bytes) return 0;
  return WriteTaskContainer(scriptPath, *bytes) ? 1 : 0;
}

}  // namespace harrowg9
