#pragma once
// "Enter Backup Drive": the question for the drive (or folder) of a backup whose stored path
// has no usable drive. Any thread may ask; the window the GUI front end registers shows on the
// main thread. Callers check the drive kind they need and ask again.
#include <functional>
#include <optional>
#include <string>

#include "platform/base/win_types.h"

namespace harrowg9 {

// Runs the dialog modally on the main thread; the text on OK, nothing on cancel.
using BackupDriveWindow = std::function<std::optional<std::string>(platform::HWND owner)>;
void SetBackupDriveWindow(BackupDriveWindow window);

// The typed drive or folder, or nothing when cancelled or no window can ask (then a
// program-log line says so).
std::optional<std::string> AskBackupDrive(platform::HWND owner);

// OK's rule on the typed text: empty is refused with "Please enter a file name" (false); a lone
// drive letter gets its colon; anything else is taken as typed.
bool ExchangeDrivePath(platform::HWND owner, std::string& text);

}  // namespace harrowg9
