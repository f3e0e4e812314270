#include "platform/kernel/window_messages.h"

#include <optional>

#include "platform/base/last_error.h"
#include "platform/kernel/message_queue.h"
#include "platform/kernel/window_registry.h"

namespace platform {

using message_internal::Clock;
using message_internal::SentMessage;

namespace {

// Sends and waits; false when the handle is dead or the time ran out (last error set).
bool Deliver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
             std::optional<Clock::duration> timeout, LRESULT& result) {
  const auto target = message_internal::FindTarget(hwnd);
  if (!target) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  const auto self = message_internal::CurrentQueue();
  if (target->owner == self) {
    result = target->proc(hwnd, message, wParam, lParam);
    return true;
  }
  auto sent = std::make_shared<SentMessage>();
  sent->hwnd = hwnd;
  sent->message = message;
  sent->wParam = wParam;
  sent->lParam = lParam;
  sent->sender = self;
  if (!target->owner->QueueSent(sent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  const std::optional<Clock::time_point> deadline =
      timeout ? std::optional(Clock::now() + *timeout) : std::nullopt;
  while (!sent->answered.load(std::memory_order_acquire)) {
    if ((flags & SMTO_BLOCK) == 0) {
      self->ServeSentMessages();
      if (sent->answered.load(std::memory_order_acquire)) break;
    }
    std::optional<Clock::duration> left;
    if (deadline) {
      left = *deadline - Clock::now();
      if (*left <= Clock::duration::zero()) {
        target->owner->WithdrawSent(sent);
        SetLastError(ERROR_TIMEOUT);
        return false;
      }
    }
    self->Wait(left);
  }
  result = sent->result;
  return true;
}

}  // namespace

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const MSG msg{hwnd, message, wParam, lParam, message_internal::TickCount()};
  if (hwnd == 0) {
    message_internal::CurrentQueue()->Post(msg);
    return TRUE;
  }
  const auto target = message_internal::FindTarget(hwnd);
  if (!target || !target->owner->Post(msg)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  return Deliver(hwnd, message, wParam, lParam, SMTO_NORMAL, std::nullopt, result) ? result : 0;
}

BOOL SendMessageTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, DWORD milliseconds,
                        LRESULT* result) {
  LRESULT answer = 0;
  if (!Deliver(hwnd, message, wParam, lParam, flags, std::chrono::milliseconds(milliseconds), answer)) return FALSE;
  if (result) *result = answer;
  return TRUE;
}

}  // namespace platform
