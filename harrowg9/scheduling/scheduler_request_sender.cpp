#include "harrowg9/scheduling/scheduler_request_sender.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

#include "common/path_helpers.h"
#include "common/resource_strings.h"
#include "common/task_log.h"
#include "common/xqueue.h"
#include "harrowg9/controls/wait_dialog.h"
#include "harrowg9/core/headless_process.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/program_log.h"
#include "harrowg9/core/run_log_scope.h"
#include "platform/base/last_error.h"
#include "platform/kernel/endpoint.h"
#include "platform/kernel/named_event.h"
#include "platform/kernel/serving_wait.h"
#include "platform/process/shell_execute.h"
#include "platform/ui/prompter.h"
#include "platform/ui/wait_cursor.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kApplicationTitle = 57344;
constexpr platform::UINT kFailedStartingText = 44112;
constexpr platform::UINT kFailedFindingText = 44113;
constexpr platform::UINT kFailedWriteText = 44114;
constexpr platform::UINT kOpenErrorFormat = 44115;
constexpr platform::UINT kNoAnswerOpenedNowText = 44116;
constexpr platform::UINT kWriteFailedText = 44117;
constexpr platform::UINT kNoAnswerText = 44118;
constexpr char kWaitText[] = "Harrowgleam is communiticating with Scheduler.  Please wait...";

constexpr platform::DWORD kSchedulerStartMilliseconds = 5000;
constexpr platform::DWORD kQueueWriteTimeout = 100;
constexpr int kReplyRounds = 5;
// The user scheduler answers while it handles the record; a scheduler that hangs must not hang
// us for ever.
constexpr platform::DWORD kCopyDataTimeout = 60000;
constexpr platform::DWORD kLockPollMilliseconds = 10;
constexpr platform::DWORD kWindowPollMilliseconds = 50;

std::atomic<platform::DWORD> replyWaitMilliseconds{6000};
std::mutex replyEventMutex;
platform::HANDLE replyEvent = nullptr;
std::atomic<std::uint8_t> replyByte{0};

// From the reset of the reply event to its answer: one request at a time.
std::mutex requestMutex;
// The process's client of "HGM9SenS", used under requestMutex only.
std::unique_ptr<CXQueue> systemQueue;

// Waits for the request lock while the thread keeps serving what is sent to it.
std::unique_lock<std::mutex> TakeRequestLock() {
  std::unique_lock lock(requestMutex, std::defer_lock);
  while (!lock.try_lock()) platform::SleepServing(kLockPollMilliseconds);
  return lock;
}

platform::HANDLE ReplyEvent() {
  std::lock_guard guard(replyEventMutex);
  return replyEvent;
}

bool NobodyToAsk() { return UnattendedFlag || ServiceChildFlag; }

void LogForNobody(const std::string& line) {
  WriteProgramLog(line);
  if (CLog* runLog = CurrentRunLog()) runLog->WriteStampedLine(line);
}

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
    if (WaitForSchedulerWindow(true, kSchedulerStartMilliseconds)) window = FindSchedulerWindow();
    if (window == 0) {
      Fail(LoadResString(kFailedFindingText), quiet);
      return 0;
    }
  }
  platform::COPYDATASTRUCT record;
  record.cbData = static_cast<platform::DWORD>(bytes.size());
  record.lpData = bytes.data();
  platform::SetLastError(platform::ERROR_SUCCESS);
  const platform::LRESULT result =
      platform::SendCopyData(window, sender != 0 ? sender : MainWindowHandle.load(), record, kCopyDataTimeout);
  // The window went between the look and the send, or never answered: not delivered.
  if (result == 0 && platform::GetLastError() != platform::ERROR_SUCCESS) {
    Fail(LoadResString(kFailedFindingText), quiet);
    return 0;
  }
  if (answer != nullptr) *answer = static_cast<int>(result);
  return 1;
}

int SendToSystemScheduler(std::span<const std::uint8_t> bytes, int* answer, bool quiet) {
  if (!systemQueue) systemQueue = std::make_unique<CXQueue>();
  bool openedNow = false;
  if (!systemQueue->IsOpen()) {
    const platform::DWORD error = systemQueue->Open(kSchedulerRequestQueue);
    if (error != XQ_DONE) {
      Fail(FormatResourceString(kOpenErrorFormat, LoadResString(kFailedWriteText).c_str(), static_cast<unsigned>(error)),
           quiet);
      return 0;
    }
    openedNow = true;
  }
  const platform::HANDLE event = ReplyEvent();
  if (event != nullptr) platform::ResetEvent(event);
  replyByte = 0;
  if (systemQueue->Write(bytes.data(), static_cast<platform::DWORD>(bytes.size()), kQueueWriteTimeout) != XQ_DONE) {
    if (openedNow) Fail(LoadResString(kWriteFailedText), quiet);
    return 0;
  }
  if (answer == nullptr) return 1;

  const bool showWait = !quiet && !NobodyToAsk();
  if (showWait) ShowWaitDialog(MainWindowHandle.load(), kWaitText);
  bool answered = false;
  for (int round = 0; round < kReplyRounds && !answered && event != nullptr; ++round)
    answered = platform::WaitServing(event, replyWaitMilliseconds.load()) == platform::WAIT_OBJECT_0;
  if (showWait) CloseWaitDialog();
  if (!answered) {
    Fail(LoadResString(openedNow ? kNoAnswerOpenedNowText : kNoAnswerText), quiet);
    return 0;
  }
  *answer = replyByte.load();
  return 1;
}

}  // namespace

platform::HWND FindSchedulerWindow() { return platform::FindWindow(kUserSchedulerClass); }

bool WaitForSchedulerWindow(bool present, platform::DWORD milliseconds) {
  for (platform::DWORD waited = 0;; waited += kWindowPollMilliseconds) {
    if ((FindSchedulerWindow() != 0) == present) return true;
    if (waited >= milliseconds) return false;
    platform::SleepServing(kWindowPollMilliseconds);
  }
}

std::string GetSchedulerProgramPath() { return JoinPath(ProgramFolder, kSchedulerProgram); }

void CreateSchedulerReplyEvent() {
  std::lock_guard guard(replyEventMutex);
  if (replyEvent == nullptr) replyEvent = platform::CreateEvent(platform::TRUE, platform::FALSE, "");
}

void CloseSchedulerReplyEvent() {
  std::lock_guard guard(replyEventMutex);
  if (replyEvent != nullptr) platform::CloseHandle(replyEvent);
  replyEvent = nullptr;
}

void DeliverSchedulerReply(std::uint8_t reply) {
  replyByte = reply;
  if (const platform::HANDLE event = ReplyEvent()) platform::SetEvent(event);
}

void SetSchedulerReplyWaitMilliseconds(platform::DWORD milliseconds) { replyWaitMilliseconds = milliseconds; }

int SendSchedulerRequest(const ScheduleRequest& request, int* answer, platform::HWND sender, int systemFlag,
                         bool quiet) {
  const platform::WaitCursor waitCursor;
  if (answer != nullptr) *answer = 0;
  std::array<std::uint8_t, kScheduleRequestSize> bytes{};
  // A text too long for its field is refused whole: a cut script path names another file.
  if (!SerializeScheduleRequest(request, bytes)) {
    Fail(LoadResString(systemFlag ? kWriteFailedText : kFailedFindingText) + ": " + request.scriptPath +
             " is too long for a schedule",
         quiet);
    return 0;
  }
  const std::unique_lock lock = TakeRequestLock();
  return systemFlag ? SendToSystemScheduler(bytes, answer, quiet) : SendToUserScheduler(bytes, answer, sender, quiet);
}

void ReportSchedulerFailure(const std::string& text) {
  if (NobodyToAsk()) {
    LogForNobody(text);
    return;
  }
  platform::MessageBox(MainWindowHandle.load(), text, LoadResString(kApplicationTitle),
                       platform::MB_OK | platform::MB_ICONERROR);
}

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
