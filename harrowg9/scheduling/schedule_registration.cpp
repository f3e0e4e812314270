/*
 * Turns a job's schedule and its backup reminder into scheduler requests and sends them through
 * SendSchedulerRequest, which returns 1 for delivered and hands back the scheduler's own answer
 * separately. Registering first sends a check, because its answer decides between an add and an
 * edit; a check that was not delivered ends the call. An add or edit answered with 0 counts as
 * refused and is reported together with the path of the scheduler's log. The job is not just read:
 * registering may move it to the user scheduler, and the reminder functions overwrite its start,
 * end and last-run fields.
 */
#include "harrowg9/scheduling/schedule_registration.h"

#include <ctime>

#include "common/path_helpers.h"
#include "common/process_privileges.h"
#include "common/resource_strings.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/scheduling/scheduler_links.h"
#include "harrowg9/scheduling/scheduler_request_sender.h"
#include "harrowg9/tasks/schedule_times.h"
#include "harrowg9/tasks/task_job.h"
#include "harrowg9/tasks/task_schedule.h"
#include "hgmsche/core/scheduler_folders.h"
#include "hgmsche/core/scheduler_log.h"
#include "platform/base/display_path.h"
#include "platform/base/state_root.h"
#include "platform/kernel/window_messages.h"
#include "platform/process/process.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kScheduleDescriptionText = 47982;
constexpr platform::UINT kReminderDescriptionText = 48179;
constexpr platform::UINT kTurnOnSystemSchedulerText = 44054;
constexpr platform::UINT kUseUserSchedulerText = 44055;
constexpr platform::UINT kStartSchedulerText = 48181;
// Entries of this kind are replaced by a delete and an add, never edited, and carry
// deleteAfterRun.
constexpr int kRunOnceKind = 0;
constexpr int kHiddenWindowStyle = 3;
constexpr int kReminderHour = 9;
constexpr char kReminderEntry[] = "backup reminder";

// The suffix keeps the reminder apart from the task's own entry under the same owner key, so
// checking or deleting one leaves the other alone.
std::string ReminderName(const std::string& scriptPath) { return scriptPath + "1"; }

ScheduleRequest NamedRequest(std::int32_t command, const std::string& entryName) {
  ScheduleRequest request;
  request.command = command;
  request.ownerKey = MakeSchedulerOwnerKey();
  request.scriptPath = entryName;
  return request;
}

// What every add or edit carries: the program that runs the script, and how.
void FillRunFields(ScheduleRequest& request, const CTaskJob& job, platform::UINT description) {
  request.taskDescription = LoadResString(description);
  request.program = JoinPath(ProgramFolder, ProgramFileName);
  request.parameters = "\"" + job.m_strScriptPath + "\"";
  request.workingFolder = ProgramFolder;
  request.windowStyle = kHiddenWindowStyle;
}

// The answer of a check; -1 when it was not delivered.
int CheckEntry(const std::string& entryName, int systemFlag, platform::HWND sender = 0) {
  // The check is not quiet, so a failed delivery has already been reported when -1 comes back;
  // callers just stop. For the user scheduler even a check may launch the program, since the
  // sender does so when it finds no window.
  int answer = 0;
  if (!SendSchedulerRequest(NamedRequest(kScheduleCheck, entryName), &answer, sender, systemFlag, false)) return -1;
  return answer;
}

// Where the scheduler wrote why it refused: the user scheduler in its log in the log folder; the
// system scheduler in the log it keeps for the asking user, or only in its own when the asker is
// root, as it runs.
std::string RefusalLogPath(int systemFlag) {
  if (!systemFlag)
    return platform::ToDisplayPath(JoinPath(GetProcessFolder(ProcessFolder::LogFolderPath),
                                            hgmsche::LogFileNameOf(hgmsche::kSchedulerProgramFile, false)));
  // A level that could not be read counts as not root, so the user's log is tried first; an empty
  // path from UserLogPath falls through to the machine log below.
  platform::DWORD level = 0;
  const bool asksAsRoot = GetProcessIntegrityLevel(platform::GetCurrentProcessId(), level) == 0 &&
                          level == kHighIntegrityLevel;
  const std::string usersLog = asksAsRoot ? std::string() : hgmsche::UserLogPath(UserName);
  if (!usersLog.empty()) return usersLog;
  return platform::MachineStateDir() + "/" + hgmsche::LogFileNameOf(hgmsche::kSchedulerProgramFile, true);
}

// An add or edit the scheduler took and answered 0 was refused, or could not be done; its log
// says which. The system scheduler answers every request with a byte; waiting for it keeps a late
// answer from being taken for the next request's. 1 done, 0 not delivered or refused.
int SendScheduleChange(const ScheduleRequest& request, platform::HWND sender, int systemFlag, const char* entryKind,
                       const std::string& scriptPath) {
  int answer = 0;
  if (!SendSchedulerRequest(request, &answer, sender, systemFlag, false)) return 0;
  if (answer != 0) return 1;
  ReportSchedulerFailure(std::string(systemFlag ? "System" : "User") + " Scheduler refused the " + entryKind +
                         " of " + platform::ToDisplayPath(scriptPath) + ".  Its log says why: " +
                         RefusalLogPath(systemFlag));
  return 0;
}

// Both callers check first that no user scheduler is running. SendMessage returns only after the
// frame has handled the command.
void StartUserSchedulerThroughFrame() {
  platform::SendMessage(MainWindowHandle.load(), platform::WM_COMMAND, ID_USER_SCHEDULER, 0);
}

// The answer is not passed on: after a No the caller still sends its request, and the sender then
// tries to launch the scheduler itself.
void OfferToStartUserScheduler() {
  if (!IsUserSchedulerRunning() && AskSchedulerQuestion(LoadResString(kStartSchedulerText)) == platform::IDYES)
    StartUserSchedulerThroughFrame();
}

// Today at 09:00:00 local time, as the job keeps times.
std::int64_t TodayAtReminderHour() {
  // The result may already lie in the past: called at 15:00, it gives 09:00 of the same day.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  local.tm_hour = kReminderHour;
  local.tm_min = 0;
  local.tm_sec = 0;
  // Lets mktime work out whether daylight saving applies at 09:00. The flag left by localtime_r
  // describes the present moment, and on a changeover day it could shift the result by an hour.
  local.tm_isdst = -1;
  return std::mktime(&local);
}

// The reminder's request from the job, which keeps the new start and last run.
ScheduleRequest ReminderRequest(CTaskJob& job, std::int32_t command) {
  // Time and date come from one reading, so they cannot fall on different days when the call runs
  // across midnight.
  const std::int64_t start = TodayAtReminderHour();
  job.m_bEndDate = 0;
  job.m_tScheduleStartTime = start;
  job.m_tScheduleStartDate = start;
  job.m_tScheduleFourthDate = std::time(nullptr);
  ScheduleRequest request = NamedRequest(command, ReminderName(job.m_strScriptPath));
  request.startTime = DosTimeOf(job.m_tScheduleStartTime);
  request.startDate = DosDateOf(job.m_tScheduleStartDate);
  request.lastBackupDate = DosDateOf(job.m_tScheduleFourthDate);
  request.scheduleType = kBackupReminderKind;
  // Copies the pattern as the job holds it now, so the number of days must be in the job before
  // this is called.
  request.scheduleData = job.m_schedulePattern;
  request.notify = 1;
  request.runAtLogon = 1;
  FillRunFields(request, job, kReminderDescriptionText);
  return request;
}

// Stores the days in the first four pattern bytes, lowest byte first, whatever the machine's byte
// order: 300 (0x012C) becomes 2C 01 00 00. The rest of the pattern stays as it was.
void SetReminderDays(CTaskJob& job, int days) {
  const auto value = static_cast<std::uint32_t>(days);
  for (int byte = 0; byte < 4; ++byte) job.m_schedulePattern[byte] = static_cast<std::uint8_t>(value >> (8 * byte));
}

// A clear request carries the owner key alone: the scheduler drops every entry of that owner.
int ClearSchedules(int systemFlag, bool quiet) {
  ScheduleRequest request;
  request.command = kScheduleClearAll;
  request.ownerKey = MakeSchedulerOwnerKey();
  // The answer's value is dropped and only delivery is returned. Passing the pointer still
  // matters: with the system scheduler, the wait window shows only for a caller that takes an
  // answer.
  int answer = 0;
  return SendSchedulerRequest(request, &answer, 0, systemFlag, quiet);
}

}  // namespace

// Entries are found by this key and their name, so a change to its form would leave entries
// registered earlier out of reach.
std::string MakeSchedulerOwnerKey() { return "Harrowgleam" + UserName; }

int RegisterTaskSchedule(CTaskJob& job) {
  // Only a job meant for the system scheduler gets here. Without administrator rights the offer is
  // to move the job to the user scheduler; with them, to install the service. After a No the job
  // stays as it is, and the check below fails if the system scheduler is still not there.
  if (!job.m_bRunInUserSession && !IsSystemSchedulerRunning()) {
    if (!AdministratorFlag) {
      if (AskSchedulerQuestion(LoadResString(kUseUserSchedulerText)) == platform::IDYES) {
        job.m_bRunInUserSession = 1;
        if (!IsUserSchedulerRunning()) StartUserSchedulerThroughFrame();
      }
    } else if (AskSchedulerQuestion(LoadResString(kTurnOnSystemSchedulerText)) == platform::IDYES) {
      TurnSystemSchedulerOn();
    }
  }
  if (job.m_bRunInUserSession) OfferToStartUserScheduler();
  // Worked out only after the questions, because a Yes may just have moved the job to the user
  // scheduler.
  const int systemFlag = job.m_bRunInUserSession ? 0 : 1;

  const int exists = CheckEntry(job.m_strScheduleKey, systemFlag);
  if (exists < 0) return 0;
  // Kind 0 with an existing entry: delete, then add. Another kind with an existing entry: edit. No
  // entry: add. The delete is quiet and its result ignored, so a failure there goes to the program
  // log and the add is still sent.
  std::int32_t command = kScheduleAdd;
  if (exists != 0 && job.m_nScheduleKind == kRunOnceKind) {
    DeleteTaskSchedule(job.m_strScheduleKey, job.m_bRunInUserSession, true);
  } else if (exists != 0) {
    command = kScheduleEdit;
  }
  ScheduleRequest request = NamedRequest(command, job.m_strScheduleKey);
  request.startTime = DosTimeOf(job.m_tScheduleStartTime);
  request.startDate = DosDateOf(job.m_tScheduleStartDate);
  request.hasEndDate = job.m_bEndDate ? 1 : 0;
  if (job.m_bEndDate) request.endDate = DosDateOf(job.m_tScheduleEndDate);
  request.lastBackupDate = DosDateOf(job.m_tScheduleFourthDate);
  request.scheduleType = job.m_nScheduleKind;
  request.scheduleData = job.m_schedulePattern;
  request.deleteAfterRun = job.m_nScheduleKind == kRunOnceKind ? 1 : 0;
  request.prompt = job.m_bPromptBeforeRun;
  request.runAtLogon = job.m_bRunInUserSession;
  FillRunFields(request, job, kScheduleDescriptionText);
  return SendScheduleChange(request, 0, systemFlag, "schedule", job.m_strScriptPath);
}

// A 0 also covers a check that was not delivered, so it does not prove that the entry is absent.
int IsTaskScheduled(const std::string& scriptPath, const CTaskJob& job) {
  return CheckEntry(scriptPath, job.m_bRunInUserSession ? 0 : 1) > 0 ? 1 : 0;
}

// Returns 1 once the request is delivered, whatever the scheduler answered about the entry.
int DeleteTaskSchedule(const std::string& scriptPath, int runInUserSession, bool quiet) {
  int answer = 0;
  return SendSchedulerRequest(NamedRequest(kScheduleDelete, scriptPath), &answer, 0, runInUserSession ? 0 : 1, quiet);
}

int HasBackupReminder(const std::string& scriptPath) { return CheckEntry(ReminderName(scriptPath), 0) > 0 ? 1 : 0; }

int RegisterBackupReminder(CTaskJob& job, int days) {
  OfferToStartUserScheduler();
  const int exists = CheckEntry(ReminderName(job.m_strScriptPath), 0);
  if (exists < 0) return 0;
  // Set after the check, so an unreachable scheduler leaves the job's pattern untouched, and
  // before ReminderRequest, which copies the pattern.
  SetReminderDays(job, days);
  return SendScheduleChange(ReminderRequest(job, exists ? kScheduleEdit : kScheduleAdd), 0, 0, kReminderEntry,
                            job.m_strScriptPath);
}

// Sends the pattern the job already holds, so the number of days does not change; only the start
// and last-run fields move to today. The run's own window goes along as sender, and the request
// sender puts the main window in its place when it is 0.
int RenewBackupReminder(CTaskJob& job) {
  const platform::HWND sender = job.m_run.mainWindow;
  const int exists = CheckEntry(ReminderName(job.m_strScriptPath), 0, sender);
  if (exists < 0) return 0;
  if (exists == 0) return 1;
  return SendScheduleChange(ReminderRequest(job, kScheduleEdit), sender, 0, kReminderEntry, job.m_strScriptPath);
}

int DeleteBackupReminder(const std::string& scriptPath) {
  int answer = 0;
  return SendSchedulerRequest(NamedRequest(kScheduleDelete, ReminderName(scriptPath)), &answer, 0, 0, false);
}

int ClearUserSchedules(bool quiet) { return ClearSchedules(0, quiet); }

int ClearSystemSchedules(bool quiet) { return ClearSchedules(1, quiet); }

// The remover's true means that the request was delivered, not that an entry existed. Failures are
// reported, as the delete is not quiet.
void InstallTaskScheduleRemover() {
  SetTaskScheduleRemover([](const std::string& scheduleKey, bool runInUserSession) {
    return DeleteTaskSchedule(scheduleKey, runInUserSession ? 1 : 0, false) != 0;
  });
}

}  // namespace harrowg9
