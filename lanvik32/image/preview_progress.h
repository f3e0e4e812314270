#pragma once
// The progress control of a preview window, reached through the window's preview record.
#include "platform/base/win_types.h"

namespace lanvik32 {

// Sets the control's range to 0..steps and its count to 0; 0 when the window has no record or
// the record no control.
int StartPreviewProgress(platform::HWND window, int steps);
// One step, while the count is below the range.
void StepPreviewProgress(platform::HWND window);

}  // namespace lanvik32
