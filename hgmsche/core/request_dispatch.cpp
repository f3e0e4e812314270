/*
 * Takes a request from raw bytes to a result in stages: the command number, the whole record, the
 * reasons to refuse it, then the document's own method, which gets the same bytes again. Each
 * stage that fails logs its reason and answers 0, before the scheduler is paused. Changes are made
 * between PauseScheduler and ResumeScheduler.
 */
#include "hgmsche/core/request_dispatch.h"

#include "common/control_characters.h"
#include "hgmsche/core/scheduler_log.h"
#include "hgmsche/core/scheduler_state.h"
#include "hgmsche/core/system_request_check.h"
#include "platform/base/display_path.h"
#include "records/schedule_request.h"

namespace hgmsche {

namespace {

const char* LogTextOf(std::int64_t command) {
  switch (command) {
    case kScheduleAdd: return "Add schedule";
    case kScheduleEdit: return "Edit schedule";
    case kScheduleDelete: return "Delete schedule";
    case kScheduleCheck: return "Check schedule";
    // Stands for clear-all: the dispatch refuses numbers outside the range of commands before it
    // logs an accepted request.
    default: return "Clear all schedule";
  }
}

// The line of a request that is carried out: what, who asked, and for whom and which script,
// the request's texts escaped.
void LogAcceptedRequest(const ScheduleRequest& request, const std::string& from) {
  // Escaping keeps a control character in a key or path from breaking up the log line.
  std::string line = std::string(LogTextOf(request.command)) + " of " + from + " (" +
                     EscapeControlCharacters(request.ownerKey) + ")";
  if (!request.scriptPath.empty()) line += " for " + EscapeControlCharacters(platform::ToDisplayPath(request.scriptPath));
  AppendLogText(SchedulerLogPath(), line + "\n");
}

// The schedule file keeps each text on a line of its own: one with a line end in it could not be
// saved, and no later change of the schedule either.
bool HoldsLineEnd(const ScheduleRequest& request) {
  for (const std::string* text : {&request.ownerKey, &request.scriptPath, &request.taskDescription, &request.program,
                                  &request.parameters, &request.workingFolder})
    if (text->find_first_of("\r\n") != std::string::npos) return true;
  return false;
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
  std::string refusal = systemMode ? RefusalOfSystemRequest(document, request, asker) : std::string();
  // An empty text means no refusal so far, so the log gives the first reason found.
  if (refusal.empty() && HoldsLineEnd(request)) refusal = "a text holds a line end";
  if (!refusal.empty()) {
    WriteLogLine("Schedule request of " + from + " (" + request.ownerKey + ") for " + platform::ToDisplayPath(request.scriptPath) +
                 " refused: " + refusal);
    return 0;
  }
  if (command == kScheduleCheck) {
    LogAcceptedRequest(request, from);
    // Returning here, before the pause, lets a check leave the scheduler running undisturbed.
    return document.CheckScheduleRequest(bytes);
  }
  // Each case below must break and not return, or the scheduler would stay paused.
  scheduler.PauseScheduler();
  LogAcceptedRequest(request, from);
  // Clear-all sets no result of its own and answers with this 1.
  platform::LRESULT result = 1;
  switch (command) {
    case kScheduleAdd: result = document.AddScheduleRequest(bytes, now); break;
    case kScheduleEdit: result = document.EditScheduleRequest(bytes, now); break;
    case kScheduleDelete: result = document.DeleteScheduleRequest(bytes); break;
    default:
      // The system scheduler keeps the schedules of several users, so a clear-all there removes
      // only those under the request's owner key.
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
