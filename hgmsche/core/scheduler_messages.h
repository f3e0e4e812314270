#pragma once
// The scheduler's own message numbers: the frame's tray and prompt messages and the heartbeat's
// timer.
#include "platform/kernel/messages.h"
#include "platform/kernel/timers.h"

namespace hgmsche {

enum : platform::UINT {
  WM_SCHED_TRAY_NOTIFY = platform::WM_USER + 1000,
  // wParam: the owner's user name followed by the script's Description (valid during the call).
  // 0 cancels the run, anything else starts it.
  WM_SCHED_START_PROMPT = platform::WM_USER + 1001,
  // wParam: as above, the Description without a reminder's trailing "1"; lParam: the low 32 bits
  // of the script's LastRun. 0 no, anything else go on.
  WM_SCHED_REMINDER_PROMPT = platform::WM_USER + 1002,
  // wParam: the row a task was dragged from; lParam: the row it was dropped on.
  WM_SCHED_TASK_MOVED = platform::WM_USER + 1100,
  // pkexec refused the elevated start of the main program (wParam its exit status).
  WM_SCHED_ELEVATION_REFUSED = platform::WM_USER + 1101,
};

// The windows' commands and controls.
enum : int {
  ID_SCHED_PROPERTIES = 32771,
  ID_SCHED_MOVE_UP = 32774,
  ID_SCHED_PAUSE = 32775,
  ID_SCHED_REMOVE = 32776,
  ID_SCHED_MOVE_DOWN = 32777,
  ID_SCHED_CLOSE = 32779,
  ID_SCHED_HELP_CONTENTS = 32781,
  ID_SCHED_RESUME = 32785,
  ID_SCHED_ENABLE = 32784,
  ID_SCHED_ADD = 38000,
  ID_SCHED_COPY = 57634,
  ID_SCHED_CUT = 57635,
  ID_SCHED_PASTE = 57637,
  IDC_SCHED_TASK_LIST = 1053,
  ID_TRAY_OPEN_MAIN_PROGRAM = 32918,
  ID_TRAY_OPEN_MAIN_PROGRAM_ELEVATED = 32788,
  ID_TRAY_CLOSE = 57665,
};

// The tray icons: the scheduler running, and paused.
inline constexpr int kRunningTrayIcon = 128;
inline constexpr int kPausedTrayIcon = 707;

inline constexpr platform::UINT_PTR kHeartbeatTimer = 1;

}  // namespace hgmsche
