#pragma once
// The window class of list-box children: a column of text lines with scroll bars, drawn in the
// fixed system font. The wx front end registers its maker when it starts; without one
// (headless processes, tests without a display), and for parents that are no toolkit windows,
// a child is the headless stand-in (headless_list_box.h), which keeps the lines. Children are
// made visible; WM_CLOSE destroys one.
#include <functional>

#include "platform/base/win_types.h"

namespace platform {

// The messages of a list box. The numbers are the ones the callers were written against.
enum : UINT {
  LB_ADDSTRING = 0x0180,            // lParam: the NUL-terminated line; its index, or LB_ERR
  LB_RESETCONTENT = 0x0184,
  LB_GETTEXT = 0x0189,              // wParam: the index; lParam: a buffer of LB_GETTEXTLEN + 1 bytes
  LB_GETTEXTLEN = 0x018A,           // wParam: the index; the line's length, or LB_ERR
  LB_GETCOUNT = 0x018B,
  LB_SETTABSTOPS = 0x0192,          // wParam: the count; lParam: the stops in dialog units (int[])
  LB_GETHORIZONTALEXTENT = 0x0193,
  LB_SETHORIZONTALEXTENT = 0x0194,  // wParam: the scrollable width in pixels
  WM_SETREDRAW = 0x000B,            // wParam: FALSE stops drawing until TRUE comes
  // This system's own: the average character width of the child's font in pixels (the
  // stand-in's cell is 8 wide).
  LB_GETAVERAGECHARWIDTH = 0x0580,
};
inline constexpr LRESULT LB_ERR = -1;

// Makes a child of `parent` filling its client area, or answers 0 to leave it to the stand-in.
using ListBoxMaker = std::function<HWND(HWND parent, int controlId)>;

// Replaces the maker; an empty one restores the stand-in.
void SetListBoxMaker(ListBoxMaker maker);

// A new visible child; 0 when none could be made.
HWND CreateListBoxWindow(HWND parent, int controlId);

// Destroys a child made by CreateListBoxWindow.
void DestroyListBoxWindow(HWND listBox);

}  // namespace platform
