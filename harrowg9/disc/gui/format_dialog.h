#pragma once
// "Format CD/DVD Drive" (dialog 30389): chooses the drive a format is for, on
// either back end.
#include <string>

#include "harrowg9/disc/disc_command_dialogs.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

// IDOK with the choice, or IDCANCEL. Empty texts keep the dialog's caption and
// OK text.
int RunFormatDialog(platform::HWND owner, int recorderIndex, const std::string& caption, const std::string& okText,
                    FormatDriveChoice& choice);

}  // namespace harrowg9
