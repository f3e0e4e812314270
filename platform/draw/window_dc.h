#pragma once
// Window contexts. Every window (message target) draws on a backing surface of its client
// size that keeps what was drawn; a display binding shows the surface (window_surface.h), and a
// window without one (a headless target) keeps it unshown. The update region collects what
// InvalidateRect asks to be painted again; WM_PAINT handlers paint it between BeginPaint and
// EndPaint.
#include "platform/draw/gdi_records.h"

namespace platform {

// A context on the window's surface, for drawing outside the paint cycle; hwnd 0 gives one on the
// screen. Null for a dead handle. A context draws on the surface it was given: after the window
// changed size, take a new one.
HDC GetDC(HWND hwnd);
// Ends a context of GetDC; what it drew is shown. 1 done, 0 for a context of another window.
int ReleaseDC(HWND hwnd, HDC hdc);

// A context clipped to the update region, whose box goes to rcPaint; the region is erased to the
// window colour first when an invalidation asked for that, and is valid afterwards. Null for a
// dead handle.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);

// Adds a client rectangle (null: the whole client area) to the update region; FALSE for a dead
// handle.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
// The box of the update region; FALSE when the region is empty.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
// (0, 0) to the client size the window's surface has; FALSE for a dead handle.
BOOL GetClientRect(HWND hwnd, RECT* rect);

}  // namespace platform
