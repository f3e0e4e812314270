#pragma once
// Outside viewer modules (type codes 50-79) in a preview window: the module shows the file in
// a window of its own over the preview area and stays loaded while the preview shows it.
#include "platform/base/win_types.h"

namespace harrowg9 {

// Shows the record's PreviewPath with the module of its TypeCode: the viewer window goes to
// ContentHandle (DisplayKind 5), the module to AuxHandle. On failure nothing stays loaded and
// the preview window shows "Decoding filter is not available!"; returns 1 shown, 0 not.
int OpenAddOnViewer(platform::HWND previewWindow);

// Destroys the viewer window, lets the module release it and frees the module.
void CloseAddOnViewer(platform::HWND previewWindow);

// The preview window's text when a module could not show the file.
void ShowAddOnFailure(platform::HWND previewWindow);

}  // namespace harrowg9
