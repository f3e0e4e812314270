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

WaitCursor::WaitCursor(HWND owner) {
  if (owner == 0) return;
  std::lock_guard lock(CursorMutex());
  shown_ = true;
  if (Depth()++ == 0 && Handler()) Handler()(true);
}

WaitCursor::~WaitCursor() {
  if (!shown_) return;
  std::lock_guard lock(CursorMutex());
  if (--Depth() == 0 && Handler()) Handler()(false);
}

void SetWaitCursorHandler(std::function<void(bool busy)> handler) {
  std::lock_guard lock(CursorMutex());
  Handler() = std::move(handler);
}

}  // namespace platform
