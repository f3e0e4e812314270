/*
 * Creates list-box children through a replaceable maker, with the headless box as fallback when
 * none is set or it returns 0.
 */
#include "platform/kernel/list_box_window.h"

#include <mutex>

#include "platform/kernel/headless_list_box.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/window_handles.h"
#include "platform/kernel/window_messages.h"

namespace platform {

namespace {

std::mutex makerLock;

ListBoxMaker& Maker() {
  static ListBoxMaker maker;
  return maker;
}

}  // namespace

void SetListBoxMaker(ListBoxMaker maker) {
  const std::lock_guard<std::mutex> hold(makerLock);
  Maker() = std::move(maker);
}

HWND CreateListBoxWindow(HWND parent, int controlId) {
  ListBoxMaker maker;
  {
    const std::lock_guard<std::mutex> hold(makerLock);
    // Copied so that the maker runs unlocked and may itself call SetListBoxMaker.
    maker = Maker();
  }
  if (maker) {
    if (const HWND made = maker(parent, controlId)) return made;
  }
  return CreateHeadlessListBox();
}

void DestroyListBoxWindow(HWND listBox) {
  SendMessage(listBox, WM_CLOSE, 0, 0);
  // The headless box ignores WM_CLOSE, so this call is what removes it.
  DestroyMessageTarget(listBox);
}

}  // namespace platform
