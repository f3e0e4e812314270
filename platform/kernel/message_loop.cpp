#include "platform/kernel/message_loop.h"

#include "platform/base/last_error.h"
#include "platform/kernel/message_queue.h"
#include "platform/kernel/owned_payload.h"
#include "platform/kernel/window_registry.h"

namespace platform {

using message_internal::Clock;
using message_internal::CurrentQueue;
using message_internal::MessageQueue;

namespace {

// Something for the thread to do: a sent message was served, or a message or a due timer the
// filter accepts is waiting.
bool ServeAndLook(MessageQueue& queue) {
  queue.PollDescriptors();
  if (queue.ServeSentMessages()) return true;
  MSG ignored;
  return queue.TakePosted(ignored, 0, 0, 0, false) || queue.TakeDueTimer(ignored, 0, 0, 0, false);
}

}  // namespace

DWORD GetCurrentThreadId() { return CurrentQueue()->ThreadId(); }

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  return PostThreadOwnedMessage(threadId, message, wParam, lParam, {});
}

BOOL PostThreadOwnedMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam, OwnedPayload payload) {
  const auto queue = message_internal::FindQueue(threadId);
  if (!queue ||
      !queue->Post(MSG{0, message, wParam, lParam, message_internal::TickCount()}, std::move(payload))) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  return TRUE;
}

OwnedPayload TakeOwnedPayload(std::uintptr_t param) { return CurrentQueue()->ClaimPayload(param); }

void PostQuitMessage(int exitCode) {
  CurrentQueue()->Post(MSG{0, WM_QUIT, static_cast<WPARAM>(exitCode), 0, message_internal::TickCount()});
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last) {
  const auto queue = CurrentQueue();
  for (;;) {
    // Descriptors first: their poll also consumes the wake-up, so anything queued before it is
    // seen by the checks below and anything after it wakes the wait again.
    queue->PollDescriptors();
    queue->ServeSentMessages();
    if (queue->TakePosted(*msg, hwnd, first, last, true)) return msg->message == WM_QUIT ? 0 : 1;
    if (queue->TakeDueTimer(*msg, hwnd, first, last, true)) return 1;
    queue->Wait(queue->TimeUntilNextTimer(hwnd, first, last));
  }
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT removeFlags) {
  const auto queue = CurrentQueue();
  const bool remove = (removeFlags & PM_REMOVE) != 0;
  queue->PollDescriptors();
  queue->ServeSentMessages();
  if (queue->TakePosted(*msg, hwnd, first, last, remove)) return TRUE;
  return queue->TakeDueTimer(*msg, hwnd, first, last, remove) ? TRUE : FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
  const auto queue = CurrentQueue();
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    // A tick of a timer with a procedure; a timer killed since leaves nothing to call.
    const auto proc = queue->TimerProcOf(msg->hwnd, msg->wParam);
    if (proc && static_cast<std::uintptr_t>(msg->lParam) == reinterpret_cast<std::uintptr_t>(proc.get())) {
      (*proc)(msg->wParam, msg->time);
      return 0;
    }
  }
  // A post that outlived its target is dropped here, and so is a payload its handler left.
  const LRESULT result = msg->hwnd == 0
                             ? queue->DispatchThreadMessage(*msg)
                             : message_internal::CallTarget(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  queue->DropPayloadsOf(*msg);
  return result;
}

BOOL WaitMessage() {
  const auto queue = CurrentQueue();
  while (!ServeAndLook(*queue)) queue->Wait(queue->TimeUntilNextTimer(0, 0, 0));
  return TRUE;
}

BOOL WaitMessageTimeout(DWORD milliseconds) {
  const auto queue = CurrentQueue();
  const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  while (!ServeAndLook(*queue)) {
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return FALSE;
    const auto timer = queue->TimeUntilNextTimer(0, 0, 0);
    queue->Wait(timer ? std::min(*timer, left) : left);
  }
  return TRUE;
}

void SetMessageWakeCallback(std::function<void()> callback) { CurrentQueue()->SetWakeCallback(std::move(callback)); }

LONG MillisecondsUntilNextTimer() {
  const auto next = CurrentQueue()->TimeUntilNextTimer(0, 0, 0);
  if (!next) return -1;
  return static_cast<LONG>(std::chrono::ceil<std::chrono::milliseconds>(*next).count());
}

}  // namespace platform
