#include "platform/kernel/rich_edit_window.h"

#include <mutex>

#include "platform/kernel/headless_rich_edit.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/window_handles.h"
#include "platform/kernel/window_messages.h"

namespace platform {

namespace {

std::mutex makerLock;

// Callers hold makerLock while they use the returned reference.
RichEditMaker& Maker() {
  static RichEditMaker maker;
  return maker;
}

}  // namespace

void SetRichEditMaker(RichEditMaker maker) {
  const std::lock_guard<std::mutex> hold(makerLock);
  Maker() = std::move(maker);
}

HWND CreateRichEditWindow(HWND parent, int controlId) {
  RichEditMaker maker;
  {
    const std::lock_guard<std::mutex> hold(makerLock);
    // Copied so that the maker runs with the lock released and may itself call SetRichEditMaker
    // without deadlock.
    maker = Maker();
  }
  if (maker) {
    if (const HWND made = maker(parent, controlId)) return made;
  }
  return CreateHeadlessRichEdit();
}

void DestroyRichEditWindow(HWND edit) {
  SendMessage(edit, WM_CLOSE, 0, 0);
  DestroyMessageTarget(edit);
}

}  // namespace platform
