/*
 * Carries the schedule of a task script between the stored record, a ScheduleRecord and a job, and
 * takes it out of the scheduler. Each call that touches a script loads it afresh through
 * ReadCurrentTaskMember, so older layouts are turned down. Changes are patched into the loaded
 * bytes and the container is then written once. The remover callback is shared by the whole
 * process and has to be set before RemoveTaskSchedule can clear anything.
 */
#include "harrowg9/tasks/task_schedule.h"

#include <mutex>

#include "harrowg9/tasks/job_file.h"
#include "harrowg9/tasks/schedule_times.h"
#include "harrowg9/tasks/task_container.h"
#include "harrowg9/tasks/task_job.h"
#include "harrowg9/tasks/task_member_edit.h"
#include "harrowg9/tasks/task_paths.h"

namespace harrowg9 {

namespace {

namespace off = task_record_offsets;

// Guards scheduleRemover, which may be replaced on one thread while another removes a schedule.
std::mutex removerMutex;
TaskScheduleRemover scheduleRemover;

ScheduleRecord ScheduleOf(const TaskRecord& record) {
  ScheduleRecord schedule;
  schedule.scheduleOn = static_cast<int>(record.scheduleOn);
  schedule.startTime = record.scheduleTime;
  schedule.startDate = record.scheduleDate;
  schedule.endDateFlag = static_cast<int>(record.endDateFlag);
  // With the flag clear the end date stays 0, whatever word the record still holds.
  if (record.endDateFlag) schedule.endDate = record.endDate;
  schedule.fourthDate = record.fourthDate;
  schedule.kind = static_cast<int>(record.scheduleKind);
  schedule.pattern = record.schedulePattern;
  schedule.runInUserSession = static_cast<int>(record.runInUserSession);
  schedule.promptBeforeRun = static_cast<int>(record.promptBeforeRun);
  schedule.emailNotification = static_cast<int>(record.emailNotification);
  return schedule;
}

}  // namespace

std::optional<ScheduleRecord> ReadTaskSchedule(const std::string& scriptPath) {
  const std::optional<LoadedTaskMember> loaded = ReadCurrentTaskMember(scriptPath);
  if (!loaded) return std::nullopt;
  return ScheduleOf(loaded->parsed.record);
}

// Patches only the schedule fields, so the rest of the member goes back byte for byte. The
// last-run values of the ScheduleRecord are not stored here; they come from the job file.
int WriteTaskSchedule(const std::string& scriptPath, const ScheduleRecord& schedule) {
  std::optional<LoadedTaskMember> loaded = ReadCurrentTaskMember(scriptPath);
  if (!loaded) return 0;
  LoadedTaskMember& member = *loaded;
  PatchWord(member, off::kScheduleOn, static_cast<std::uint32_t>(schedule.scheduleOn));
  PatchHalfWord(member, off::kScheduleTime, schedule.startTime);
  PatchHalfWord(member, off::kScheduleDate, schedule.startDate);
  PatchWord(member, off::kEndDateFlag, static_cast<std::uint32_t>(schedule.endDateFlag));
  // With the flag clear the old end date stays in the script and is simply not read back by
  // ScheduleOf.
  if (schedule.endDateFlag) PatchHalfWord(member, off::kEndDate, schedule.endDate);
  PatchHalfWord(member, off::kFourthDate, schedule.fourthDate);
  PatchWord(member, off::kScheduleKind, static_cast<std::uint32_t>(schedule.kind));
  PatchBytes(member, off::kSchedulePattern, schedule.pattern);
  PatchWord(member, off::kRunInUserSession, static_cast<std::uint32_t>(schedule.runInUserSession));
  PatchWord(member, off::kPromptBeforeRun, static_cast<std::uint32_t>(schedule.promptBeforeRun));
  // The older current layout holds no notification flag at this place.
  if (member.parsed.layout == TaskRecordLayout::AB61)
    PatchWord(member, off::kEmailNotification, static_cast<std::uint32_t>(schedule.emailNotification));
  return WriteTaskContainer(scriptPath, member.bytes) ? 1 : 0;
}

// Leaves m_bScheduleOnAsLoaded and m_strScheduleKey alone, so the job still knows the state and
// the key the loader found.
void ApplyScheduleToJob(CTaskJob& job, const ScheduleRecord& schedule) {
  job.m_bScheduleOn = schedule.scheduleOn;
  job.m_bEndDate = schedule.endDateFlag;
  job.m_schedulePattern = schedule.pattern;
  job.m_nScheduleKind = schedule.kind;
  job.m_bPromptBeforeRun = schedule.promptBeforeRun;
  job.m_bRunInUserSession = schedule.runInUserSession;
  job.m_bEmailNotification = schedule.emailNotification;
  // The start time combines the date and time words, while the dates below pass a time word of 0,
  // which stands for midnight in DOS format.
  job.m_tScheduleStartTime = TimeFromDosWords(schedule.startDate, schedule.startTime);
  job.m_tScheduleStartDate = TimeFromDosWords(schedule.startDate, 0);
  job.m_tScheduleEndDate = TimeFromDosWords(schedule.endDate, 0);
  job.m_tScheduleFourthDate = TimeFromDosWords(schedule.fourthDate, 0);
}

std::optional<ScheduleRecord> ReadTaskScriptDetails(const std::string& scriptPath) {
  const std::optional<LoadedTaskMember> loaded = ReadCurrentTaskMember(scriptPath);
  if (!loaded) return std::nullopt;
  ScheduleRecord details = ScheduleOf(loaded->parsed.record);
  if (details.scheduleOn) {
    // The script path can serve as the name, since MakeJobFilePath drops its ".hgs". Without a
    // matching entry the last-run fields stay 0.
    if (const std::optional<JobRunEntry> last = FindLastScheduledRunEntry(MakeJobFilePath(scriptPath))) {
      details.lastRunStartTime = last->startTime;
      details.lastRunStatus = last->status;
    }
  }
  return details;
}

void SetTaskScheduleRemover(TaskScheduleRemover remover) {
  std::lock_guard guard(removerMutex);
  scheduleRemover = std::move(remover);
}

int RemoveTaskSchedule(const std::string& scriptPath) {
  std::optional<LoadedTaskMember> loaded = ReadCurrentTaskMember(scriptPath);
  if (!loaded) return 0;
  const TaskRecord& record = loaded->parsed.record;
  // A schedule that is already off counts as success, and the scheduler is not asked.
  if (record.scheduleOn == 0) return 1;
  TaskScheduleRemover remover;
  {
    std::lock_guard guard(removerMutex);
    // Copied under the lock but called after its release, so a slow remover does not block other
    // threads and may itself call SetTaskScheduleRemover without a deadlock.
    remover = scheduleRemover;
  }
  // The scheduler goes first: clearing the flag after a refusal would leave a live entry for a
  // script that says its schedule is off. An unset remover counts as a refusal.
  if (remover && remover(RecordText(record.scheduleKey), record.runInUserSession != 0)) {
    PatchWord(*loaded, off::kScheduleOn, 0);
    WriteTaskContainer(scriptPath, loaded->bytes);
  }
  return 1;
}

}  // namespace harrowg9
