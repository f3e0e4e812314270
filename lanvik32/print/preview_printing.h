#pragma once
// The host's Print command: what a preview window shows, printed by its preview record.
#include "platform/base/win_types.h"

namespace lanvik32 {

// A playing video's current frame or an animation's frame picture; a shown bitmap or picture
// (lent for the job); metafiles, drawings, sheets, documents and rich text by their file; icons
// and cursors loaded again. Results as MyPrintFile; 1 for a window without a preview record.
int MyPreviewPrint(platform::HWND window);

}  // namespace lanvik32
