/*
 * Counts the open scopes of all threads in one depth and calls the handler only when it leaves
 * zero or returns to it. One mutex guards both the depth and the handler.
 */
#include "platform/ui/wait_cursor.h"

#include <mutex>

namespace platform {
namespace {

std::mutex& CursorMutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<void(bool)>& Handler() {
  static std::function<void(bool)> handler;
  return handler;
}

int& Depth() {
  static int depth = 0;
  return depth;
}

}  // namespace

WaitCursor::WaitCursor() {
  std::lock_guard lock(CursorMutex());
  // The handler runs with the mutex held, so it must not open a scope or set a handler itself.
  if (Depth()++ == 0 && Handler()) Handler()(true);
}

WaitCursor::~WaitCursor() {
  std::lock_guard lock(CursorMutex());
  if (--Depth() == 0 && Handler()) Handler()(false);
}

void SetWaitCursorHandler(std::function<void(bool busy)> handler) {
  std::lock_guard lock(CursorMutex());
  Handler() = std::move(handler);
}

}  // namespace platform
