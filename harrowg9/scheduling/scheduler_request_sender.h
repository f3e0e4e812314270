#pragma once
// Delivery of one schedule request to a scheduler program as WM_COPYDATA to its window: to the
// user scheduler (starting the program first when it is not running), or to the system scheduler
// (root's, for every user), whose endpoint tells it which user asks, so that it acts on this
// user's schedules alone; its answer is 1 done or 0 not. Failures are message boxes; an
// unattended process, or a service child, writes them to the program log and the run's task log
// instead, and a quiet call shows nothing.
#include <cstdint>

#include "platform/base/win_types.h"
#include "records/schedule_request.h"

namespace harrowg9 {

inline constexpr char kUserSchedulerClass[] = "HGMScheduler9";
inline constexpr char kSystemSchedulerClass[] = "HGMScheduler9S";
inline constexpr char kSchedulerProgram[] = "hgmsche9.exe";

// The user scheduler's window, or 0.
platform::HWND FindSchedulerWindow();
// Waits up to `milliseconds` (serving the thread's messages) until the user scheduler's window
// is there (`present`) or gone; whether it came to be so.
bool WaitForSchedulerWindow(bool present, platform::DWORD milliseconds);

// The main program's folder joined with "hgmsche9.exe".
std::string GetSchedulerProgramPath();

// 1 delivered, 0 not. `answer` (may be null) receives the scheduler's answer, 0 until one came.
// `sender` is the wParam of WM_COPYDATA (0: the process's main window). `quiet`: no box and no
// wait window. One request is in flight per process at a time: a second one waits for the first
// (serving its thread's messages), so no request takes another's answer.
int SendSchedulerRequest(const ScheduleRequest& request, int* answer, platform::HWND sender, int systemFlag,
                         bool quiet);

// How long the system scheduler's answer is waited for (30 s); tests shorten it.
void SetSystemSchedulerAnswerMilliseconds(platform::DWORD milliseconds);

// How a failure or a question reaches the user: a box, or in an unattended process or a service
// child a line of the program log and of the calling run's task log (a question takes No there).
void ReportSchedulerFailure(const std::string& text);
int AskSchedulerQuestion(const std::string& text);

}  // namespace harrowg9
