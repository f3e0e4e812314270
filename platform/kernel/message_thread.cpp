#include "platform/kernel/message_thread.h"

#include <atomic>
#include <system_error>

#include "platform/base/last_error.h"
#include "platform/kernel/message_queue.h"
#include "platform/kernel/thread_priority.h"

namespace platform {

namespace {

std::atomic<int> selfDeletingRunning{0};

// A self-deleting thread counts as running until its last thread-local object is gone: made
// first on the thread, this one is destroyed after all the others.
struct SelfDeletingCount {
  bool counted = false;
  ~SelfDeletingCount() {
    if (counted) --selfDeletingRunning;
  }
};

thread_local SelfDeletingCount t_selfDeletingCount;

}  // namespace

MessageThread::MessageThread() : queue_(message_internal::CreateQueue()) {}

MessageThread::~MessageThread() {
  if (thread_.joinable()) {
    if (thread_.get_id() == std::this_thread::get_id()) {
      thread_.detach();  // deleted from inside its own handler: the loop ends on its own
    } else {
      queue_->Post(MSG{0, WM_QUIT, 0, 0, message_internal::TickCount()});
      WaitServing(ended_, INFINITE);
      thread_.join();
    }
  }
  // A thread that never ran still holds an id and possibly messages.
  message_internal::Retire(queue_);
}

DWORD MessageThread::ThreadId() const { return queue_->ThreadId(); }

BOOL MessageThread::CreateThread() {
  std::lock_guard lock(stateMutex_);
  if (started_ || queue_->IsClosed()) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
  }
  countedSelfDeleting_ = autoDelete_;
  if (countedSelfDeleting_) ++selfDeletingRunning;
  try {
    thread_ = std::thread([this] { ThreadMain(); });
  } catch (const std::system_error&) {
    if (countedSelfDeleting_) --selfDeletingRunning;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  started_ = true;
  // A self-deleting object must not be joined; its thread owns it from here on.
  if (autoDelete_) thread_.detach();
  return TRUE;
}

BOOL MessageThread::PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return platform::PostThreadMessage(ThreadId(), message, wParam, lParam);
}

BOOL MessageThread::WaitForExit(DWORD milliseconds) {
  {
    std::lock_guard lock(stateMutex_);
    if (!started_) return TRUE;
  }
  if (WaitServing(ended_, milliseconds) != WAIT_OBJECT_0) {
    SetLastError(ERROR_TIMEOUT);
    return FALSE;
  }
  std::lock_guard lock(stateMutex_);
  if (thread_.joinable()) thread_.join();
  return TRUE;
}

int MessageThread::ExitCode() const {
  std::lock_guard lock(stateMutex_);
  return exitCode_;
}

void MessageThread::SetAutoDelete(bool autoDelete) {
  std::lock_guard lock(stateMutex_);
  autoDelete_ = autoDelete;
}

int MessageThread::SelfDeletingThreadsRunning() { return selfDeletingRunning.load(); }

BOOL MessageThread::WaitForSelfDeletingThreads(DWORD milliseconds) {
  return WaitServingUntil([] { return selfDeletingRunning.load() == 0; }, milliseconds) ? TRUE : FALSE;
}

void MessageThread::SetThreadPriority(int priority) {
  std::lock_guard lock(stateMutex_);
  priority_ = priority;
}

BOOL MessageThread::InitInstance() { return TRUE; }

int MessageThread::Run() {
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0) > 0) DispatchMessage(&msg);
  quitCode_ = static_cast<int>(msg.wParam);
  return ExitInstance();
}

int MessageThread::ExitInstance() { return quitCode_; }

void MessageThread::OnMessage(UINT message, MessageHandler handler) { handlers_[message] = std::move(handler); }

LRESULT MessageThread::DispatchThreadMessage(const MSG& msg) {
  const auto it = handlers_.find(msg.message);
  if (it == handlers_.end()) return 0;
  // A copy: the handler may register or replace handlers while it runs.
  const MessageHandler handler = it->second;
  handler(msg.wParam, msg.lParam);
  return 0;
}

void MessageThread::ThreadMain() {
  SelfDeletingCount& count = t_selfDeletingCount;
  std::optional<int> priority;
  {
    std::lock_guard lock(stateMutex_);
    priority = priority_;
  }
  // A refused priority is no reason not to run: the thread keeps the level it was started with.
  if (priority) SetCurrentThreadPriority(*priority);
  message_internal::BindCurrentThread(queue_);
  queue_->SetThreadDispatcher([this](const MSG& msg) { return DispatchThreadMessage(msg); });
  const int exitCode = InitInstance() ? Run() : ExitInstance();
  message_internal::CloseCurrentThreadQueue();
  bool deleteSelf = false;
  bool counted = false;
  {
    std::lock_guard lock(stateMutex_);
    exitCode_ = exitCode;
    deleteSelf = autoDelete_;
    counted = countedSelfDeleting_;
  }
  ended_.Set();
  count.counted = counted;
  if (deleteSelf) delete this;
}

}  // namespace platform
