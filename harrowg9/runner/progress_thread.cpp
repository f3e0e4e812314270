/*
 * Relays one run: the request arrives owned in a start message, gains this thread's id and
 * progress object, and leaves under the same message number for a new run thread. The pending-run
 * token and main window handle stay behind in members, since the end of the run needs them after
 * the request has gone. Both UM_BACKUP_DONE and a failed start post a quit, which leads to
 * ExitInstance.
 */
#include "harrowg9/runner/progress_thread.h"

#include <type_traits>

#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/program_log.h"
#include "harrowg9/runner/run_requests.h"
#include "harrowg9/runner/run_thread_factory.h"
#include "platform/kernel/message_loop.h"
#include "platform/kernel/owned_payload.h"
#include "platform/kernel/thread_priority.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {

CProgressThread::CProgressThread() {
  OnMessage(UM_START_BACKUP, [this](platform::WPARAM wParam, platform::LPARAM lParam) {
    OnStart<BackupRunRequest>(UM_START_BACKUP, wParam, lParam);
  });
  OnMessage(UM_START_RESTORE, [this](platform::WPARAM wParam, platform::LPARAM lParam) {
    OnStart<RestoreRequest>(UM_START_RESTORE, wParam, lParam);
  });
  OnMessage(UM_BACKUP_DONE, [this](platform::WPARAM wParam, platform::LPARAM lParam) { OnBackupDone(wParam, lParam); });
}

// The thread ends before the members it uses go (a self-deleting one has ended already).
CProgressThread::~CProgressThread() {
  // On its own thread, waiting for its own exit would never return.
  if (ThreadId() == platform::GetCurrentThreadId()) return;
  PostThreadMessage(platform::WM_QUIT, 0, 0);
  WaitForExit(platform::INFINITE);
}

std::shared_ptr<CDoubleProgress> CProgressThread::ProgressWindow() const {
  // The caller's shared copy keeps the progress object alive even after this thread has gone.
  std::lock_guard lock(progressMutex_);
  return progress_;
}

template <typename Request>
void CProgressThread::OnStart(platform::UINT message, platform::WPARAM catalogItem, platform::LPARAM lParam) {
  std::unique_ptr<Request> request = platform::TakeOwned<Request>(lParam);
  if (!request) return EndWithoutRun("a start message without its request");
  // Taken before the later steps that can fail, so ExitInstance can give the token back whichever
  // return is reached.
  pendingRun_ = std::move(request->pendingRun);
  mainWindow_ = request->mainWindow;

  RestoreStatusPage* page = nullptr;
  // A backup request has no statusPage member, so this must be decided at compile time.
  if constexpr (std::is_same_v<Request, RestoreRequest>) page = request->statusPage;
  auto progress = std::make_shared<CDoubleProgress>(page);
  progress->Create();
  request->progressWindow = progress;
  request->progressThread = ThreadId();
  {
    std::lock_guard lock(progressMutex_);
    progress_ = std::move(progress);
  }

  std::unique_ptr<platform::MessageThread> run =
      message == UM_START_BACKUP ? MakeBackupRunThread() : MakeRestoreRunThread();
  if (!run) return EndWithoutRun("no run thread could be made");
  // Queued before the thread runs: its queue exists from the object on.
  if (!platform::PostThreadOwned(run->ThreadId(), message, catalogItem, std::move(request)))
    return EndWithoutRun("the run thread did not take its start message");
  // Set before the start, as a short run could end before CreateThread returns; once started, the
  // thread frees itself and the pointer is released.
  run->SetAutoDelete(true);
  run->SetThreadPriority(platform::THREAD_PRIORITY_ABOVE_NORMAL);
  if (!run->CreateThread()) return EndWithoutRun("the run thread could not be started");  // its queue frees the request
  run.release();
}

void CProgressThread::EndWithoutRun(const char* what) {
  WriteProgramLog(std::string("A run did not start: ") + what);
  platform::PostQuitMessage(0);
}

void FinishRun(platform::HWND mainWindow, int shutDown, int bringToFront, PendingRunToken& pendingRun) {
  if (shutDown != 0) {
    ShutdownWhenDoneFlag = 1;
    if (!platform::PostMessage(mainWindow, platform::WM_COMMAND, ID_START_EXIT_TIMER, 0))
      WriteProgramLog("A run asked to shut the computer down, but no main window checks for the end of the runs");
  }
  // Comes after the flag is set, so whoever sees the lowered count also finds the shut-down wish.
  DecrementPendingRunCount(pendingRun);
  if (bringToFront != 0 && mainWindow != 0) platform::PostMessage(mainWindow, UM_BRING_TO_FRONT, 0, 0);
}

void CProgressThread::OnBackupDone(platform::WPARAM shutDown, platform::LPARAM bringToFront) {
  FinishRun(mainWindow_, static_cast<int>(shutDown), static_cast<int>(bringToFront), pendingRun_);
  platform::PostQuitMessage(0);
}

int CProgressThread::ExitInstance() {
  if (const auto progress = ProgressWindow()) progress->DestroyWindow();
  // Serves ends that skip FinishRun, such as a failed start; after UM_BACKUP_DONE the same token
  // comes here a second time and must not be counted down again.
  DecrementPendingRunCount(pendingRun_);
  return MessageThread::ExitInstance();
}

}  // namespace harrowg9
