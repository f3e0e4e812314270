#pragma once
// The host's scroll-bar controls of the sheet view, driven by their control messages.
#include "platform/base/win_types.h"

namespace lanvik32 {

// Range 0..last (nothing to scroll when last < 0), position 0, redrawn.
void SetSheetScrollRange(platform::HWND scrollBar, int last);
// Enables or disables a control of the host (scroll bars, the find box).
void EnableSheetControl(platform::HWND control, bool enabled);

}  // namespace lanvik32
