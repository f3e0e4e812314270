#pragma once
// The progress window of CShellProgressDlg: title, three lines, a progress bar and Cancel, on the
// main thread (calls from other threads are carried there). While it shows, the other windows
// are disabled and each call lets the window paint and take the Cancel press, since the work
// that updates it keeps the main thread busy.
#include <memory>

#include "controls/progress_window.h"

namespace harrowg9 {

std::unique_ptr<ProgressWindow> MakeProgressDialogWindow();

}  // namespace harrowg9
