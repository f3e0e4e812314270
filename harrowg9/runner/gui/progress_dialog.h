#pragma once
// The progress window of a run (dialog 30359): status line, counter, a bar for the current file
// and one for the whole run, each with its percent text and group, two busy controls over the
// bars, Cancel, and the detail list below the collapsed window. The "Details" button that shows
// and hides the list, and an elapsed-time label and field, are in the window but hidden: no run
// shows them. It lives on the main thread: the
// factory makes it there by a blocking call, and every change reaches it in call order without
// the caller waiting. Its handle takes the progress messages of its run.
//
// MakeProgressDialogDisplay is the display factory the GUI front end installs; without a running
// wx loop (a program without a display) it hands out the terminal line instead.
#include <memory>

#include "harrowg9/runner/progress_display.h"

namespace harrowg9 {

// The designed ids of the dialog and its controls.
enum : int {
  IDD_PROGRESS = 30359,
  IDC_PROGRESS_TOTAL_BAR = 1003,
  IDC_PROGRESS_TOTAL_PERCENT = 1004,
  IDC_PROGRESS_STATUS = 1005,
  IDC_PROGRESS_FILE_BAR = 1006,
  IDC_PROGRESS_FILE_PERCENT = 1007,
  IDC_PROGRESS_COUNTER = 1009,
  IDC_PROGRESS_BUSY_B = 1013,
  IDC_PROGRESS_BUSY_A = 1014,
  IDC_PROGRESS_ELAPSED_TIME = 1188,
  IDC_PROGRESS_ELAPSED_LABEL = 1189,
  IDC_PROGRESS_FILE_GROUP = 8822,
  IDC_PROGRESS_TOTAL_GROUP = 8830,
  IDC_PROGRESS_DETAILS_BUTTON = 8843,
  IDC_PROGRESS_DETAILS = 47945,
};

std::unique_ptr<ProgressDisplay> MakeProgressDialogDisplay(const ProgressDisplaySetup& setup);

}  // namespace harrowg9
