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

// What a window is told about its size, focus, state and scrolling, and asked about its input.
enum : UINT {
  WM_SIZE = 0x0005,  // lParam: client width (low word), height (high word)
  WM_ACTIVATE = 0x0006,  // wParam: WA_* (low word); sent by SetForegroundWindow with WA_ACTIVE
  WM_SETFOCUS = 0x0007,
  WM_KILLFOCUS = 0x0008,
  WM_ENABLE = 0x000A,  // wParam: enabled
  WM_SETTEXT = 0x000C,        // lParam: the NUL-terminated text; TRUE when taken
  WM_GETTEXT = 0x000D,        // wParam: buffer size, NUL included; lParam: the buffer; copied length
  WM_GETTEXTLENGTH = 0x000E,  // the text's length without its NUL
  WM_SYSCOLORCHANGE = 0x0015,
  WM_SHOWWINDOW = 0x0018,  // wParam: shown
  WM_SETFONT = 0x0030,     // wParam: the font, 0 for the default
  WM_NOTIFY = 0x004E,      // wParam: the sender's child id; lParam: its record, beginning with NMHDR
  WM_STYLECHANGED = 0x007D,
  WM_GETDLGCODE = 0x0087,  // lParam: the MSG a dialog is about to hand on, or 0
  WM_KEYDOWN = 0x0100,
  WM_KEYUP = 0x0101,
  WM_HSCROLL = 0x0114,  // wParam: SB_* code (low word), thumb position (high word)
  WM_VSCROLL = 0x0115,
  WM_CHAR = 0x0102,  // wParam: the character; lParam: repeat count (low word) and key data
  // Mouse messages: wParam MK_* keys; lParam the client point, x in the low word, y in the high.
  WM_MOUSEMOVE = 0x0200,
  WM_LBUTTONDOWN = 0x0201,
  WM_LBUTTONUP = 0x0202,
  WM_LBUTTONDBLCLK = 0x0203,
  WM_RBUTTONDOWN = 0x0204,
  WM_RBUTTONUP = 0x0205,
  WM_RBUTTONDBLCLK = 0x0206,
  WM_MOUSEWHEEL = 0x020A,  // wParam: MK_* keys (low word), signed delta (high word)
  WM_CUT = 0x0300,
  WM_COPY = 0x0301,
  WM_PASTE = 0x0302,
};

// WM_ACTIVATE states.
enum : WORD {
  WA_INACTIVE = 0,
  WA_ACTIVE = 1,
};

// Window style bits the message layer's users test.
enum : DWORD {
  WS_DISABLED = 0x08000000,
};

// WM_STYLECHANGED: wParam names which style changed, lParam points at the old and new values.
constexpr int GWL_STYLE = -16;
struct STYLESTRUCT {
  DWORD styleOld = 0;
  DWORD styleNew = 0;
};

// Scroll bars and their request codes.
enum : int {
  SB_HORZ = 0,
  SB_VERT = 1,
};
enum : WORD {
  SB_LINEUP = 0,
  SB_LINELEFT = 0,
  SB_LINEDOWN = 1,
  SB_LINERIGHT = 1,
  SB_PAGEUP = 2,
  SB_PAGELEFT = 2,
  SB_PAGEDOWN = 3,
  SB_PAGERIGHT = 3,
  SB_THUMBPOSITION = 4,
  SB_THUMBTRACK = 5,
};

// Mouse keys held during a mouse message; one wheel notch.
enum : WORD {
  MK_LBUTTON = 0x0001,
  MK_RBUTTON = 0x0002,
  MK_SHIFT = 0x0004,
  MK_CONTROL = 0x0008,
  MK_MBUTTON = 0x0010,
};
constexpr int WHEEL_DELTA = 120;

enum : WPARAM {
  VK_BACK = 0x08,
  VK_RETURN = 0x0D,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_PRIOR = 0x21,
  VK_NEXT = 0x22,
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
};

// WM_GETDLGCODE answers: the keys a control wants a dialog to hand it.
enum : LRESULT {
  DLGC_WANTARROWS = 0x0001,
  DLGC_WANTMESSAGE = 0x0004,
  DLGC_WANTCHARS = 0x0080,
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
