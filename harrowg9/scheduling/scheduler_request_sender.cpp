/*
 * Delivers one ScheduleRequest to the user or the system scheduler, as a block of fixed size sent
 * as copy-data to the scheduler's window. SendSchedulerRequest packs the request, takes the
 * process-wide lock and picks the route. The user scheduler is launched when its window is missing
 * and is sent to on the calling thread; the system scheduler must already be running and is sent
 * to from a worker thread while the caller keeps serving messages. The return value tells only of
 * delivery, and the scheduler's answer comes through the pointer. Failures end in a message box,
 * or in the logs when the request is quiet or nobody is there to read one.
 */
#include "harrowg9/scheduling/scheduler_request_sender.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "common/path_helpers.h"
#include "common/resource_strings.h"
#include "common/run_log_scope.h"
#include "common/task_log.h"
#include "controls/wait_dialog.h"
#include "harrowg9/core/headless_process.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/program_log.h"
#include "platform/base/last_error.h"
#include "platform/kernel/endpoint.h"
#include "platform/kernel/serving_wait.h"
#include "platform/process/shell_execute.h"
#include "platform/ui/prompter.h"
#include "platform/ui/wait_cursor.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kFailedStartingText = 44112;
constexpr platform::UINT kFailedFindingText = 44113;
constexpr platform::UINT kFailedWriteText = 44114;
constexpr platform::UINT kOpenErrorFormat = 44115;
constexpr platform::UINT kWriteFailedText = 44117;
constexpr platform::UINT kNoAnswerText = 44118;
constexpr char kWaitText[] = "Harrowgleam is communiticating with Scheduler.  Please wait...";

constexpr platform::DWORD kSchedulerStartMilliseconds = 5000;
// The user scheduler answers while it handles the record; a scheduler that hangs must not hang
// us for ever.
constexpr platform::DWORD kCopyDataTimeout = 60000;
constexpr platform::DWORD kLockPollMilliseconds = 10;
constexpr platform::DWORD kWindowPollMilliseconds = 50;

// Read anew for each send, so a change counts from the next system request on.
std::atomic<platform::DWORD> systemAnswerMilliseconds{30000};

// One request at a time, so answers never cross.
std::mutex requestMutex;

// Waits for the request lock while the thread keeps serving what is sent to it.
std::unique_lock<std::mutex> TakeRequestLock() {
  // A plain lock() would block the thread, and messages sent to its windows would go unanswered
  // until the other request ended.
  std::unique_lock lock(requestMutex, std::defer_lock);
  while (!lock.try_lock()) platform::SleepServing(kLockPollMilliseconds);
  return lock;
}

bool NobodyToAsk() { return UnattendedFlag || ServiceChildFlag; }

// The line also goes to the current run's log, if there is one, so that whoever reads about the
// run later finds it there.
void LogForNobody(const std::string& line) {
  WriteProgramLog(line);
  if (CLog* runLog = CurrentRunLog()) runLog->WriteStampedLine(line);
}

// Quiet suppresses the message box, not the record: the text still goes to the program log, but
// not to a run's log.
void Fail(const std::string& text, bool quiet) {
  if (quiet) {
    WriteProgramLog(text);
  } else {
    ReportSchedulerFailure(text);
  }
}

int SendToUserScheduler(std::span<const std::uint8_t> bytes, int* answer, platform::HWND sender, bool quiet) {
  platform::HWND window = FindSchedulerWindow();
  if (window == 0) {
    // Without a display there is no desktop for it: the request goes undelivered.
    if (HeadlessFlag) {
      Fail(LoadResString(kFailedFindingText), quiet);
      return 0;
    }
    if (!platform::ShellExecute(0, "", GetSchedulerProgramPath())) {
      Fail(LoadResString(kFailedStartingText), quiet);
      return 0;
    }
    // The wait only says that a window was seen, so its handle is looked up afresh; it may be gone
    // again by then, which the next check catches.
    if (WaitForSchedulerWindow(true, kSchedulerStartMilliseconds)) window = FindSchedulerWindow();
    if (window == 0) {
      Fail(LoadResString(kFailedFindingText), quiet);
      return 0;
    }
  }
  platform::COPYDATASTRUCT record;
  record.cbData = static_cast<platform::DWORD>(bytes.size());
  record.lpData = bytes.data();
  // Zero is also a proper answer, such as "no such entry" to a check. Clearing the error first
  // lets the test below tell that answer from a failed send, which leaves an error behind.
  platform::SetLastError(platform::ERROR_SUCCESS);
  const platform::LRESULT result =
      platform::SendCopyData(window, sender, record, kCopyDataTimeout);
  // The window went between the look and the send, or never answered: not delivered.
  if (result == 0 && platform::GetLastError() != platform::ERROR_SUCCESS) {
    Fail(LoadResString(kFailedFindingText), quiet);
    return 0;
  }
  if (answer != nullptr) *answer = static_cast<int>(result);
  return 1;
}

// The system scheduler runs as root for every user: its endpoint tells it who asks, so it acts
// on this user's schedules only. The answer comes back on the same connection; meanwhile this
// thread keeps serving (and the wait window painting).
int SendToSystemScheduler(std::span<const std::uint8_t> bytes, int* answer, platform::HWND sender, bool quiet) {
  const platform::HWND window = platform::FindWindow(kSystemSchedulerClass);
  if (window == 0) {
    Fail(FormatResourceString(kOpenErrorFormat, LoadResString(kFailedWriteText).c_str(),
                              static_cast<unsigned>(platform::GetLastError())),
         quiet);
    return 0;
  }
  // The wait window is for a caller that wants the answer, with somebody there to see it; quiet
  // and unattended requests go without.
  const bool showWait = answer != nullptr && !quiet && !NobodyToAsk();
  if (showWait) ShowWaitDialog(MainWindowHandle.load(), kWaitText);
  struct Exchange {
    platform::WaitSignal done;
    platform::LRESULT result = 0;
    platform::DWORD error = platform::ERROR_SUCCESS;
  };
  // Shared, because the detached thread may still be inside done.Set() when the caller wakes and
  // returns; the last of the two to finish frees it.
  const auto exchange = std::make_shared<Exchange>();
  // The thread takes its own copy of the bytes, so it needs nothing from the caller's stack.
  std::thread([exchange, window, sender, request = std::vector<std::uint8_t>(bytes.begin(), bytes.end())] {
    platform::COPYDATASTRUCT record;
    record.cbData = static_cast<platform::DWORD>(request.size());
    record.lpData = request.data();
    platform::SetLastError(platform::ERROR_SUCCESS);
    exchange->result = platform::SendCopyData(window, sender, record, systemAnswerMilliseconds.load());
    // The last error belongs to the thread that made the call, so it has to be read here, and
    // before Set() releases the caller.
    exchange->error = platform::GetLastError();
    exchange->done.Set();
  }).detach();
  // The wait has no limit of its own; the worker's send ends it after systemAnswerMilliseconds at
  // the latest, 30 seconds unless changed.
  platform::WaitServing(exchange->done, platform::INFINITE);
  if (showWait) CloseWaitDialog();
  if (exchange->result == 0 && exchange->error != platform::ERROR_SUCCESS) {
    Fail(LoadResString(exchange->error == platform::ERROR_TIMEOUT ? kNoAnswerText : kWriteFailedText), quiet);
    return 0;
  }
  // Folded to 1 or 0, whereas the user scheduler's answer is passed on as it came.
  if (answer != nullptr) *answer = exchange->result != 0 ? 1 : 0;
  return 1;
}

}  // namespace

platform::HWND FindSchedulerWindow() { return platform::FindWindow(kUserSchedulerClass); }

// Looks first and sleeps afterwards, so a limit of 0 still gets one look. Time is counted in steps
// of 50 ms: a limit of 120 gives looks at 0, 50, 100 and 150 before it returns false.
bool WaitForSchedulerWindow(bool present, platform::DWORD milliseconds) {
  for (platform::DWORD waited = 0;; waited += kWindowPollMilliseconds) {
    if ((FindSchedulerWindow() != 0) == present) return true;
    if (waited >= milliseconds) return false;
    platform::SleepServing(kWindowPollMilliseconds);
  }
}

std::string GetSchedulerProgramPath() { return JoinPath(ProgramFolder, kSchedulerProgram); }

void SetSystemSchedulerAnswerMilliseconds(platform::DWORD milliseconds) { systemAnswerMilliseconds = milliseconds; }

int SendSchedulerRequest(const ScheduleRequest& request, int* answer, platform::HWND sender, int systemFlag,
                         bool quiet) {
  const platform::WaitCursor waitCursor;
  // Cleared before anything can fail, so a caller never reads an old answer after an undelivered
  // request.
  if (answer != nullptr) *answer = 0;
  std::array<std::uint8_t, kScheduleRequestSize> bytes{};
  // A text too long for its field is refused whole: a cut script path names another file.
  if (!SerializeScheduleRequest(request, bytes)) {
    Fail(LoadResString(systemFlag ? kWriteFailedText : kFailedFindingText) + ": " + request.scriptPath +
             " is too long for a schedule",
         quiet);
    return 0;
  }
  // Held until the answer is in, including the time to launch the user scheduler. A request that
  // does not fit is turned away above without waiting for the lock.
  const std::unique_lock lock = TakeRequestLock();
  sender = sender != 0 ? sender : MainWindowHandle.load();
  return systemFlag ? SendToSystemScheduler(bytes, answer, sender, quiet)
                    : SendToUserScheduler(bytes, answer, sender, quiet);
}

void ReportSchedulerFailure(const std::string& text) {
  if (NobodyToAsk()) {
    LogForNobody(text);
    return;
  }
  platform::MessageBox(MainWindowHandle.load(), text, LoadResString(kApplicationTitle),
                       platform::MB_OK | platform::MB_ICONERROR);
}

// Callers act only on IDYES, so with nobody to ask the No leaves job and service as they are; the
// log keeps the question with the answer it was given.
int AskSchedulerQuestion(const std::string& text) {
  if (NobodyToAsk()) {
    LogForNobody(text + " [No]");
    return platform::IDNO;
  }
  platform::MessageBoxRequest question;
  question.owner = MainWindowHandle.load();
  question.text = text;
  question.caption = LoadResString(kApplicationTitle);
  question.type = platform::MB_YESNO | platform::MB_ICONQUESTION;
  question.unattendedAnswer = platform::IDNO;
  return platform::CurrentPrompter()->MessageBox(question);
}

}  // namespace harrowg9
