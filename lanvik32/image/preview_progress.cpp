/*
 * Drives the progress control that a window's preview record names. StartPreviewProgress sets the
 * range and clears the count, and the decoders then call StepPreviewProgress once per row.
 */
#include "lanvik32/image/preview_progress.h"

#include "common/preview_state_window.h"
#include "platform/kernel/progress_bar_messages.h"
#include "platform/kernel/window_messages.h"

namespace lanvik32 {

int StartPreviewProgress(platform::HWND window, int steps) {
  PreviewState* state = FindPreviewState(window);
  if (state == nullptr || state->ProgressWindow == 0) return 0;
  // The range and both counters are 16-bit values.
  const auto limit = static_cast<platform::WORD>(steps);
  platform::SendMessage(state->ProgressWindow, platform::PBM_SETRANGE, 0, platform::MakeRangeParam(0, limit));
  platform::SendMessage(state->ProgressWindow, platform::PBM_SETSTEP, 1, 0);
  state->ProgressCount = 0;
  state->ProgressLimit = limit;
  return 1;
}

void StepPreviewProgress(platform::HWND window) {
  PreviewState* state = FindPreviewState(window);
  // Without the count test, a step beyond the range would make the control start over from the
  // left.
  if (state == nullptr || state->ProgressWindow == 0 || state->ProgressCount >= state->ProgressLimit) return;
  platform::SendMessage(state->ProgressWindow, platform::PBM_STEPIT, 0, 0);
  ++state->ProgressCount;
}

}  // namespace lanvik32
