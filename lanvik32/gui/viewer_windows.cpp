/*
 * Registers one window object for each kind of question the library asks. They are function
 * statics because the library is given only their addresses, and a repeated call registers the
 * same objects again.
 */
#include "lanvik32/gui/viewer_windows.h"

#include "lanvik32/gui/icon_picker_dialogs.h"
#include "lanvik32/gui/picture_dialog_windows.h"
#include "lanvik32/gui/printing_window.h"
#include "lanvik32/gui/resource_viewer_windows.h"

namespace lanvik32 {

void InstallViewerWindows() {
  static IconPickerDialogs pickers;
  SetIconPicker(&pickers);
  static ResourceViewerDialogs resourceWindows;
  SetResourceViewerWindows(&resourceWindows);
  static PictureDialogWindows pictureDialogs;
  SetPictureDialogs(&pictureDialogs);
  static PrintingWindowDialog printing;
  SetPrintingWindow(&printing);
}

}  // namespace lanvik32
