#pragma once
// An erase started from a dialog on the main thread: the erase runs on a thread of its own while
// the main thread waits serving, so its progress, sent to the dialog from whatever thread the
// recorder reports on, is shown at once and the window keeps painting.
#include <wx/dialog.h>

#include "falkwren/server/erase_operation.h"

namespace falkwren {

// Quick erase of the device's disc (null: the no-recorder failure), progress to `dialog`.
EraseOutcome RunEraseFromDialog(CDiscRecorderDevice* device, wxDialog& dialog);

}  // namespace falkwren
