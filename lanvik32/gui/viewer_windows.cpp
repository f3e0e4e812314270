#include "lanvik32/gui/viewer_windows.h"

#include "lanvik32/gui/icon_picker_dialogs.h"

namespace lanvik32 {

void InstallViewerWindows() {
  static IconPickerDialogs pickers;
  SetIconPicker(&pickers);
}

}  // namespace lanvik32
