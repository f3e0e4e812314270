#include "platform/kernel/window_messages.h"

#include <cassert>
#include <optional>

#include "platform/base/last_error.h"
#include "platform/kernel/message_queue.h"
#include "platform/kernel/owned_payload.h"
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
  // A thread with windows that waits without end for another thread freezes its windows.
  assert((timeout || !self->WaitHook()) && "send to another thread with a time-out");
  const auto answered = [&sent] { return sent->answered.load(std::memory_order_acquire); };
  const bool serve = (flags & SMTO_BLOCK) == 0;
  const message_internal::WaitService service{serve, false, serve, std::nullopt};
  const std::optional<Clock::time_point> deadline =
      timeout ? std::optional(Clock::now() + *timeout) : std::nullopt;
  if (!message_internal::WaitWhileServing(answered, deadline, service)) {
    // Given up only while nobody has started on it: a handler that has begun may read the
    // sender's data until it answers, so its answer is awaited.
    if (target->owner->WithdrawSent(sent)) {
      SetLastError(ERROR_TIMEOUT);
      return false;
    }
    message_internal::WaitWhileServing(answered, std::nullopt, service);
  }
  result = sent->result;
  return true;
}

}  // namespace

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return PostOwnedMessage(hwnd, message, wParam, lParam, {});
}

BOOL PostOwnedMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, OwnedPayload payload) {
  const MSG msg{hwnd, message, wParam, lParam, message_internal::TickCount()};
  if (hwnd == 0) {
    message_internal::CurrentQueue()->Post(msg, std::move(payload));
    return TRUE;
  }
  const auto target = message_internal::FindTarget(hwnd);
  if (!target || !target->owner->Post(msg, std::move(payload))) {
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
