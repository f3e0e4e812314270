#pragma once
// The host's Copy command: what a preview window shows, put on the clipboard by its preview
// record.
#include "platform/base/win_types.h"

namespace lanvik32 {

// A playing video's current frame or an animation's frame picture; a copy of a shown bitmap or
// picture; metafiles and drawings by their file at the preview area's size; icons and cursors
// loaded again; the rich-edit child's selection (all of its text when nothing is selected).
// 1 when something was put; 0 otherwise, also for a window without a preview record.
int MyPreviewClip(platform::HWND window);

}  // namespace lanvik32
