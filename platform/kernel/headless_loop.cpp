/*
 * Pumps the thread's queue, then returns the exit code WM_QUIT left in msg.
 */
#include "platform/kernel/headless_loop.h"

#include "platform/kernel/message_loop.h"

namespace platform {

int RunHeadlessLoop() {
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0) > 0) DispatchMessage(&msg);
  return static_cast<int>(msg.wParam);
}

}  // namespace platform
