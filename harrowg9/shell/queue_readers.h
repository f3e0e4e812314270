#pragma once
// The main program's two queues and their reader threads: "HGM9Recv" takes the system
// scheduler's one-byte answers (handed to the request waiting for them), "HGM9Recv1" the names of
// tasks that a service-child run finished (posted to the main window as UM_TASK_UPDATED, the
// name an owned std::string in wParam). A message longer than a reader takes is read whole,
// dropped with a line in the program log, and the reader goes on.
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "common/xqueue.h"
#include "platform/base/win_types.h"
#include "platform/kernel/serving_wait.h"

namespace harrowg9 {

inline constexpr char kSchedulerReplyQueue[] = "HGM9Recv";
inline constexpr char kTaskUpdateQueue[] = "HGM9Recv1";
inline constexpr platform::DWORD kReaderQueueBlocks = 1024;
inline constexpr platform::DWORD kReaderQueueBlockSize = 1024;
// The longest message a reader takes.
inline constexpr platform::DWORD kReaderMessageLimit = 598;

class QueueReader {
 public:
  enum class Kind { SchedulerReplies, TaskUpdates };
  QueueReader(Kind kind, platform::HWND mainWindow);
  // Stops the thread (within one 500 ms wait) and deletes the queue.
  ~QueueReader();
  QueueReader(const QueueReader&) = delete;
  QueueReader& operator=(const QueueReader&) = delete;

  // Creates the queue and starts the thread; false (logged as the start-up's "Fails to create
  // ..." line) when the queue cannot be created.
  bool Start();

 private:
  void Run();
  void Handle(const std::string& message);

  Kind kind_;
  platform::HWND mainWindow_;
  CXQueue queue_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace harrowg9
