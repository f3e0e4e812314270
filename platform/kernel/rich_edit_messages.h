#pragma once
// The messages a read-only rich text child answers, with the numbers the viewer code stores and
// sends: selection, scrolling the caret into view, line count. The wx child and the headless
// stand-in (headless_rich_edit.h) both answer them, together with WM_SETTEXT and WM_GETTEXT.
#include "platform/base/win_types.h"

namespace platform {

enum : UINT {
  EM_SCROLLCARET = 0x00B7,
  EM_GETLINECOUNT = 0x00BA,  // lines of the text, at least 1
  EM_EXGETSEL = 0x0434,      // lParam: CHARRANGE* filled
  EM_EXSETSEL = 0x0437,      // lParam: CHARRANGE*; byte offsets into the text, clamped to it
};

struct CHARRANGE {
  LONG cpMin = 0;
  LONG cpMax = 0;
};

}  // namespace platform
