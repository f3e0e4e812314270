#include "hgmsche/core/request_dispatch.h"

#include "hgmsche/core/scheduler_log.h"
#include "hgmsche/core/scheduler_state.h"
#include "hgmsche/core/system_request_check.h"
#include "records/schedule_request.h"

namespace hgmsche {

namespace {

const char* LogTextOf(std::int64_t command) {
  switch (command) {
    case kScheduleAdd: return "Add schedule\n";
    case kScheduleEdit: return "Edit schedule\n";
    case kScheduleDelete: return "Delete schedule\n";
    case kScheduleCheck: return "Check schedule\n";
    default: return "Clear all schedule\n";
  }
}

}  // namespace

platform::LRESULT DispatchScheduleRequest(CSvDoc& document, SchedulerSwitch& scheduler,
                                          std::span<const std::uint8_t> bytes, uid_t asker, ScheduleTime now) {
  const std::int64_t command = ScheduleRequestCommandOf(bytes);
  const std::string from = "uid " + std::to_string(asker);
  if (command < kScheduleAdd || command > kScheduleClearAll) {
    WriteLogLine("Request of " + from + " refused: " + std::to_string(bytes.size()) + " bytes are no command");
    return 0;
  }
  ScheduleRequest request;
  if (!ParseScheduleRequest(bytes, request)) {
    WriteLogLine("Schedule request of " + from + " refused: " + std::to_string(bytes.size()) +
                 " bytes are no whole request of " + std::to_string(kScheduleRequestSize) +
                 " with its texts inside their fields");
    return 0;
  }
  const bool systemMode = TheSchedulerState().systemMode;
  if (systemMode) {
    const std::string refusal = RefusalOfSystemRequest(document, request, asker);
    if (!refusal.empty()) {
      WriteLogLine("Schedule request of " + from + " (" + request.ownerKey + ") for " + request.scriptPath +
                   " refused: " + refusal);
      return 0;
    }
  }
  if (command == kScheduleCheck) {
    AppendLogText(SchedulerLogPath(), LogTextOf(command));
    return document.CheckScheduleRequest(bytes);
  }
  scheduler.PauseScheduler();
  AppendLogText(SchedulerLogPath(), LogTextOf(command));
  platform::LRESULT result = 1;
  switch (command) {
    case kScheduleAdd: result = document.AddScheduleRequest(bytes, now); break;
    case kScheduleEdit: result = document.EditScheduleRequest(bytes, now); break;
    case kScheduleDelete: result = document.DeleteScheduleRequest(bytes); break;
    default:
      if (systemMode) {
        document.ClearSchedulesOf(request.ownerKey);
      } else {
        document.ClearAllSchedules();
      }
  }
  scheduler.ResumeScheduler();
  return result;
}

}  // namespace hgmsche
