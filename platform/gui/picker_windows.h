#pragma once
// The small pickers on wx's dialogs: a font, the printer set-up, the print dialog (the folder picker is our own,
// folder_picker_dialog.h). Main thread; false on cancel.
#include <string>

#include "platform/ui/pickers.h"

namespace platform {

bool ShowFontPicker(const FontPickRequest& request, LOGFONT& chosen);
bool ShowPrintSetup(const PrintSetupRequest& request, PrintSetupSettings& chosen);
bool ShowPrintDialog(const PrintDialogRequest& request, PrintDialogSettings& chosen);

}  // namespace platform
