#pragma once
// Message numbers and flags of the message layer. The numbers are the ones callers store, compare
// and log, so they keep the values the system's code was written against.
#include <cstdint>

#include "platform/base/win_types.h"

namespace platform {

// Timer ids travel in wParam.
using UINT_PTR = std::uintptr_t;

enum : UINT {
  WM_NULL = 0x0000,
  WM_CREATE = 0x0001,
  WM_DESTROY = 0x0002,
  WM_PAINT = 0x000F,  // the window's update region wants drawing (BeginPaint .. EndPaint)
  WM_CLOSE = 0x0010,
  WM_QUIT = 0x0012,
  WM_COPYDATA = 0x004A,
  WM_COMMAND = 0x0111,  // a command of a menu, button or another module: wParam the command id
  WM_TIMER = 0x0113,
  WM_USER = 0x0400,
  WM_APP = 0x8000,
};

// PeekMessage: whether the message found is taken off the queue.
enum : UINT {
  PM_NOREMOVE = 0x0000,
  PM_REMOVE = 0x0001,
};

// SendMessageTimeout: SMTO_BLOCK keeps the sender from serving messages sent to its own targets
// while it waits.
enum : UINT {
  SMTO_NORMAL = 0x0000,
  SMTO_BLOCK = 0x0001,
};

// A filter handle that matches only thread messages (those posted without a window).
constexpr HWND HWND_THREAD_ONLY = 0xFFFFFFFFu;

}  // namespace platform
