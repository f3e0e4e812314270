#pragma once
// What a row of the previous-version list offers: open the copy, preview it, copy it into a
// folder. Each extracts the entry first; failures are shown to the user. UI thread; modal.
#include "harrowg9/views/restore_to_original.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

// Into a temporary folder, then opened with the program the desktop associates with it.
void OpenPreviousVersion(const FileListItemText& item, platform::HWND owner);
// Into the temporary preview folder, then shown by the preview pane of the main window the
// viewer settings name.
void PreviewPreviousVersion(const FileListItemText& item, platform::HWND owner);
// Into a folder the user picks (remembered as "Copy"/"Dir"); the outcome in a message box.
void CopyPreviousVersion(const FileListItemText& item, platform::HWND owner);

}  // namespace harrowg9
