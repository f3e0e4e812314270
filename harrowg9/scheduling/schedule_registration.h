#pragma once
// The schedule entries the main program keeps with the schedulers: a task's schedule (entry name
// = the task-script path, run at its times by the user or the system scheduler as the task
// says) and a task's backup reminder (entry name = the script path followed by "1", always with
// the user scheduler, renewed after every backup). Each builds its request from the job and
// sends it with SendSchedulerRequest; the scheduler knows an entry by the owner key and name.
#include <string>

#include "records/schedule_request.h"

namespace harrowg9 {

class CTaskJob;

// The schedule kind of a backup reminder; its first pattern word is the number of days.
inline constexpr int kBackupReminderKind = 8;

// "Harrowgleam" followed at once by the run's user name.
std::string MakeSchedulerOwnerKey();

// Adds or changes the job's schedule (a run-once schedule is deleted and added anew). It may ask
// to switch the scheduler on, or to take the user scheduler instead. 1 when the scheduler took the
// change; 0 when it was not delivered or the scheduler refused it (the user is told where its log
// says why).
int RegisterTaskSchedule(CTaskJob& job);
// 1 when the job's scheduler answered that the entry exists.
int IsTaskScheduled(const std::string& scriptPath, const CTaskJob& job);
// The delivery result.
int DeleteTaskSchedule(const std::string& scriptPath, int runInUserSession, bool quiet);

int HasBackupReminder(const std::string& scriptPath);
// Adds or changes the reminder, every `days` days from today 09:00; asks to start the user
// scheduler when it is not running. 1 taken, 0 not delivered or refused (as above).
int RegisterBackupReminder(CTaskJob& job, int days);
// After a backup: moves an existing reminder on to today (nothing when there is none). 1 when
// the scheduler took the change or there is no reminder, 0 when it could not be reached or
// refused the change.
int RenewBackupReminder(CTaskJob& job);
int DeleteBackupReminder(const std::string& scriptPath);

int ClearUserSchedules(bool quiet);
int ClearSystemSchedules(bool quiet);

// Fills the task model's seam: removing a deleted task's schedule asks its scheduler.
void InstallTaskScheduleRemover();

}  // namespace harrowg9
