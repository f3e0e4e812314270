#pragma once
// Carrying out a schedule request of the main program, which came by WM_COPYDATA: every request
// but a check pauses the scheduler, changes the schedule and resumes it, so it leaves the
// scheduler running and the schedule saved. Each is logged with the uid of the user who sent it;
// a record too short for a request, or one the system scheduler may not carry out for that user,
// is refused with a log line that says why.
#include <cstdint>
#include <span>

#include <sys/types.h>

#include "hgmsche/core/sv_doc.h"
#include "platform/base/win_types.h"

namespace hgmsche {

class SchedulerSwitch {
 public:
  virtual ~SchedulerSwitch() = default;
  virtual void PauseScheduler() = 0;
  virtual void ResumeScheduler() = 0;
};

// The request's result: the operation's, 1 for a clear-all, 0 for no command or a refusal.
// `asker` is the uid of the process that sent it; `now` is when an added or changed schedule was
// set.
platform::LRESULT DispatchScheduleRequest(CSvDoc& document, SchedulerSwitch& scheduler,
                                          std::span<const std::uint8_t> bytes, uid_t asker, ScheduleTime now);

}  // namespace hgmsche
