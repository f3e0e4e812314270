#pragma once
// The last step of closing or reopening a preview, after the view released what the record
// held: the text file made for the preview goes when it is a temporary one, and the record is
// freed.
#include "platform/base/win_types.h"

namespace harrowg9 {

// Deletes the record's TextFilePath when its name holds ".TMP" (in any case: the platform's
// temporary names end in ".tmp"), clears TextFilePath and TextFileMade, and frees the window's
// record. Nothing to do without a record.
void ClosePreviewState(platform::HWND previewWindow);

}  // namespace harrowg9
