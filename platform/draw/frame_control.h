#pragma once
// The frames of standard controls drawn into a rectangle; check boxes are what the program's
// own controls need.
#include "platform/draw/gdi_records.h"

namespace platform {

enum : UINT { DFC_CAPTION = 1, DFC_MENU = 2, DFC_SCROLL = 3, DFC_BUTTON = 4 };
enum : UINT {
  DFCS_BUTTONCHECK = 0x0000, DFCS_BUTTONRADIO = 0x0004, DFCS_BUTTON3STATE = 0x0008, DFCS_BUTTONPUSH = 0x0010,
  DFCS_INACTIVE = 0x0100, DFCS_PUSHED = 0x0200, DFCS_CHECKED = 0x0400, DFCS_FLAT = 0x4000, DFCS_MONO = 0x8000
};

// A check box (DFC_BUTTON, DFCS_BUTTONCHECK) as a square centred in the rectangle: a sunken
// frame (one line with DFCS_FLAT or DFCS_MONO), the window colour inside (the button face when
// pushed or inactive) and a tick when checked. FALSE for other kinds.
BOOL DrawFrameControl(HDC hdc, RECT* rect, UINT type, UINT state);

}  // namespace platform
