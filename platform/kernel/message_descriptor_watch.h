#pragma once
// A descriptor watched by the calling thread's message loop. While the thread waits in
// GetMessage, WaitMessage, a send or a pump, readiness of the descriptor runs the callback on that
// thread; the callback should only record state and post messages, so the work itself happens in
// dispatch. This is how sockets deliver their notifications as messages.
#include <functional>
#include <memory>

#include "platform/base/win_types.h"

namespace platform {

namespace message_internal {
class MessageQueue;
}

class DescriptorWatch {
 public:
  DescriptorWatch() = default;
  ~DescriptorWatch();
  DescriptorWatch(const DescriptorWatch&) = delete;
  DescriptorWatch& operator=(const DescriptorWatch&) = delete;

  // Starts watching `fd` for poll `events` on the calling thread; FALSE when already watching or
  // the thread's queue has closed.
  BOOL Start(int fd, short events, std::function<void(short revents)> onReady);
  // The events to wait for; 0 pauses the watch.
  void Change(short events);
  void Stop();
  // The thread whose loop serves the watch; 0 when not watching.
  DWORD OwnerThreadId() const;

 private:
  std::shared_ptr<message_internal::MessageQueue> queue_;
  int id_ = 0;
};

}  // namespace platform
