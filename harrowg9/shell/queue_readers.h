#pragma once
// The main program's queue and its reader thread: "HGM9Recv1" takes the names of tasks that a
// service-child run of the same user finished (posted to the main window as UM_TASK_UPDATED, the
// name an owned std::string in wParam). A message longer than the reader takes is read whole,
// dropped with a line in the program log, and the reader goes on. (The system scheduler answers
// its requests on its endpoint's connection, so no queue of ours takes its answers.)
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "common/xqueue.h"
#include "platform/base/win_types.h"
#include "platform/kernel/serving_wait.h"

namespace harrowg9 {

inline constexpr char kTaskUpdateQueue[] = "HGM9Recv1";
inline constexpr platform::DWORD kReaderQueueBlocks = 1024;
inline constexpr platform::DWORD kReaderQueueBlockSize = 1024;
// The longest message a reader takes.
inline constexpr platform::DWORD kReaderMessageLimit = 598;

class QueueReader {
 public:
  explicit QueueReader(platform::HWND mainWindow);
  // Stops the thread (within one 500 ms wait) and deletes the queue.
  ~QueueReader();
  QueueReader(const QueueReader&) = delete;
  QueueReader& operator=(const QueueReader&) = delete;

  // Creates the queue and starts the thread; false (logged as the start-up's "Fails to create
  // HGMRecv1 queue" line) when the queue cannot be created.
  bool Start();

 private:
  void Run();
  void Handle(const std::string& message);

  platform::HWND mainWindow_;
  CXQueue queue_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace harrowg9
