/*
 * Reads and swaps the user value kept in a window's TargetRecord. Both calls go through
 * UserDataTarget, which checks the index before the handle, and the value is atomic, so threads
 * can share it without a lock.
 */
#include "platform/kernel/window_long.h"

#include "platform/base/last_error.h"
#include "platform/kernel/window_registry.h"

namespace platform {

namespace {

// The target's user data, or null with the error set.
std::shared_ptr<message_internal::TargetRecord> UserDataTarget(HWND hwnd, int index) {
  if (index != GWLP_USERDATA) {
    SetLastError(ERROR_INVALID_INDEX);
    return nullptr;
  }
  auto target = message_internal::FindTarget(hwnd);
  if (!target) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return target;
}

}  // namespace

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  const auto target = UserDataTarget(hwnd, index);
  // A stored 0 and a failure return the same value; success leaves the last error untouched.
  return target ? target->userData.exchange(value) : 0;
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  const auto target = UserDataTarget(hwnd, index);
  return target ? target->userData.load() : 0;
}

}  // namespace platform
