#pragma once
// The small pickers on wx's dialogs: a folder, a font, the printer set-up. Main thread; false on
// cancel.
#include <string>

#include "platform/ui/pickers.h"

namespace platform {

bool ShowFolderPicker(const FolderPickRequest& request, std::string& folder);
bool ShowFontPicker(const FontPickRequest& request, LOGFONT& chosen);
bool ShowPrintSetup(const PrintSetupRequest& request, PrintSetupSettings& chosen);

}  // namespace platform
