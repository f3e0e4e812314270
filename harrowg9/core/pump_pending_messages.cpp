/*
 * Empties the calling thread's message queue between steps of long work, holding back a quit until
 * the end.
 */
#include "harrowg9/core/pump_pending_messages.h"

#include <optional>

#include "platform/kernel/message_loop.h"
#include "platform/kernel/serving_wait.h"

namespace harrowg9 {

namespace {

thread_local bool pumping = false;

}  // namespace

int PumpPendingMessages() {
  if (pumping) return 0;
  pumping = true;
  std::optional<int> quitCode;
  platform::MSG msg;
  while (platform::PeekMessage(&msg, 0, 0, 0, platform::PM_REMOVE)) {
    if (msg.message == platform::WM_QUIT && msg.hwnd == 0) {
      quitCode = static_cast<int>(msg.wParam);
      continue;
    }
    platform::DispatchMessage(&msg);
  }
  platform::RunServingWaitHook();
  // Reposted only after the loop; posted inside it, the quit would be taken out again without end.
  if (quitCode) platform::PostQuitMessage(*quitCode);
  pumping = false;
  return 0;
}

}  // namespace harrowg9
