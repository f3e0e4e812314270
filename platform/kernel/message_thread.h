#pragma once
// The base of every thread that receives messages (run threads, progress threads, timer threads).
// The queue exists from construction, so a start message posted right after the object is made is
// kept until the thread takes it. The thread runs InitInstance, then Run (the message loop), then
// ExitInstance; thread messages go to the handler registered for their number, messages to targets
// to the target's procedure. When the thread ends, its targets and timers end with it and senders
// still waiting for it get 0.
//
// Stop a running thread (post WM_QUIT) and wait for it before deleting its object, or let it
// delete itself (SetAutoDelete before CreateThread). Deleting a running thread's object posts
// WM_QUIT and waits as WaitForExit does.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "platform/base/win_types.h"
#include "platform/kernel/message_loop.h"
#include "platform/kernel/serving_wait.h"

namespace platform {

namespace message_internal {
class MessageQueue;
}

class MessageThread {
 public:
  MessageThread();
  virtual ~MessageThread();
  MessageThread(const MessageThread&) = delete;
  MessageThread& operator=(const MessageThread&) = delete;

  DWORD ThreadId() const;
  // Starts the thread; FALSE when it was started before or cannot be started.
  BOOL CreateThread();
  BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) const;
  // Waits for the thread to end, serving the caller's messages meanwhile (serving_wait.h), so a
  // thread that sends to the caller on its way out still ends; FALSE (ERROR_TIMEOUT) when the
  // time ran out. Not for self-deleting threads.
  BOOL WaitForExit(DWORD milliseconds);
  // The value ExitInstance returned; valid once the thread has ended.
  int ExitCode() const;
  void SetAutoDelete(bool autoDelete);
  // The priority the thread takes as it starts, before InitInstance (thread_priority.h); set it
  // before CreateThread. Without one the thread keeps the level of the thread that started it.
  void SetThreadPriority(int priority);
  // Self-deleting threads of the process started and not yet ended; a process (or a test) that
  // ends while one still runs pulls the state it uses from under it.
  static int SelfDeletingThreadsRunning();
  // Waits, serving the caller's messages, until no self-deleting thread runs any more, its
  // thread-local objects gone too; FALSE when the time ran out first. A process ends its
  // self-deleting threads' work this way before its static objects go.
  static BOOL WaitForSelfDeletingThreads(DWORD milliseconds);

 protected:
  using MessageHandler = std::function<void(WPARAM wParam, LPARAM lParam)>;

  // FALSE ends the thread at once (ExitInstance still runs).
  virtual BOOL InitInstance();
  // Takes and dispatches messages until WM_QUIT; returns ExitInstance's result.
  virtual int Run();
  // Returns the thread's exit code; by default the WM_QUIT code.
  virtual int ExitInstance();
  // Registers the handler of a thread message number; register before CreateThread or on the
  // thread itself. Thread messages without a handler are dropped.
  void OnMessage(UINT message, MessageHandler handler);
  int QuitCode() const { return quitCode_; }

 private:
  void ThreadMain();
  LRESULT DispatchThreadMessage(const MSG& msg);

  std::shared_ptr<message_internal::MessageQueue> queue_;
  std::unordered_map<UINT, MessageHandler> handlers_;
  std::thread thread_;
  bool autoDelete_ = false;
  bool countedSelfDeleting_ = false;
  std::optional<int> priority_;
  int quitCode_ = 0;
  mutable std::mutex stateMutex_;
  WaitSignal ended_;
  bool started_ = false;
  int exitCode_ = 0;
};

}  // namespace platform
