/*
 * Passes each beep to one process-wide handler, or drops it when none is set.
 */
#include "platform/ui/message_beep.h"

#include <mutex>

namespace platform {
namespace {

std::mutex& BeepMutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<void(UINT)>& Handler() {
  static std::function<void(UINT)> handler;
  return handler;
}

}  // namespace

BOOL MessageBeep(UINT type) {
  std::function<void(UINT)> handler;
  {
    std::lock_guard lock(BeepMutex());
    // The copy is called after the lock is released, so a handler may beep or replace itself
    // without deadlock.
    handler = Handler();
  }
  if (handler) handler(type);
  return TRUE;
}

void SetMessageBeepHandler(std::function<void(UINT type)> handler) {
  std::lock_guard lock(BeepMutex());
  Handler() = std::move(handler);
}

}  // namespace platform
