#pragma once
// The schedule part of a task script: read, written back, put into a job, removed.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace harrowg9 {

class CTaskJob;

// The schedule values of a task script (DOS words as stored), and for the scheduler dialog the
// last scheduled run.
struct ScheduleRecord {
  std::uint64_t lastRunStartTime = 0;  // FILETIME holding local time; 0 when none
  std::uint32_t lastRunStatus = 0;
  int scheduleOn = 0;
  std::uint16_t startTime = 0;
  std::uint16_t startDate = 0;
  int endDateFlag = 0;
  std::uint16_t endDate = 0;
  std::uint16_t fourthDate = 0;
  int kind = 0;
  std::array<std::uint8_t, 48> pattern{};
  int runInUserSession = 0;
  int promptBeforeRun = 0;
  int emailNotification = 0;
};

// None when the script is no current-layout task script.
std::optional<ScheduleRecord> ReadTaskSchedule(const std::string& scriptPath);
// Writes the values back (the end date only when its flag is set). 1/0.
int WriteTaskSchedule(const std::string& scriptPath, const ScheduleRecord& schedule);
// The record's schedule into the job, times converted as the loader converts them.
void ApplyScheduleToJob(CTaskJob& job, const ScheduleRecord& schedule);
// The schedule, with the last scheduled run of the task's job file when the schedule is on.
std::optional<ScheduleRecord> ReadTaskScriptDetails(const std::string& scriptPath);

// Asks the scheduler of the session (user when `runInUserSession`, else system) to delete the
// entry of a schedule key; true when it accepted. Filled by the scheduler link; until then every
// request counts as refused.
using TaskScheduleRemover = std::function<bool(const std::string& scheduleKey, bool runInUserSession)>;
void SetTaskScheduleRemover(TaskScheduleRemover remover);

// For a script whose schedule is on: asks the scheduler to delete the entry and, only when it
// accepts, clears the schedule in the script. 1 when the script was read, 0 otherwise.
int RemoveTaskSchedule(const std::string& scriptPath);

}  // namespace harrowg9
