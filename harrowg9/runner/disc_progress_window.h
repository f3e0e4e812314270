#pragma once
// The progress dialog of a disc operation (burn, format, erase) while it is open: one for the
// whole program, so the disc code deep below a dialog can move its bar without being handed the
// window. The dialog makes itself current as it opens and clears itself as it closes; while
// none is open the disc code steps the bar of the window it was given instead.
#include <memory>

namespace harrowg9 {

class DiscProgressWindow {
 public:
  virtual ~DiscProgressWindow() = default;
  // Moves the dialog's bar one step on (starting again from its beginning once full). Called
  // from any thread, so it must not wait for the dialog's own thread.
  virtual void StepBar() = 0;
};

// The open disc progress dialog, null when none is open. The reference keeps the object alive
// while a caller uses it, even if the dialog closes meanwhile.
std::shared_ptr<DiscProgressWindow> CurrentDiscProgressWindow();
// Makes `window` the open one, in place of any other.
void SetCurrentDiscProgressWindow(std::shared_ptr<DiscProgressWindow> window);
// Forgets `window` when it is still the open one; a dialog opened after it keeps its place.
void ClearCurrentDiscProgressWindow(const DiscProgressWindow* window);

// Serves the calling thread's pending messages (PumpPendingMessages), then steps the open disc
// progress dialog's bar. Without an open dialog (no display, or none shown) it only serves.
void PumpAndStepDiscProgress();

}  // namespace harrowg9
