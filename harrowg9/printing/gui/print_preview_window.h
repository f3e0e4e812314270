#pragma once
// The main program's print preview window: the preview dialog, shown modal on the main thread.

namespace harrowg9 {

void InstallPrintPreviewWindow();

}  // namespace harrowg9
