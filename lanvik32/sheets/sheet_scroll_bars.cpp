// Scroll-bar control messages to the host's sheet view controls.
#include "lanvik32/sheets/sheet_scroll_bars.h"

#include "platform/kernel/messages.h"
#include "platform/kernel/window_messages.h"

namespace lanvik32 {

namespace {

// The scroll-bar control's own messages, as the host's controls answer them.
constexpr platform::UINT kScrollBarSetPosition = 0x00E0;
constexpr platform::UINT kScrollBarSetRangeRedraw = 0x00E6;

}  // namespace

void SetSheetScrollRange(platform::HWND scrollBar, int last) {
  if (scrollBar == 0) return;
  platform::SendMessage(scrollBar, kScrollBarSetRangeRedraw, 0, last < 0 ? 0 : last);
  platform::SendMessage(scrollBar, kScrollBarSetPosition, 0, platform::TRUE);
}

void EnableSheetControl(platform::HWND control, bool enabled) {
  if (control == 0) return;
  platform::SendMessage(control, platform::WM_ENABLE, enabled ? platform::TRUE : platform::FALSE, 0);
}

}  // namespace lanvik32
