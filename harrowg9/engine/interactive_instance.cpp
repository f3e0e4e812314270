/*
 * Posts one message to the interactive program's queue over a connection kept for the life of the
 * process.
 */
#include "harrowg9/engine/interactive_instance.h"

#include <mutex>

#include "common/xqueue.h"

namespace harrowg9 {
namespace {

constexpr char kInteractiveQueueName[] = "HGM9Recv1";
constexpr platform::DWORD kWriteTimeLimit = 100;

}  // namespace

int NotifyInteractiveInstance(const void* data, std::size_t length) {
  static std::mutex queueMutex;
  static CXQueue queue;
  std::lock_guard lock(queueMutex);
  // A failed open is tried again on the next call.
  if (!queue.IsOpen() && queue.Open(kInteractiveQueueName) != XQ_DONE) return 0;
  return queue.Write(data, static_cast<platform::DWORD>(length), kWriteTimeLimit) == XQ_DONE ? 1 : 0;
}

}  // namespace harrowg9
