#pragma once
// The window class of read-only rich text children. The wx front end registers its maker when
// it starts; without one (headless processes, tests without a display), and for parents that
// are no toolkit windows, a child is the headless stand-in (headless_rich_edit.h). Children are
// made hidden and shown with WM_SHOWWINDOW; WM_CLOSE destroys one.
#include <functional>

#include "platform/base/win_types.h"

namespace platform {

// Makes a child of `parent` filling its client area, or answers 0 to leave it to the stand-in.
using RichEditMaker = std::function<HWND(HWND parent, int controlId)>;

// Replaces the maker; an empty one restores the stand-in.
void SetRichEditMaker(RichEditMaker maker);

// A new hidden child; 0 when none could be made.
HWND CreateRichEditWindow(HWND parent, int controlId);

// Destroys a child made by CreateRichEditWindow.
void DestroyRichEditWindow(HWND edit);

}  // namespace platform
